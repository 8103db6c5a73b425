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

#include "app/account/connectionlist.h"
#include "app/account/connectionlistmodel.h"
#include "app/account/connectionrow.h"
#include "app/account/connectionswindow.h"
#include "app/account/connectiontexts.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/sendtaskpopover.h"
#include "app/editing/draftpane.h"
#include "kit/pickers/duedaterow.h"
#include "kit/theme/helpstyle.h"
#include "layouttesting.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestLayoutScreens : public QObject, protected LayoutTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareLayoutRun(); }
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup() { closeWindow(); }

    void screens_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ColorScheme>("scheme");
        const std::pair<const char *, Screen> screens[] = {
            {"signed-out", Screen::SignedOut}, {"list", Screen::ListAlone},
            {"editor", Screen::ListAndEditor},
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
        case Screen::ListAlone:
            window.state().setPaneOpen(false);
            QTRY_VERIFY(!window.findChild<SplitView *>()->isMoving());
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
        // Let replies, layouts, easing and deferred work settle before looking.
        QVERIFY(windowSettled(fixture, window));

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

    // A device's line beside its bin shows whole at every size: where the
    // row is too narrow for it, it breaks after its first part, and every row
    // shows whole in its list.
    void aConnectionsLineShowsWhole_data() { addWindowSizeRows(); }

    void aConnectionsLineShowsWhole()
    {
        QFETCH(QSize, size);
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        seedRealisticList();
        fixture.signedInStore();
        MainWindow &window = build(size);
        fixture.router->setScreen(PaneScreen::Connections);
        QVERIFY(windowSettled(fixture, window));
        const QFontMetricsF subtitleMetrics(systemFont(11));
        int rows = 0;
        for (ConnectionList *list : window.findChildren<ConnectionList *>()) {
            if (!list->isVisible())
                continue;
            for (int row = 0; row < list->model()->rowCount(); ++row, ++rows) {
                const QModelIndex index = list->model()->index(row, 0);
                const QString subtitle = index.data(ConnectionListModel::SubtitleRole).toString();
                const ConnectionRowGeometry geometry =
                    ConnectionRowGeometry::of(list->visualRect(index), index.data().toString(),
                                              index.data(ConnectionListModel::CurrentRole).toBool(), subtitle);
                QCOMPARE(geometry.subtitleLines.join(ConnectionTexts::subtitleSeparator()), subtitle);
                for (const QString &line : geometry.subtitleLines)
                    QVERIFY2(subtitleMetrics.horizontalAdvance(line) <= geometry.subtitle.width(),
                             qPrintable(u"\u201C%1\u201D in %2 px"_s.arg(line).arg(geometry.subtitle.width())));
                QVERIFY(list->viewport()->rect().contains(list->visualRect(index)));
            }
        }
        QVERIFY(rows > 0);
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
        QVERIFY(windowSettled(fixture, window));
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
};

ORVELLA_LAYOUT_TEST_MAIN(TestLayoutScreens)
#include "tst_layoutscreens.moc"
