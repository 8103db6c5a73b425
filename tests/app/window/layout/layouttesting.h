#pragma once

// What the layout tests of the main window share: the window built over the
// stand-in with realistic content, the screens and popups they sweep, and a
// test main on an offscreen screen larger than the largest window tried.

#include "briefingseeds.h"
#include "toolbartesting.h"
#include "app/account/settingsai.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingszonesheet.h"
#include "app/context/alertdialog.h"
#include "app/window/welcomesheet.h"
#include "app/ai/aipanetab.h"
#include "app/editing/itemdetail.h"
#include "app/editing/reviewpane.h"
#include "app/editing/reviewheader.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/window/splitview.h"
#include "store/undocenter.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "colourfaults.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemrowpainter.h"
#include "app/window/list/listrows.h"
#include "app/window/list/filtermenu.h"
#include "kit/controls/symbolbutton.h"
#include "app/window/maintoolbar.h"
#include "kit/pills/labels.h"
#include "kit/pills/sectionchip.h"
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

namespace orvella::testsupport {

using namespace Qt::StringLiterals;

enum class Screen {
    SignedOut,
    // The list with the detail column closed: the widest the list's columns get.
    ListAlone,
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

inline const std::pair<const char *, QSize> windowSizes[] = {{"minimum", MainWindow::minimumContentSize},
                                                      {"default", MainWindow::defaultSize},
                                                      {"large", QSize(1440, 900)}};
inline const std::pair<const char *, ColorScheme> schemes[] = {{"light", ColorScheme::Light},
                                                        {"dark", ColorScheme::Dark}};

// A "size" column with a row for each of the window sizes tried.
inline void addWindowSizeRows()
{
    QTest::addColumn<QSize>("size");
    for (const auto &[name, size] : windowSizes)
        QTest::newRow(name) << size;
}

inline const QString longTitle =
    u"Send the quarterly numbers to the regional finance team before the board meeting on Thursday"_s;

inline QJsonObject sharedItem(const QString &title)
{
    return {{u"title"_s, title},
            {u"section"_s, u"action"_s},
            {u"channel"_s, u"email"_s},
            {u"priority"_s, u"high"_s},
            {u"links"_s, QJsonArray {}}};
}


} // namespace orvella::testsupport

Q_DECLARE_METATYPE(orvella::testsupport::Screen)
Q_DECLARE_METATYPE(orvella::testsupport::Popup)

namespace orvella::testsupport {

class LayoutTesting
{
protected:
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
        if (!windowSettled(fixture, window))
            return false;
        if (QToolButton *back = column->backButton())
            QTest::mouseClick(back, Qt::LeftButton);
        fixture.store->listView().setSelection(item->id());
        return QTest::qWaitFor([column] { return column->itemDetail() && column->itemDetail()->isVisible(); },
                               patienceMs);
    }

    // An agent's update with every kind of line it can count, a long name
    // and its own summary: the header's longest texts.
    // The agent's mixed update on the AI pane's Updates tab; nothing when its review never shows.
    ReviewPane *showUpdates(MainWindow &window, int rules = 0)
    {
        offerMixedUpdate(rules);
        window.state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        ReviewPane *review = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (review = window.findChild<ReviewPane *>()) && review->isVisible(); }, patienceMs);
        return shown ? review : nullptr;
    }

    // `rules` new rules follow the task lines.
    void offerMixedUpdate(int rules = 0)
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
        for (int i = 0; i < rules; ++i)
            deltas.append(line(
                u"add_rule"_s,
                {{u"rule"_s,
                  QJsonObject {{u"action"_s, u"boost"_s},
                               {u"match"_s, QJsonObject {{u"op"_s, u"all"_s},
                                                         {u"conditions"_s,
                                                          QJsonArray {QJsonObject {{u"field"_s, u"title"_s},
                                                                                   {u"op"_s, u"contains"_s},
                                                                                   {u"value"_s, QJsonArray {u"invoice %1"_s.arg(i)}}}}}}},
                               {u"params"_s, QJsonObject {{u"priority"_s, u"high"_s}}},
                               {u"reason"_s, u"Money matters"_s},
                               {u"origin"_s, QJsonObject {{u"from"_s, u"manual"_s},
                                                          {u"rejection_ids"_s, QJsonArray {}},
                                                          {u"count"_s, 0}}}}}}));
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
    static QStringList paintedRowTexts(const QWidget &widget) { return rowTexts(widget, false); }

    // The due words alone.
    static QStringList paintedDueTexts(const QWidget &widget) { return rowTexts(widget, true); }

    static QStringList rowTexts(const QWidget &widget, bool dueOnly)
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
            texts << style.dueText;
            if (!dueOnly)
                texts << row.item->source.value_or(QString()) << channelLabel(row.item->channel);
        }
        texts.removeAll(QString());
        texts.removeDuplicates();
        return texts;
    }

    static void prepareLayoutRun()
    {
        // Room around the largest window, so being on the screen means something.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.width() > 1440 + 100 && screen.height() > 900 + 100,
                 qPrintable(u"a screen of %1x%2"_s.arg(screen.width()).arg(screen.height())));
        // The program draws its controls' edges through its own style (ThemeBinder).
        if (ControlEdgeStyle::replaces(QApplication::style()))
            QApplication::setStyle(new ControlEdgeStyle);
    }

    void closeWindow()
    {
        settingsHost.reset();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }
};

} // namespace orvella::testsupport

// The offscreen platform's own screen is smaller than the windows tried.
#define ORVELLA_LAYOUT_TEST_MAIN(TestObject)                                      \
    int main(int argc, char **argv)                                               \
    {                                                                             \
        orvella::testsupport::prepareEnvironment();                               \
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORVELLA_LARGE_SCREEN); \
        QApplication app(argc, argv);                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                  \
        TestObject test;                                                          \
        QTest::setMainSourcePath(__FILE__);                                       \
        return QTest::qExec(&test, argc, argv);                                   \
    }
