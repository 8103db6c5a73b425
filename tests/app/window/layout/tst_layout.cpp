// Every screen of the main window as the program builds it, with realistic
// content (long titles, many rows, an agent's update and shared tasks waiting
// together), at the window's minimum, default and a large size in both
// colour sets: no text runs past its label, no siblings overlap, no child is
// cut off by its parent, every text reads against what is behind it and no
// scroll area scrolls inside another along the same axis. The windows,
// sheets, confirmations and popovers that open over it are checked the same
// way, and every one of them stays inside its window and on a screen larger
// than the largest size tried. The renders stay in the build tree for a
// person to look at.

#include "briefingseeds.h"
#include "toolbartesting.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/peoplerowlist.h"
#include "app/account/sendtaskpopover.h"
#include "app/account/settingsai.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingszonesheet.h"
#include "app/context/alertdialog.h"
#include "app/window/welcomesheet.h"
#include "app/ai/aipanetab.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewpane.h"
#include "app/editing/reviewheader.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/window/overlayholder.h"
#include "app/window/splitview.h"
#include "app/window/undotoast.h"
#include "app/window/windowoverlays.h"
#include "store/undocenter.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "colourfaults.h"
#include "app/ai/aipane.h"
#include "app/editing/draftpane.h"
#include "app/window/list/filterbar.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemrowpainter.h"
#include "app/window/list/itemrowdelegate.h"
#include "app/window/list/listrows.h"
#include "app/window/list/filtermenu.h"
#include "kit/controls/symbolbutton.h"
#include "app/window/maintoolbar.h"
#include "kit/pills/labels.h"
#include "kit/pills/sectionchip.h"
#include "kit/pickers/duedaterow.h"
#include "kit/pickers/schedulehourpicker.h"
#include "kit/help/helplabel.h"
#include "layoutfaults.h"
#include "paintedtext.h"
#include "schemeshots.h"
#include "servicereach.h"
#include "testenvironment.h"
#include "shownmainwindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <functional>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

enum class Screen {
    SignedOut,
    ListAndEditor,
    Updates,
    Briefing,
    // The briefing before any has been made: a short page.
    BriefingEmpty,
    Credits,
    Tune,
    Rules,
    People,
    Connections,
    Form
};

// The windows, sheets, confirmations and popovers that open over the main window.
enum class Popup {
    SettingsGeneral,
    SettingsAI,
    SettingsAccount,
    // The same tabs while no one is signed in.
    SettingsGeneralSignedOut,
    SettingsAISignedOut,
    SettingsAccountSignedOut,
    ZoneSheet,
    TokenSheet,
    WelcomeSheet,
    Confirmation,
    SendTo,
    FilterMenu,
    EditorCalendar,
    FormCalendar
};

const std::pair<const char *, QSize> windowSizes[] = {{"minimum", MainWindow::minimumContentSize},
                                                      {"default", MainWindow::defaultSize},
                                                      {"large", QSize(1440, 900)}};
const std::pair<const char *, ColorScheme> schemes[] = {{"light", ColorScheme::Light},
                                                        {"dark", ColorScheme::Dark}};

const QString longTitle =
    u"Send the quarterly numbers to the regional finance team before the board meeting on Thursday"_s;

QJsonObject sharedItem(const QString &title)
{
    return {{u"title"_s, title},
            {u"section"_s, u"action"_s},
            {u"channel"_s, u"email"_s},
            {u"priority"_s, u"high"_s},
            {u"links"_s, QJsonArray {}}};
}

} // namespace

Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(Popup)

class TestLayout : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    std::unique_ptr<SettingsWindowHost> settingsHost;

    MainWindow &build(QSize size)
    {
        showMainWindow(fixture, snapshot, built, size);
        return *built;
    }

    // The realistic list, signed in, in the window at its default size and
    // in `scheme`, today.
    MainWindow &buildRealistic(ColorScheme scheme)
    {
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        seedRealisticList();
        fixture.signedInStore();
        return build(MainWindow::defaultSize);
    }

    // The editor of the item titled `title`, as a user reaches it: the demo's
    // pending update opens the AI pane at the start, so Back comes first.
    bool openEditorOn(MainWindow &window, const QString &title)
    {
        auto *column = window.findChild<DetailColumn *>();
        const std::optional<Item> item = itemNamed(*fixture.store, title);
        if (!column || !item)
            return false;
        // The update reaches the window a moment after it shows.
        QTest::qWait(100);
        if (QToolButton *back = column->backButton())
            QTest::mouseClick(back, Qt::LeftButton);
        fixture.store->setSelection(item->id());
        return QTest::qWaitFor([column] { return column->itemDetail() && column->itemDetail()->isVisible(); }, 3000);
    }

    // An agent's update with every kind of line it can count, a long name
    // and its own summary: the header's longest texts.
    // The agent's mixed update on the AI pane's Updates tab; nothing when its review never shows.
    ReviewPane *showUpdates(MainWindow &window)
    {
        offerMixedUpdate();
        window.state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        ReviewPane *review = nullptr;
        const bool shown =
            QTest::qWaitFor([&] { return (review = window.findChild<ReviewPane *>()) && review->isVisible(); });
        return shown ? review : nullptr;
    }

    void offerMixedUpdate()
    {
        QJsonArray deltas;
        const auto line = [](const QString &kind, QJsonObject fields) {
            fields.insert(u"kind"_s, kind);
            return fields;
        };
        for (int i = 0; i < 6; ++i)
            deltas.append(line(u"add"_s, {{u"item"_s, sharedItem(u"Line %1"_s.arg(i))}}));
        const ItemList &items = fixture.store->document().items;
        deltas.append(line(u"complete"_s, {{u"item_id"_s, items.at(0).id()}}));
        deltas.append(line(u"update"_s, {{u"item_id"_s, items.at(1).id()},
                                         {u"patch"_s, QJsonObject {{u"title"_s, u"Call Ana back"_s}}},
                                         {u"reason"_s, u"Dana confirmed she has the signed copy and will bring "
                                                       u"it to Thursday's meeting herself."_s}}));
        deltas.append(line(u"remove"_s, {{u"item_id"_s, items.at(2).id()}}));
        fixture.service->list().setProposal(QJsonObject {
            {u"created_at"_s, u"2026-12-14T09:00:00Z"_s},
             {u"agent"_s, u"The quarterly planning assistant of the regional office"_s},
             {u"summary"_s, u"I read the notes from this week's meetings and tidied what they settled: a few "
                            u"new tasks, one done, one renamed and one no longer needed."_s},
             {u"deltas"_s, deltas}});
        finish(StoreTestAccess::refreshProposal(*fixture.store));
    }

    // The new-task form as a Smart Add that could not be drafted leaves it:
    // the notice above, the typed text long enough to fill its note.
    void openSmartForm(MainWindow &window)
    {
        QStringList paragraphs;
        for (int i = 1; i <= 12; ++i)
            paragraphs << u"Point %1 from the meeting notes that the draft keeps for later."_s.arg(i);
        SmartDraft draft {longTitle, paragraphs.join(u'\n'), u"Alexandra Montgomery-Fitzgerald"_s,
                          std::nullopt, Section::Action, Priority::High, {}};
        window.state().setSmartDraft(draft);
        window.state().setSmartNotice(
            u"Smart Add couldn't reach the service, so the form holds your text as it was typed."_s);
        window.state().setDraftOpen(true);
    }

    void seedRealisticList()
    {
        StandInList &list = fixture.service->list();
        list.seedDemo();
        list.seedItem({{u"title"_s, longTitle},
                       {u"source"_s, u"Alexandra Montgomery-Fitzgerald"_s},
                       {u"due"_s, QDate::currentDate().toString(Qt::ISODate)},
                       {u"shared"_s, QJsonObject {{u"with"_s, u"Alexandra Montgomery-Fitzgerald"_s},
                                                  {u"state"_s, u"pending"_s}}}});
        // A short title with a person's full name: the who column's test.
        list.seedItem({{u"title"_s, u"Call the caterer"_s},
                       {u"source"_s, u"Priya Natarajan"_s},
                       {u"due"_s, QDate::currentDate().toString(Qt::ISODate)}});
        for (int i = 1; i <= 30; ++i)
            list.seedItem({{u"title"_s, u"Follow up on the supplier contract, part %1"_s.arg(i)}});
        StandInPeople &people = fixture.service->people();
        people.seedIncoming(u"Sam"_s, sharedItem(u"Book the room for the offsite planning day"_s), list.now());
        people.seedIncoming(u"Ada"_s, sharedItem(u"Water the plants"_s), list.now());
    }

    SettingsWindow *openSettings(MainWindow &window)
    {
        settingsHost = std::make_unique<SettingsWindowHost>(
            fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
        settingsHost->setOwner([&window] { return &window; });
        settingsHost->open();
        SettingsWindow *settings = settingsHost->window();
        if (!settings || !QTest::qWaitForWindowExposed(settings))
            return nullptr;
        return settings;
    }

    // Every fault of `shown` (the main window or what opens over it) as the
    // user sees it now; its render is kept under the test's data tag.
    QStringList faultsOf(QWidget &shown, const MainWindow &window)
    {
        const QImage grab = shown.grab().toImage();
        QDir().mkpath(QStringLiteral(ORVELLA_LAYOUT_RENDERS));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        grab.save(QStringLiteral(ORVELLA_LAYOUT_RENDERS "/%1%2.png")
                      .arg(tag, &shown == &window ? QString() : u"-over"_s));
        return colourFaults(shown, grab) + layoutFaults(shown, grab, paintedRowTexts) + offScreenFaults(window);
    }

    // The whole texts the item list's rows mean to show, which no property
    // holds: the due words, who, the channel.
    static QStringList paintedRowTexts(const QWidget &widget)
    {
        const auto *view = qobject_cast<const ItemListView *>(widget.parentWidget());
        const auto *model = view ? qobject_cast<const ItemListModel *>(view->model()) : nullptr;
        if (!model || view->viewport() != &widget)
            return {};
        QStringList texts;
        const Palette &colours = paletteOf(*view);
        for (const ListRow &row : model->rows()) {
            if (!row.item)
                continue;
            const ItemRowStyle style = ItemRowStyle::of(*row.item, row.sectionRedundant, false, QDate::currentDate(), colours);
            texts << style.dueText << row.item->source.value_or(QString()) << channelLabel(row.item->channel);
        }
        texts.removeAll(QString());
        texts.removeDuplicates();
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Room around the largest window, so being on the screen means something.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.width() > 1440 + 100 && screen.height() > 900 + 100,
                 qPrintable(u"a screen of %1x%2"_s.arg(screen.width()).arg(screen.height())));
        // The program draws its controls' edges through its own style (ThemeBinder).
        if (ControlEdgeStyle::replaces(QApplication::style()))
            QApplication::setStyle(new ControlEdgeStyle);
    }
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup()
    {
        settingsHost.reset();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void screens_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ColorScheme>("scheme");
        const std::pair<const char *, Screen> screens[] = {
            {"signed-out", Screen::SignedOut}, {"editor", Screen::ListAndEditor},
            {"updates", Screen::Updates},      {"briefing", Screen::Briefing},
            {"briefing-empty", Screen::BriefingEmpty},
            {"rules", Screen::Rules},          {"people", Screen::People},
            {"connections", Screen::Connections}, {"form", Screen::Form},
            {"credits", Screen::Credits},      {"tune", Screen::Tune}};
        for (const auto &[screenName, screen] : screens)
            for (const auto &[sizeName, size] : windowSizes)
                for (const auto &[schemeName, scheme] : schemes)
                    QTest::addRow("%s-%s-%s", screenName, sizeName, schemeName) << screen << size << scheme;
    }

    void screens()
    {
        QFETCH(Screen, screen);
        QFETCH(QSize, size);
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        seedRealisticList();
        if (screen == Screen::Briefing) {
            const BriefingSeeds seeds = BriefingSeeds::plant(*fixture.service);
            // A short source, whose card drew it cut to "Le…".
            if (QJsonObject *chase = fixture.service->list().findItem(seeds.chase))
                chase->insert(u"source"_s, u"Legal"_s);
        }
        // Enough focus terms that the tune column scrolls at every size but the large.
        if (screen == Screen::Tune)
            fixture.service->list().setFocus({u"budget"_s, u"hiring"_s, u"Alexandra Montgomery-Fitzgerald"_s,
                                              u"the offsite"_s, u"quarterly numbers"_s, u"Greer"_s,
                                              u"legal"_s, u"the board"_s});
        if (screen == Screen::People) {
            StandInPeople &people = fixture.service->people();
            people.profile = QJsonObject {
                {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
            people.seedPerson(u"Alexandra Montgomery-Fitzgerald"_s, true, u"2026-12-01T09:00:00Z"_s);
        }
        if (screen == Screen::SignedOut)
            fixture.signedOutStore();
        else
            fixture.signedInStore();
        MainWindow &window = build(size);

        switch (screen) {
        case Screen::SignedOut:
            break;
        case Screen::ListAndEditor:
            QVERIFY(openEditorOn(window, longTitle));
            break;
        case Screen::Updates:
            offerMixedUpdate();
            window.state().setAiTab(AIPaneTab::Updates);
            fixture.router->setScreen(PaneScreen::AI);
            break;
        case Screen::Briefing:
        case Screen::BriefingEmpty:
            window.state().setAiTab(AIPaneTab::Briefing);
            fixture.router->setScreen(PaneScreen::AI);
            break;
        case Screen::Credits:
            window.state().setAiTab(AIPaneTab::Credits);
            fixture.router->setScreen(PaneScreen::AI);
            break;
        case Screen::Tune:
            window.state().setAiTab(AIPaneTab::Tune);
            fixture.router->setScreen(PaneScreen::AI);
            break;
        case Screen::Rules:
            fixture.router->setScreen(PaneScreen::Rules);
            break;
        case Screen::People: {
            fixture.router->setScreen(PaneScreen::People);
            // An invitation just made, its message and "Copy invitation" showing.
            QPushButton *invite = nullptr;
            QTRY_VERIFY((invite = window.findChild<QPushButton *>(u"invite"_s)) && invite->isVisible());
            invite->click();
            QPushButton *copy = nullptr;
            QTRY_VERIFY((copy = window.findChild<QPushButton *>(u"copyInvitation"_s)) && copy->isVisible());
            break;
        }
        case Screen::Connections:
            fixture.router->setScreen(PaneScreen::Connections);
            break;
        case Screen::Form:
            openSmartForm(window);
            break;
        }
        // Let replies, layouts and deferred work settle before looking.
        QTest::qWait(300);
        QApplication::processEvents();

        if (screen == Screen::Updates) {
            // The review keeps room for its lines however many tasks wait above it.
            auto *review = window.findChild<ReviewPane *>();
            QVERIFY(review);
            auto *lines = review->findChild<QListView *>();
            QVERIFY(lines && lines->isVisible());
            // At the minimum height about two lines is all the tab can give.
            const int floor = size == MainWindow::minimumContentSize ? 60 : 100;
            QVERIFY2(lines->height() >= floor, qPrintable(QString::number(lines->height())));
        }

        if (screen == Screen::Briefing) {
            // The footer's count keeps to one line beside "Past briefings".
            QLabel *count = nullptr;
            QTRY_VERIFY((count = window.findChild<QLabel *>(u"itemsSent"_s)) && count->isVisible());
            QVERIFY2(count->height() < 2 * count->fontMetrics().lineSpacing(),
                     qPrintable(u"%1 px high"_s.arg(count->height())));
            QVERIFY(!count->wordWrap());
            QCOMPARE(count->toolTip().isEmpty(), count->text() == u"Read 3 open tasks."_s);
        }

        const QStringList faults = faultsOf(window, window);
        QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u'\n')));
    }

    void popups_data()
    {
        QTest::addColumn<Popup>("popup");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ColorScheme>("scheme");
        const std::pair<const char *, Popup> popups[] = {
            {"settings-general", Popup::SettingsGeneral}, {"settings-ai", Popup::SettingsAI},
            {"settings-account", Popup::SettingsAccount}, {"zone-sheet", Popup::ZoneSheet},
            {"settings-general-signed-out", Popup::SettingsGeneralSignedOut},
            {"settings-ai-signed-out", Popup::SettingsAISignedOut},
            {"settings-account-signed-out", Popup::SettingsAccountSignedOut},
            {"token-sheet", Popup::TokenSheet},           {"welcome-sheet", Popup::WelcomeSheet},
            {"confirmation", Popup::Confirmation},        {"send-to", Popup::SendTo},
            {"filter-menu", Popup::FilterMenu},           {"editor-calendar", Popup::EditorCalendar},
            {"form-calendar", Popup::FormCalendar}};
        for (const auto &[popupName, popup] : popups)
            for (const auto &[sizeName, size] : windowSizes)
                for (const auto &[schemeName, scheme] : schemes)
                    QTest::addRow("%s-%s-%s", popupName, sizeName, schemeName) << popup << size << scheme;
    }

    // Each window, sheet, confirmation and popover as the user opens it over
    // the main window, checked as the main window's screens are; it and the
    // window under it stay whole on the screen.
    void popups()
    {
        QFETCH(Popup, popup);
        QFETCH(QSize, size);
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        seedRealisticList();
        if (popup == Popup::WelcomeSheet)
            fixture.service->account().onboarded = false;
        const bool signedOut = popup == Popup::SettingsGeneralSignedOut || popup == Popup::SettingsAISignedOut ||
                               popup == Popup::SettingsAccountSignedOut;
        if (signedOut)
            fixture.signedOutStore();
        else
            fixture.signedInStore();
        MainWindow &window = build(size);
        // The welcome holds the window until it is dismissed.
        // "Send to…" shows on a task not already sent to someone.
        if (popup == Popup::FormCalendar)
            openSmartForm(window);
        else if (popup != Popup::WelcomeSheet && !signedOut)
            QVERIFY(openEditorOn(window, popup == Popup::SendTo ? u"Book the venue for the offsite"_s : longTitle));

        QWidget *shown = nullptr;
        switch (popup) {
        case Popup::SettingsGeneral:
        case Popup::SettingsAI:
        case Popup::SettingsAccount:
        case Popup::SettingsGeneralSignedOut:
        case Popup::SettingsAISignedOut:
        case Popup::SettingsAccountSignedOut:
        case Popup::ZoneSheet: {
            SettingsWindow *settings = openSettings(window);
            QVERIFY(settings);
            const SettingsWindow::Tab tab =
                popup == Popup::SettingsGeneral || popup == Popup::SettingsGeneralSignedOut ? SettingsWindow::General
                : popup == Popup::SettingsAccount || popup == Popup::SettingsAccountSignedOut
                ? SettingsWindow::Account
                : SettingsWindow::AI;
            settings->showTab(tab);
            shown = settings;
            if (popup == Popup::ZoneSheet) {
                QPushButton *zone = settings->ai()->zoneButton();
                QTRY_VERIFY(zone->isVisible() && zone->isEnabled());
                zone->click();
                TimeZoneSheet *sheet = nullptr;
                QTRY_VERIFY((sheet = settings->findChild<TimeZoneSheet *>()) && sheet->isVisible());
                shown = sheet;
            }
            break;
        }
        case Popup::TokenSheet: {
            fixture.router->setScreen(PaneScreen::Connections);
            ConnectionsWindow *connections = nullptr;
            QTRY_VERIFY((connections = window.findChild<ConnectionsWindow *>()) && connections->isVisible());
            QLineEdit *name = connections->mintRow()->nameField();
            QTRY_VERIFY(name->isEnabled());
            name->setFocus();
            QTest::keyClicks(name, u"The quarterly planning assistant"_s);
            QTest::keyClick(name, Qt::Key_Return);
            MintedSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) && sheet->isVisible());
            shown = sheet;
            break;
        }
        case Popup::WelcomeSheet:
            QTRY_VERIFY(window.welcomeSheet()->isVisible());
            shown = window.welcomeSheet();
            break;
        case Popup::Confirmation: {
            ItemDetail *editor = window.findChild<DetailColumn *>()->itemDetail();
            auto *remove = editor->findChild<QPushButton *>(u"delete"_s);
            QVERIFY(remove);
            editor->findChild<QScrollArea *>(u"detailScroller"_s)->ensureWidgetVisible(remove);
            QTest::mouseClick(remove, Qt::LeftButton);
            QTRY_VERIFY(editor->deleteConfirmation() && editor->deleteConfirmation()->isVisible());
            shown = editor->deleteConfirmation();
            // The answer that deletes reads as destructive, in the scheme's warning colour.
            auto *confirm = shown->findChild<QPushButton *>(u"confirmDelete"_s);
            QVERIFY(confirm);
            QCOMPARE(confirm->palette().color(QPalette::ButtonText), Palette::of(scheme).overdue);
            break;
        }
        case Popup::SendTo: {
            ItemDetail *editor = window.findChild<DetailColumn *>()->itemDetail();
            auto *send = editor->findChild<QPushButton *>(u"sendTo"_s);
            QVERIFY(send);
            editor->findChild<QScrollArea *>(u"detailScroller"_s)->ensureWidgetVisible(send);
            QTRY_VERIFY(send->isVisible() && send->visibleRegion() == QRegion(send->rect()));
            QTest::mouseClick(send, Qt::LeftButton);
            SendTaskPopover *popover = nullptr;
            QTRY_VERIFY((popover = send->findChild<SendTaskPopover *>()) && popover->isVisible());
            QTRY_VERIFY(popover->isLoaded());
            shown = popover;
            break;
        }
        case Popup::EditorCalendar:
        case Popup::FormCalendar: {
            auto *column = window.findChild<DetailColumn *>();
            QDateEdit *picker = nullptr;
            if (popup == Popup::EditorCalendar) {
                picker = column->itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
            } else {
                QTRY_VERIFY(column->draftPane() && column->draftPane()->isVisible());
                auto *due = column->draftPane()->findChild<DueDateRow *>();
                QVERIFY(due);
                due->findChild<QCheckBox *>()->click();
                picker = due->findChild<QDateEdit *>();
            }
            QVERIFY(picker);
            QTRY_VERIFY(picker->isVisible());
            column->findChild<QScrollArea *>()->ensureWidgetVisible(picker);
            QApplication::processEvents();
            // Opened as the user opens it: a click on its arrow.
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
            QCalendarWidget *calendar = picker->calendarWidget();
            QTRY_VERIFY(calendar && calendar->isVisible());
            // A month that needs all six of its weeks.
            calendar->setCurrentPage(2026, 12);
            shown = calendar->window();
            break;
        }
        case Popup::FilterMenu: {
            auto *filters = window.findChild<FilterMenu *>();
            QVERIFY(filters);
            filters->button()->click();
            QTRY_VERIFY(filters->menu()->isVisible());
            shown = filters->menu();
            break;
        }
        }
        QTest::qWait(300);
        QApplication::processEvents();
        QVERIFY(shown && shown->isVisible());
        if (popup == Popup::SettingsAISignedOut) {
            // Signed out, the schedule is unknown: no control claims a value.
            AiSettingsTab *ai = qobject_cast<SettingsWindow *>(shown)->ai();
            QVERIFY(!ai->isLoaded() && !ai->showsFailure());
            auto *hour = ai->hourPicker()->findChild<QComboBox *>();
            QVERIFY(hour);
            QCOMPARE(hour->currentText(), QString());
            QVERIFY(!hour->isEnabled());
            QCOMPARE(ai->zoneButton()->text(), QString());
            QCOMPARE(ai->briefingToggle()->checkState(), Qt::PartiallyChecked);
            QVERIFY(!ai->briefingToggle()->isEnabled());
            QVERIFY(!ai->briefingCaptionLabel()->isVisible());
        }
        // A popover the window manager draws no frame round has an edge of its
        // own, at 3:1 against its ground all round.
        if (popup == Popup::SendTo) {
            // It opens inside the window it belongs to wherever the window has room for it.
            const QRect inWindow(window.mapToGlobal(QPoint(0, 0)), window.size());
            QVERIFY2(inWindow.contains(shown->geometry()),
                     qPrintable(u"%1,%2 %3×%4 outside the window's %5,%6 %7×%8"_s.arg(shown->x())
                                    .arg(shown->y())
                                    .arg(shown->width())
                                    .arg(shown->height())
                                    .arg(inWindow.x())
                                    .arg(inWindow.y())
                                    .arg(inWindow.width())
                                    .arg(inWindow.height())));
            const QImage edge = shown->grab().toImage();
            const QColor ground = dominantColour(edge, edge.rect());
            for (const QPoint &at : {QPoint(edge.width() / 2, 0), QPoint(edge.width() / 2, edge.height() - 1),
                                     QPoint(0, edge.height() / 2), QPoint(edge.width() - 1, edge.height() / 2)})
                QVERIFY2(testsupport::contrastRatio(edge.pixelColor(at), ground) >= edgeFloor,
                         qPrintable(u"%1 on %2"_s.arg(edge.pixelColor(at).name(), ground.name())));
        }
        // A sheet or an alert asks for an answer: no buttons to shrink or fill the screen.
        if (qobject_cast<QDialog *>(shown)) {
            const Qt::WindowFlags flags = shown->windowFlags();
            QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowMinimizeButtonHint) &&
                         !flags.testFlag(Qt::WindowMaximizeButtonHint),
                     qPrintable(QString::number(flags.toInt(), 16)));
        }

        const QStringList faults = faultsOf(*shown, window) + faultsOf(window, window);
        QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u'\n')));
        // Menus and popovers close on their own once the test moves on; the
        // window-modal ones are closed here so the window can go.
        if (auto *dialog = qobject_cast<QDialog *>(shown))
            dialog->done(QDialog::Rejected);
        else
            shown->close();
    }

    // A change in the editor brings its Save bar; the fields keep their width
    // rather than all narrowing for a scroll bar that comes with it.
    void editorKeepsItsWidthsWhenChanged_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default width") << MainWindow::defaultSize;
        QTest::newRow("large width") << QSize(1440, 900);
    }

    void editorKeepsItsWidthsWhenChanged()
    {
        QFETCH(QSize, size);
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(size);
        QVERIFY(openEditorOn(window, longTitle));
        ItemDetail *editor = window.findChild<DetailColumn *>()->itemDetail();
        QWidget *who = editor->findChild<QWidget *>(u"who"_s);
        QWidget *note = editor->findChild<QWidget *>(u"note"_s);
        QWidget *saveBar = editor->findChild<QWidget *>(u"saveBar"_s);
        auto *form = editor->findChild<QScrollArea *>(u"detailScroller"_s);
        QVERIFY(who && note && saveBar && form);
        QTest::qWait(50);
        QVERIFY(!saveBar->isVisible());
        // The window just tall enough for the editor without a scroll bar:
        // the Save bar's height is what then makes it scroll.
        const auto scrolls = [form] {
            QApplication::processEvents();
            return form->verticalScrollBar()->isVisible();
        };
        const auto scrollsAt = [&](int height) {
            window.resize(window.width(), height);
            return scrolls();
        };
        int roomy = 1400;
        int tight = MainWindow::minimumContentSize.height();
        QVERIFY(!scrollsAt(roomy) && scrollsAt(tight));
        while (roomy - tight > 1) {
            const int middle = (roomy + tight) / 2;
            (scrollsAt(middle) ? tight : roomy) = middle;
        }
        QVERIFY2(!scrollsAt(roomy), qPrintable(QString::number(roomy)));
        const int whoWidth = who->width();
        const int noteWidth = note->width();

        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        QTest::keyClicks(title, u" and the appendix"_s);
        QTRY_VERIFY(saveBar->isVisible());
        QTRY_VERIFY(form->verticalScrollBar()->isVisible());
        QCOMPARE(who->width(), whoWidth);
        QCOMPARE(note->width(), noteWidth);
    }

    // The editor's own actions ("Mark as done", "Send to…", "Delete") stay in
    // view without scrolling, before and after a change brings the Save bar.
    void editorActionsStayInView_data()
    {
        QTest::addColumn<QSize>("size");
        for (const auto &[name, size] : windowSizes)
            QTest::newRow(name) << size;
    }

    void editorActionsStayInView()
    {
        QFETCH(QSize, size);
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(size);
        QVERIFY(openEditorOn(window, longTitle));
        ItemDetail *editor = window.findChild<DetailColumn *>()->itemDetail();
        QWidget *saveBar = editor->findChild<QWidget *>(u"saveBar"_s);
        QVERIFY(saveBar);
        const auto wholeInView = [editor, saveBar] {
            QApplication::processEvents();
            QStringList hidden;
            for (const char *name : {"toggleDone", "sendTo", "delete"}) {
                auto *button = editor->findChild<QPushButton *>(QString::fromLatin1(name));
                // "Send to…" is not offered for a task already sent to someone.
                if (button && button->isHidden())
                    continue;
                const QRect inEditor(button ? button->mapTo(editor, QPoint(0, 0)) : QPoint(), button ? button->size() : QSize());
                const bool clear = !saveBar->isVisible() ||
                    !inEditor.intersects(QRect(saveBar->mapTo(editor, QPoint(0, 0)), saveBar->size()));
                if (!button || !button->isVisible() || button->visibleRegion() != QRegion(button->rect()) || !clear)
                    hidden << QString::fromLatin1(name);
            }
            return hidden;
        };
        QTest::qWait(50);
        QVERIFY2(wholeInView().isEmpty(), qPrintable(wholeInView().join(u", ")));

        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        QTest::keyClicks(title, u" and the appendix"_s);
        QTRY_VERIFY(saveBar->isVisible());
        QVERIFY2(wholeInView().isEmpty(), qPrintable(wholeInView().join(u", ")));
    }

    // The Updates tab scrolls as one: the tasks people sent, then the
    // review's lines, in one area; the review's header and its buttons stay
    // in view however far it is scrolled, and the last line can be reached.
    void updatesScrollAsOne_data()
    {
        QTest::addColumn<QSize>("size");
        for (const auto &[name, size] : windowSizes)
            QTest::newRow(name) << size;
    }

    void updatesScrollAsOne()
    {
        QFETCH(QSize, size);
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(size);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QWidget *inbox = window.findChild<QWidget *>(u"inbox"_s);
        QVERIFY(inbox && inbox->isVisible());
        QTest::qWait(200);
        QApplication::processEvents();

        // Every area that scrolls up and down in the tab.
        QList<QAbstractScrollArea *> scrolling;
        for (QAbstractScrollArea *area : window.findChildren<QAbstractScrollArea *>())
            if (area->isVisible() && (area->isAncestorOf(inbox) || area == review->list() ||
                                      area->isAncestorOf(review->list())) &&
                area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->verticalScrollBar()->maximum() > 0)
                scrolling << area;
        QCOMPARE(scrolling.size(), 1);
        QAbstractScrollArea *scroll = scrolling.first();
        QVERIFY(scroll->isAncestorOf(inbox) && scroll->isAncestorOf(review->list()));
        // The tasks come first, the lines after them.
        QVERIFY(inbox->mapTo(scroll, QPoint(0, 0)).y() < review->list()->mapTo(scroll, QPoint(0, 0)).y());

        const auto inView = [](QWidget *widget) { return widget->isVisible() && widget->visibleRegion() == QRegion(widget->rect()); };
        for (int value : {0, scroll->verticalScrollBar()->maximum()}) {
            scroll->verticalScrollBar()->setValue(value);
            QApplication::processEvents();
            QVERIFY(inView(review->laterButton()));
            QVERIFY(inView(review->primaryButton()));
            QVERIFY(!review->header()->visibleRegion().isEmpty());
            QCOMPARE(review->header()->visibleRegion(), QRegion(review->header()->rect()));
        }
        // At the foot, the last line shows whole.
        const QModelIndex last = review->rows()->index(review->rows()->rowCount() - 1);
        const QRect lastRow(review->list()->viewport()->mapTo(scroll->viewport(), review->list()->visualRect(last).topLeft()),
                            review->list()->visualRect(last).size());
        QVERIFY2(scroll->viewport()->rect().contains(lastRow),
                 qPrintable(u"last line %1..%2 in %3"_s.arg(lastRow.top()).arg(lastRow.bottom()).arg(scroll->viewport()->height())));
    }

    // The review's lines follow the window as it narrows: each gets the
    // height its texts take at the new width, nothing wrapped is cut, and
    // the tab is as sound as one shown at that size from the start.
    void updatesFollowTheWindowNarrowing_data() { addSchemeRows(); }

    void updatesFollowTheWindowNarrowing()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        MainWindow &window = buildRealistic(scheme);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QTest::qWait(200);
        window.resize(MainWindow::minimumContentSize);
        QTest::qWait(300);
        QApplication::processEvents();
        QCOMPARE(window.width(), MainWindow::minimumContentSize.width());

        QStringList faults;
        collectRowFaults(*review->list(), faults);
        QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u'\n')));
        const QStringList all = layoutFaults(window, window.grab().toImage());
        QVERIFY2(all.isEmpty(), qPrintable(u"\n"_s + all.join(u'\n')));
    }

    // Accepting looks one way on the Updates tab: the waiting task's "Accept"
    // and the review's "Accept all" are the same filled button, white on
    // the same tint, in both schemes.
    void acceptingLooksOneWay_data() { addSchemeRows(); }

    void acceptingLooksOneWay()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        MainWindow &window = buildRealistic(scheme);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QWidget *inbox = window.findChild<QWidget *>(u"inbox"_s);
        QVERIFY(inbox);
        PeopleRowList *cards = nullptr;
        QTRY_VERIFY((cards = inbox->findChild<PeopleRowList *>()) && cards->isVisible() && !cards->rows().isEmpty());
        QCOMPARE(cards->rows().first().actions.first().title, u"Accept"_s);
        QTest::qWait(100);
        QApplication::processEvents();
        // Out of the pointer's way, so neither shows its hover.
        QTest::mouseMove(&window, QPoint(2, window.height() - 2));

        const QImage grab = window.grab().toImage();
        const QRect accept(cards->viewport()->mapTo(&window, cards->actionRect(0, 0).topLeft()),
                           cards->actionRect(0, 0).size());
        const QRect all = rectInWindow(*review->primaryButton(), window).adjusted(3, 3, -3, -3);
        QVERIFY(grab.rect().contains(accept) && grab.rect().contains(all));
        const QColor acceptFill = dominantColour(grab, accept);
        const QColor allFill = dominantColour(grab, all);
        const auto apart = [](QColor a, QColor b) {
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
        };
        QVERIFY2(apart(acceptFill, allFill) <= 6, qPrintable(acceptFill.name() + u" and "_s + allFill.name()));
        // Both worded in white.
        for (const QRect &button : {accept, all}) {
            const QColor fill = dominantColour(grab, button);
            int whitest = 0;
            for (int y = button.top(); y <= button.bottom(); ++y)
                for (int x = button.left(); x <= button.right(); ++x)
                    whitest = std::max(whitest, QColor::fromRgb(grab.pixel(x, y)).lightness());
            QVERIFY2(whitest >= 250, qPrintable(fill.name() + u" "_s + QString::number(whitest)));
        }
    }

    // Delete in a row's menu reads as destructive: worded in the scheme's
    // warning colour, the menu's other commands in its text colour.
    void rowMenuMarksDelete_data() { addSchemeRows(); }

    void rowMenuMarksDelete()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        seedRealisticList();
        Store &store = fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        const std::optional<Item> item = itemNamed(store, longTitle);
        QVERIFY(item);
        QMenu *menu = column->rowMenu(*item);
        menu->popup(window.mapToGlobal(QPoint(40, 80)));
        QTRY_VERIFY(menu->isVisible());
        QApplication::processEvents();
        const PaintedRecord record = recordPainting(*menu);
        QHash<QString, QColor> worded;
        for (const PaintedText &text : record.texts)
            worded.insert(text.text.trimmed(), text.colour);
        QVERIFY2(worded.contains(u"Delete"_s) && worded.contains(u"Copy title"_s),
                 qPrintable(QStringList(worded.keys()).join(u", ")));
        QCOMPARE(worded.value(u"Delete"_s), Palette::of(scheme).overdue);
        QVERIFY(worded.value(u"Copy title"_s) != Palette::of(scheme).overdue);
        menu->close();
    }

    // The list's columns are decided once for its width: each row's channel
    // pill, who and due column start and end where the row above's do, and
    // a title wraps only where the columns after it have given up their
    // room or the title is too long for any row.
    void listColumnsLineUp_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("editorOpen");
        for (const auto &[name, size] : windowSizes) {
            QTest::addRow("%s", name) << size << false;
            QTest::addRow("%s-editor", name) << size << true;
        }
    }

    void listColumnsLineUp()
    {
        QFETCH(QSize, size);
        QFETCH(bool, editorOpen);
        seedRealisticList();
        StandInList &list = fixture.service->list();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Short titles with and without stars, flag and a person, side by side.
        list.seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"priority"_s, u"high"_s}, {u"flagged"_s, true},
                       {u"source"_s, u"Greer"_s}, {u"due"_s, today}});
        list.seedItem({{u"title"_s, u"Pay rent"_s}, {u"channel"_s, u"meeting"_s}, {u"due"_s, today}});
        list.seedItem({{u"title"_s, u"Call Ana back about the venue deposit"_s}, {u"source"_s, u"Ana"_s}, {u"due"_s, today}});
        fixture.signedInStore();
        MainWindow &window = build(size);
        if (editorOpen)
            QVERIFY(openEditorOn(window, longTitle));
        else
            fixture.router->setScreen(std::nullopt);
        QTest::qWait(200);
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        ItemListView *view = column->listView();
        auto *delegate = qobject_cast<ItemRowDelegate *>(view->itemDelegate());
        QVERIFY(delegate);
        QStringList faults;
        std::optional<ItemRowGeometry> above;
        int rows = 0;
        for (int row = 0; row < column->model()->rowCount(); ++row) {
            const ListRow &listRow = column->model()->row(row);
            const QRect rect = view->visualRect(column->model()->index(row));
            if (listRow.isHeader() || !rect.intersects(view->viewport()->rect()))
                continue;
            ++rows;
            const ItemRowGeometry g = delegate->geometryAt(*view, listRow, rect);
            const QString title = listRow.item->title;
            if (above) {
                if (g.pill.right() != above->pill.right())
                    faults << u"the pill of \"%1\" ends at %2, the row above's at %3"_s.arg(title).arg(g.pill.right()).arg(above->pill.right());
                if (g.due.left() != above->due.left() || g.due.width() != above->due.width())
                    faults << u"the due column of \"%1\" is not the row above's"_s.arg(title);
            }
            const bool columnsGone = g.due.isEmpty();
            const qreal need = ItemRowPainter(*view).titleNeed(*listRow.item);
            if (g.titleLines.size() > 1 && !columnsGone && need <= ItemRowPainter::titleWanted)
                faults << u"\"%1\" wraps beside a %2 px who column"_s.arg(title).arg(g.who.width());
            above = g;
        }
        QVERIFY(rows > 5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The keyboard's ring round a person's row runs clear of the row's
    // buttons and texts, as round a card.
    void peopleRingsClearTheirRows()
    {
        StandInPeople &people = fixture.service->people();
        people.profile = QJsonObject {
            {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
        people.seedPerson(u"Alexandra Montgomery-Fitzgerald"_s, true, u"2026-12-01T09:00:00Z"_s);
        people.invites.append({u"CODE-1"_s, u"2026-12-01T09:00:00Z"_s, u"2026-12-08T09:00:00Z"_s});
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        fixture.router->setScreen(PaneScreen::People);
        PeopleRowList *list = nullptr;
        QTRY_VERIFY((list = window.findChild<PeopleRowList *>()) && list->isVisible() && !list->rows().isEmpty());
        int checked = 0;
        for (PeopleRowList *rows : window.findChildren<PeopleRowList *>()) {
            for (int row = 0; row < rows->rows().size(); ++row) {
                const QRect rect = rows->visualRect(rows->model()->index(row, 0));
                // The ring: two pixels inside the row's edge.
                const QRect inside = rect.adjusted(3, 3, -3, -3);
                for (int action = 0; action < rows->rows().at(row).actions.size(); ++action) {
                    const QRect button = rows->actionRect(row, action);
                    ++checked;
                    QVERIFY2(inside.contains(button),
                             qPrintable(u"\"%1\" at %2,%3 %4x%5 in a row %6,%7 %8x%9"_s
                                            .arg(rows->rows().at(row).actions.at(action).title)
                                            .arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height())
                                            .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
                }
            }
        }
        QVERIFY(checked > 0);
    }

    // A done task's title reads quieter than an open one's, and still at
    // 4.5:1 against its row, in both schemes.
    void doneTitlesRead_data() { addSchemeRows(); }

    void doneTitlesRead()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        fixture.service->list().seedItem({{u"id"_s, u"open"_s}, {u"title"_s, u"Water the plants"_s}, {u"due"_s, today}});
        fixture.service->list().seedItem(
            {{u"id"_s, u"done"_s}, {u"title"_s, u"Water the garden"_s}, {u"due"_s, today}, {u"status"_s, u"done"_s}});
        Store &store = fixture.signedInStore();
        store.setShowAll(true);
        MainWindow &window = build(MainWindow::defaultSize);
        auto *column = window.findChild<ItemListColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->model()->rowOf(u"done"_s) >= 0 && column->model()->rowOf(u"open"_s) >= 0);
        QApplication::processEvents();
        ItemListView *list = column->listView();
        const Palette &colours = Palette::of(scheme);
        const auto titleContrast = [&](const QString &id) {
            const int row = column->model()->rowOf(id);
            const Item item = column->model()->row(row).item.value();
            const QRect rect = list->visualRect(column->model()->index(row));
            const ItemRowStyle style = ItemRowStyle::of(item, false, false, QDate::currentDate(), colours);
            const QRectF title = ItemRowPainter(*list).layout(item, style, rect).title;
            const QImage grab = list->viewport()->grab().toImage();
            return strongestContrast(grab, title.toAlignedRect(), dominantColour(grab, rect));
        };
        const double open = titleContrast(u"open"_s);
        const double done = titleContrast(u"done"_s);
        QVERIFY2(done >= textFloor, qPrintable(QString::number(done, 'f', 2)));
        QVERIFY2(done < open, qPrintable(u"done %1, open %2"_s.arg(done, 0, 'f', 2).arg(open, 0, 'f', 2)));
    }

    // However long the note, the form scrolls as one: the note grows inside
    // it rather than scrolling in a box of its own, and the line typed stays
    // in sight.
    void formScrollsAsOne()
    {
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        openSmartForm(window);
        auto *column = window.findChild<DetailColumn *>();
        QTRY_VERIFY(column->draftPane() && column->draftPane()->isVisible());
        auto *note = column->draftPane()->findChild<PlainTextField *>(u"note"_s);
        QVERIFY(note);
        QTest::qWait(50);
        QVERIFY(!note->verticalScrollBar()->isVisible());
        QCOMPARE(note->verticalScrollBar()->maximum(), 0);
        auto *form = qobject_cast<QScrollArea *>(note->parentWidget()->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(form);
        QVERIFY2(form->verticalScrollBar()->maximum() > 0, "the long note makes the form scroll");

        note->setFocus();
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, u" And one more."_s);
        QApplication::processEvents();
        const QRect caret(note->viewport()->mapTo(form->viewport(), note->cursorRect().topLeft()),
                          note->cursorRect().size());
        QVERIFY2(form->viewport()->rect().contains(caret),
                 qPrintable(u"caret at %1 in a viewport %2 high"_s.arg(caret.y()).arg(form->viewport()->height())));
        QCOMPARE(note->verticalScrollBar()->maximum(), 0);
    }

    // While the network is away the offline badge stays on screen: it lies
    // over no control of the list or the editor (the filter chips, the
    // title), and the content does not move for it.
    void offlineBadgeCoversNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << MainWindow::minimumContentSize;
        QTest::newRow("default") << MainWindow::defaultSize;
        QTest::newRow("large") << QSize(1440, 900);
    }

    void offlineBadgeCoversNothing()
    {
        QFETCH(QSize, size);
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(size);
        QVERIFY(openEditorOn(window, longTitle));
        QWidget *area = window.connectedPage();
        const QPoint contentAt = window.split()->mapTo(area, QPoint(0, 0));
        QVERIFY(goOffline(fixture));
        OverlayHolder *holder = window.overlays()->offlineHolder();
        QTRY_VERIFY(holder->isVisible() && !holder->isMoving());
        QApplication::processEvents();

        const QRect badge(holder->mapTo(&window, QPoint(0, 0)), holder->size());
        QVERIFY(!badge.isEmpty());
        for (QWidget *control : window.findChildren<QWidget *>()) {
            const bool interactive = qobject_cast<QAbstractButton *>(control) ||
                qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractItemView *>(control);
            if (!interactive || !control->isVisibleTo(&window) || holder->isAncestorOf(control) ||
                control->isAncestorOf(holder))
                continue;
            const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
            QVERIFY2(!badge.intersects(place),
                     qPrintable(u"badge %1,%2 %3x%4 over %5"_s.arg(badge.x()).arg(badge.y()).arg(badge.width())
                                    .arg(badge.height())
                                    .arg(QString::fromLatin1(control->metaObject()->className()) + u" "_s +
                                         control->objectName())));
        }
        QCOMPARE(window.split()->mapTo(area, QPoint(0, 0)), contentAt);

        // Back online, nothing moves either.
        QVERIFY(comeBackOnline(fixture));
        QTRY_VERIFY(!holder->isVisible());
        QCOMPARE(window.split()->mapTo(area, QPoint(0, 0)), contentAt);
    }

    // "Send to…" near the foot of the screen opens its popover above the
    // button, whole on the screen, and keeps it there as the people arrive.
    void sendPopoverStaysOnScreen()
    {
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        QVERIFY(openEditorOn(window, u"Book the venue for the offsite"_s));
        ItemDetail *editor = window.findChild<DetailColumn *>()->itemDetail();
        auto *send = editor->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(send);
        editor->findChild<QScrollArea *>(u"detailScroller"_s)->ensureWidgetVisible(send);
        QTRY_VERIFY(send->isVisible() && send->visibleRegion() == QRegion(send->rect()));

        // The window moved down until the button is 30 px above the screen's foot.
        const QRect screen = window.screen()->availableGeometry();
        const int buttonFoot = send->mapToGlobal(QPoint(0, send->height())).y();
        window.move(window.pos() + QPoint(0, screen.bottom() - 30 - buttonFoot));
        QTRY_COMPARE(send->mapToGlobal(QPoint(0, send->height())).y(), screen.bottom() - 30);

        QTest::mouseClick(send, Qt::LeftButton);
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY((popover = send->findChild<SendTaskPopover *>()) && popover->isVisible());
        QTRY_VERIFY(popover->isLoaded());
        QApplication::processEvents();
        const QRect shown = popover->frameGeometry();
        const QRect button(send->mapToGlobal(QPoint(0, 0)), send->size());
        QVERIFY2(screen.contains(shown), qPrintable(u"popover %1,%2 %3x%4 on a screen %5 high"_s.arg(shown.x())
                                                        .arg(shown.y()).arg(shown.width()).arg(shown.height())
                                                        .arg(screen.height())));
        QVERIFY(shown.bottom() < button.top());
        popover->close();
    }

    // Each control that marks a choice shows which one is chosen by more than
    // a shade: the same spot grabbed in both states differs by 3:1 or more.
    void selectedStatesStandOut_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("control");
        for (const auto &[schemeName, scheme] : {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)})
            for (const char *control : {"today", "section chip", "priority", "section", "ai tabs"})
                QTest::addRow("%s-%s", control, schemeName) << scheme << QString::fromLatin1(control);
    }

    void selectedStatesStandOut()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, control);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        fixture.service->list().seedDemo();
        Store &store = fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);

        // The widget to grab, the part of it whose state changes, and how to change it.
        QWidget *target = nullptr;
        QRect spot;
        std::function<void()> choose;
        if (control == u"today") {
            store.setShowAll(true);
            target = window.toolbar()->todayButton();
            spot = target->rect();
            choose = [&store] { store.setShowAll(false); };
        } else if (control == u"section chip") {
            auto *bar = window.findChild<FilterBar *>();
            QVERIFY(bar);
            target = bar->chips().at(2); // Waiting on
            spot = target->rect();
            choose = [&store] { store.setSectionFilter(Section::Waiting); };
        } else if (control == u"priority" || control == u"section") {
            window.toolbar()->newTask();
            QTRY_VERIFY(window.findChild<DraftPane *>());
            const QList<SegmentedControl *> pickers = window.findChild<DraftPane *>()->findChildren<SegmentedControl *>();
            QCOMPARE(pickers.size(), 2);
            auto *picker = pickers.at(control == u"priority" ? 0 : 1);
            picker->setCurrentIndex(0);
            target = picker;
            spot = picker->segmentRect(int(picker->segments().size()) - 1).toRect().adjusted(3, 3, -3, -3);
            choose = [picker] { picker->setCurrentIndex(int(picker->segments().size()) - 1); };
        } else {
            window.state().setAiTab(AIPaneTab::Briefing);
            fixture.router->setScreen(PaneScreen::AI);
            QTRY_VERIFY(window.findChild<AIPane *>());
            auto *tabs = window.findChild<AIPane *>()->findChild<SegmentedControl *>();
            QVERIFY(tabs);
            const int briefing = tabs->currentIndex();
            const int other = briefing == 0 ? 1 : 0;
            target = tabs;
            spot = tabs->segmentRect(other).toRect().adjusted(3, 3, -3, -3);
            choose = [tabs, other] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(other).center().toPoint()); };
        }
        QVERIFY(target && target->isVisible());
        QApplication::processEvents();
        const QImage before = window.grab(rectInWindow(*target, window)).toImage();
        choose();
        QApplication::processEvents();
        const QImage after = window.grab(rectInWindow(*target, window)).toImage();
        QVERIFY(before.size() == after.size());
        const double apart = stateContrast(before, after, spot);
        QVERIFY2(apart >= edgeFloor, qPrintable(QString::number(apart, 'f', 2)));
    }

    // Hover, keyboard focus and choice are three looks: a segment or tab
    // under the pointer, or holding the keyboard, does not pass for the
    // chosen one. The spot of the other segment, hovered (or focused), and
    // the chosen segment's spot stand 3:1 apart.
    void hoverFocusAndChoiceLookApart_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("byFocus");
        for (const auto &[schemeName, scheme] : {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)}) {
            for (const char *control : {"priority", "section", "ai tabs", "settings tabs"})
                QTest::addRow("%s hovered-%s", control, schemeName) << scheme << QString::fromLatin1(control) << false;
            QTest::addRow("settings tabs focused-%s", schemeName) << scheme << u"settings tabs"_s << true;
        }
    }

    void hoverFocusAndChoiceLookApart()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, control);
        QFETCH(bool, byFocus);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        fixture.service->list().seedDemo();
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);

        // What is grabbed, and the places of the chosen and the other segment in it.
        QWidget *shown = &window;
        QWidget *target = nullptr;
        QRect chosen;
        QRect other;
        QWidget *otherWidget = nullptr;
        if (control == u"settings tabs") {
            SettingsWindow *settings = openSettings(window);
            QVERIFY(settings);
            settings->showTab(SettingsWindow::General);
            shown = settings;
            target = settings;
            chosen = rectInWindow(*settings->tabButton(SettingsWindow::General), *settings);
            otherWidget = settings->tabButton(SettingsWindow::AI);
            other = rectInWindow(*otherWidget, *settings);
        } else {
            SegmentedControl *picker = nullptr;
            if (control == u"ai tabs") {
                window.state().setAiTab(AIPaneTab::Briefing);
                fixture.router->setScreen(PaneScreen::AI);
                QTRY_VERIFY(window.findChild<AIPane *>());
                picker = window.findChild<AIPane *>()->findChild<SegmentedControl *>();
            } else {
                window.toolbar()->newTask();
                QTRY_VERIFY(window.findChild<DraftPane *>());
                const QList<SegmentedControl *> pickers =
                    window.findChild<DraftPane *>()->findChildren<SegmentedControl *>();
                QCOMPARE(pickers.size(), 2);
                picker = pickers.at(control == u"priority" ? 0 : 1);
            }
            QVERIFY(picker);
            QTRY_VERIFY(picker->isVisible());
            const int current = picker->currentIndex();
            const int next = current == 0 ? 1 : 0;
            target = picker;
            const QPoint at = picker->mapTo(&window, QPoint(0, 0));
            chosen = picker->segmentRect(current).toRect().translated(at);
            other = picker->segmentRect(next).toRect().translated(at);
        }
        QVERIFY(target && target->isVisible());
        if (byFocus) {
            // Reached by the keyboard, so the ring shows.
            otherWidget->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(otherWidget->hasFocus());
        } else {
            QTest::mouseMove(shown, other.center());
            QTRY_VERIFY(QApplication::widgetAt(shown->mapToGlobal(other.center())) == (otherWidget ? otherWidget : target));
        }
        QApplication::processEvents();
        const QImage grab = shown->grab().toImage();
        const int inset = 4;
        const QColor chosenLook = dominantColour(grab, chosen.adjusted(inset, inset, -inset, -inset));
        const QColor otherLook = dominantColour(grab, other.adjusted(inset, inset, -inset, -inset));
        const double apart = testsupport::contrastRatio(chosenLook, otherLook);
        QVERIFY2(apart >= edgeFloor, qPrintable(u"%1 and %2 at %3:1"_s.arg(chosenLook.name(), otherLook.name())
                                                    .arg(apart, 0, 'f', 2)));
        grab.save(QStringLiteral(ORVELLA_LAYOUT_RENDERS "/hover-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    // The filter menu's channel symbols are drawn in the menu's text colour,
    // so they show on a dark menu as on a light one.
    void filterMenuSymbolsFollowTheScheme_data() { addSchemeRows(); }

    void filterMenuSymbolsFollowTheScheme()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        auto *filters = window.findChild<FilterMenu *>();
        QVERIFY(filters);
        // Opened as the user opens it.
        filters->button()->click();
        QTRY_VERIFY(filters->menu()->isVisible());
        QMenu *menu = nullptr;
        for (QAction *action : filters->menu()->actions())
            if (action->menu() && action->text() == u"Channel"_s)
                menu = action->menu();
        filters->menu()->hide();
        QVERIFY(menu);
        const QColor ground = menu->palette().color(QPalette::Window);
        int symbols = 0;
        for (QAction *action : menu->actions()) {
            if (action->icon().isNull())
                continue;
            ++symbols;
            const QImage symbol = action->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
            double best = 1.0;
            for (int y = 0; y < symbol.height(); ++y)
                for (int x = 0; x < symbol.width(); ++x) {
                    const QColor pixel = symbol.pixelColor(x, y);
                    if (pixel.alpha() > 200)
                        best = std::max(best, testsupport::contrastRatio(pixel, ground));
                }
            QVERIFY2(best >= edgeFloor, qPrintable(action->text() + u" at "_s + QString::number(best, 'f', 2)));
        }
        QCOMPARE(symbols, int(allCases<Channel>().size()));
    }

    // The AI pane's way back is a chevron drawn large enough to see, in a
    // target a pointer hits, with its tool tip; a click near the target's
    // corner, off the symbol, still takes the user back.
    void aiPaneWayBack_data() { addSchemeRows(); }

    void aiPaneWayBack()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        window.state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        auto *column = window.findChild<DetailColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->backButton() && column->backButton()->isVisible());
        QToolButton *back = column->backButton();
        QVERIFY2(back->width() >= 24 && back->height() >= 24,
                 qPrintable(u"%1x%2"_s.arg(back->width()).arg(back->height())));
        QCOMPARE(back->toolTip(), u"Back to the selected task"_s);
        QCOMPARE(back->accessibleName(), u"Back"_s);

        // The symbol: the pixels that stand out from the button's ground.
        const QImage grab = window.grab(rectInWindow(*back, window)).toImage();
        const QColor ground = dominantColour(grab, grab.rect());
        QRect symbol;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (testsupport::contrastRatio(ground, QColor::fromRgb(grab.pixel(x, y))) >= edgeFloor)
                    symbol |= QRect(x, y, 1, 1);
        // The style's stand-in arrow was 8 pixels.
        QVERIFY2(symbol.height() >= 10, qPrintable(QString::number(symbol.height())));
        QVERIFY(!symbol.contains(QPoint(2, 2)));

        QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(fixture.router->screen(), std::nullopt);
    }

    // The undo toast covers none of the detail column's buttons and keeps its
    // Undo in one place whatever the message, so a second click meant for
    // Undo cannot land on "Mark as done".
    void undoToastStaysClearOfTheDetailColumn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << MainWindow::minimumContentSize;
        QTest::newRow("default") << MainWindow::defaultSize;
        QTest::newRow("large") << QSize(1440, 900);
    }

    void undoToastStaysClearOfTheDetailColumn()
    {
        QFETCH(QSize, size);
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(size);
        QVERIFY(openEditorOn(window, longTitle));
        auto *column = window.findChild<DetailColumn *>();
        QVERIFY(window.state().paneOpen());

        const auto undoAt = [&window](const QString &title) {
            window.undo().show(u"i-1"_s, title);
            window.overlays()->place();
            QApplication::processEvents();
            OverlayHolder *holder = window.overlays()->toastHolder();
            UndoToast *toast = window.overlays()->toast();
            const bool settled = QTest::qWaitFor([holder] { return holder->isVisible() && !holder->isMoving(); }, 2000);
            Q_UNUSED(settled); // a toast that never settles fails the checks on its rect below
            return std::pair(QRect(holder->mapTo(&window, QPoint(0, 0)), holder->size()),
                             QRect(toast->undoButton()->mapTo(&window, QPoint(0, 0)),
                                   toast->undoButton()->size()));
        };
        const auto [shortToast, shortUndo] = undoAt(u"Buy milk"_s);
        const auto [longToast, longUndo] = undoAt(longTitle);
        QVERIFY(!shortToast.isEmpty() && window.overlays()->toastHolder()->isVisible());
        QCOMPARE(longUndo, shortUndo);
        // A message the lane has room for reads whole; at the large size the
        // lane has room for this one.
        const QString title = u"Follow up on the supplier contract with the regional office"_s;
        const QString message = u"Deleted “%1”"_s.arg(title);
        undoAt(title);
        UndoToast *shown = window.overlays()->toast();
        const QWidget *lane = window.findChild<ItemListColumn *>();
        QVERIFY(lane);
        const int needed = QFontMetrics(systemFont(12)).horizontalAdvance(message) + 2 * 14 + 12 +
                           shown->undoButton()->width() + 2 * WindowOverlays::bottomGap;
        if (size == QSize(1440, 900))
            QVERIFY2(needed <= lane->width(), qPrintable(u"%1 in %2"_s.arg(needed).arg(lane->width())));
        if (needed <= lane->width()) {
            QStringList drawn;
            for (const PaintedText &text : recordPainting(*shown).texts)
                drawn << text.text;
            QVERIFY2(drawn.contains(message), qPrintable(drawn.join(u" | ")));
        }
        const QRect detail(column->mapTo(&window, QPoint(0, 0)), column->size());
        for (const QRect &toast : {shortToast, longToast})
            QVERIFY2(!toast.intersects(detail),
                     qPrintable(u"toast %1,%2 %3x%4 over the detail column from x %5"_s.arg(toast.x())
                                    .arg(toast.y()).arg(toast.width()).arg(toast.height()).arg(detail.x())));
    }
};

int main(int argc, char **argv)
{
    orvella::testsupport::prepareEnvironment();
    // The offscreen platform's own screen is smaller than the windows tried.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORVELLA_LARGE_SCREEN);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestLayout test;
    QTest::setMainSourcePath(__FILE__);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_layout.moc"
