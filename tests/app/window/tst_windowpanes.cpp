// The main window as the program builds it: the real side panes in its
// detail column, the editor's "Send to…", the quick-add row and the new-task
// form in step, and the sign-in page while signed out.

#include "toolbartesting.h"
#include "windowactivation.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/peoplepane.h"
#include "app/account/sendtaskpopover.h"
#include "app/account/sharedinboxpane.h"
#include "app/account/tokensetupview.h"
#include "app/ai/aipane.h"
#include "app/ai/briefingpanel.h"
#include "app/ai/fittedscrollarea.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewheader.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulesview.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/filtermenu.h"
#include "kit/controls/symbolbutton.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/searchrow.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/splitview.h"
#include "kit/help/helplabel.h"
#include "kit/help/updateshelpview.h"
#include "kit/marks/aiedgeglow.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "model/updateshelp.h"
#include "pooledthreads.h"
#include "testenvironment.h"
#include "shownmainwindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(orvella::ColorScheme)

namespace {

// Every paint a window's widgets receive, in the window's coordinates.
class WindowPaints : public QObject
{
public:
    explicit WindowPaints(QWidget &window)
        : m_window(&window)
    {
        qApp->installEventFilter(this);
    }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && m_window && m_window->isAncestorOf(widget)) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint()));
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// The repaints of a window that painted a part of it: each repaint is one
// update request to the window, painting every widget that asked.
class RepaintPasses : public QObject
{
public:
    RepaintPasses(QWidget &window, QWidget &part)
        : m_window(&window)
        , m_part(&part)
    {
        qApp->installEventFilter(this);
    }
    int painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            m_counted = false;
        } else if (event->type() == QEvent::Paint && !m_counted) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && m_part && (widget == m_part || m_part->isAncestorOf(widget))) {
                m_counted = true;
                ++m_painted;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_part;
    int m_painted = 0;
    bool m_counted = false;
};

// The timers of the whole process that fire while it watches, each with how
// often it fired; a timer set to wake the program under a second apart and
// firing again is one that keeps the program awake. It watches for as many
// beats of its own clock, a timer of a quarter second, as the test waits
// for: on a busy machine every timer comes late alike, its clock too.
class TimerFirings : public QObject
{
public:
    TimerFirings()
    {
        qApp->installEventFilter(this);
        m_clock.start(250);
    }

    struct Timer
    {
        QString owner;
        int firings = 0;
        int interval = 0;
    };
    QHash<std::pair<QObject *, int>, Timer> timers;
    int beats = 0;

    void startAgain()
    {
        timers.clear();
        beats = 0;
    }

    QStringList keepingAwake() const
    {
        QStringList found;
        for (const Timer &timer : timers)
            // Qt's Wayland window watches for the compositor's answer to each
            // frame it paints: it runs only while something else has the
            // window painting, and that one is counted.
            if (timer.firings > 1 && timer.interval < 1000 && !timer.owner.startsWith(u"QtWaylandClient::"_s))
                found << u"%1 every %2 ms, %3 times"_s.arg(timer.owner).arg(timer.interval).arg(timer.firings);
        return found;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        if (watched == &m_clock) {
            ++beats;
            return false;
        }
        const int id = static_cast<QTimerEvent *>(event)->timerId();
        Timer &timer = timers[{watched, id}];
        ++timer.firings;
        if (timer.owner.isEmpty()) {
            const QObject *named = watched;
            while (named->parent() && named->objectName().isEmpty())
                named = named->parent();
            timer.owner = QString::fromLatin1(watched->metaObject()->className()) + u" in "_s +
                          QString::fromLatin1(named->metaObject()->className()) + u' ' + named->objectName();
        }
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(watched->thread()))
            for (const QAbstractEventDispatcher::TimerInfo &info : dispatcher->registeredTimers(watched))
                if (info.timerId == id)
                    timer.interval = info.interval;
        return false;
    }

private:
    QTimer m_clock;
};

// Whatever the last action set off, a layout put off for later included
// (Qt's own waits a tenth of a second), is over before a timer set for
// longer after it fires.
bool settle()
{
    bool settled = false;
    QTimer::singleShot(300, [&settled] { settled = true; });
    return QTest::qWaitFor([&settled] { return settled; }, patienceMs);
}

// The timers `object` has running, by their ids.
QSet<int> runningTimers(QObject &object)
{
    QSet<int> ids;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(object.thread()))
        for (const QAbstractEventDispatcher::TimerInfo &info : dispatcher->registeredTimers(&object))
            ids << info.timerId;
    return ids;
}

} // namespace

class TestWindowPanes : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build()
    {
        showMainWindow(fixture, snapshot, built);
        return *built;
    }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }
    SendTaskPopover *openPopover() const
    {
        if (auto *inside = built->findChild<SendTaskPopover *>())
            return inside;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *popover = qobject_cast<SendTaskPopover *>(top); popover && popover->isVisible())
                return popover;
        }
        return nullptr;
    }
    static QMenu *openMenu()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
                return menu;
        return nullptr;
    }
    QuickAddRow &quickAdd() { return *built->findChild<ItemListColumn *>()->quickAddRow(); }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        // The window first: the snapshot it reads goes after it.
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void sidePanes_data()
    {
        QTest::addColumn<PaneScreen>("screen");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<ColorScheme>("scheme");
        const std::pair<const char *, ColorScheme> schemes[] = {{"light", ColorScheme::Light},
                                                                {"dark", ColorScheme::Dark}};
        for (const auto &[name, scheme] : schemes) {
            QTest::addRow("rules, %s", name)
                << PaneScreen::Rules << QString::fromLatin1(RulesView::staticMetaObject.className())
                << scheme;
            QTest::addRow("people, %s", name)
                << PaneScreen::People << QString::fromLatin1(PeoplePane::staticMetaObject.className())
                << scheme;
            QTest::addRow("connections, %s", name)
                << PaneScreen::Connections
                << QString::fromLatin1(ConnectionsWindow::staticMetaObject.className()) << scheme;
            QTest::addRow("AI, %s", name)
                << PaneScreen::AI << QString::fromLatin1(AIPane::staticMetaObject.className()) << scheme;
        }
    }

    void sidePanes()
    {
        QFETCH(PaneScreen, screen);
        QFETCH(QString, pane);
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.service->list().seedDemo();
        fixture.signedInStore();
        build();
        fixture.router->setScreen(screen);
        QVERIFY(built->state().paneOpen());
        QCOMPARE(column().kind(), PaneContent::Kind::Screen);
        QVERIFY(column().pane());
        QCOMPARE(QString::fromLatin1(column().pane()->metaObject()->className()), pane);
        QVERIFY(!column().pane()->findChild<QWidget *>(u"placeholderPane"_s));
        // The pane draws in the window's scheme.
        QCOMPARE(paletteOf(*column().pane()).surface, Palette::of(scheme).surface);
        keepPicture(built->grab().toImage(),
                    u"window-"_s + pane.section(u"::"_s, -1).toLower() +
                        (scheme == ColorScheme::Dark ? u"-dark"_s : u"-light"_s));
    }

    // A pane is built once for each opening: a new list arriving while it is
    // open (a refresh bringing a change made elsewhere) is shown in the pane
    // there, not by building it again.
    void aPaneIsBuiltOncePerOpening_data()
    {
        QTest::addColumn<PaneScreen>("screen");
        QTest::newRow("rules") << PaneScreen::Rules;
        QTest::newRow("people") << PaneScreen::People;
        QTest::newRow("connections") << PaneScreen::Connections;
        QTest::newRow("AI") << PaneScreen::AI;
    }

    void aPaneIsBuiltOncePerOpening()
    {
        QFETCH(PaneScreen, screen);
        Store &store = fixture.signedInStore();
        build();
        fixture.router->setScreen(screen);
        const QPointer<QWidget> opened = column().pane();
        QVERIFY(opened);
        const qsizetype itemsBefore = store.document().items.size();
        fixture.service->list().seedItem({{u"title"_s, u"Made on the phone"_s}});
        fixture.service->list().bump();
        finish(store.refresh());
        QCOMPARE(store.document().items.size(), itemsBefore + 1);
        QVERIFY(opened);
        QCOMPARE(column().pane(), opened.data());
    }

    // The AI pane's briefing is built once as the pane opens, with the
    // history, the briefed tasks and the rest it gets from the window, and
    // once more when the read's answer comes.
    void theBriefingPageIsBuiltOncePerOpening()
    {
        fixture.service->list().seedDemo();
        fixture.signedInStore();
        build();
        built->state().setAiTab(AIPaneTab::Briefing);
        for (int opening = 0; opening < 2; ++opening) {
            fixture.router->setScreen(PaneScreen::AI);
            QVERIFY(column().pane());
            const QPointer<BriefingPanel> panel = column().pane()->findChild<BriefingPanel *>();
            QVERIFY(panel);
            QCOMPARE(panel->latestPagesBuilt(), 1);
            QVERIFY(panel->isLoading());
            QTRY_VERIFY(panel && !panel->isLoading());
            QCOMPARE(panel->latestPagesBuilt(), 2);
            // The parts came with it: its history opens.
            panel->showHistory();
            QCOMPARE(panel->mode(), BriefingPanel::Mode::History);
            fixture.router->setScreen(std::nullopt);
            QTRY_VERIFY(!panel);
        }
    }

    // Opening Connections lays each paragraph of the pane out once for each
    // width it shows at, however often its layouts ask for its height.
    void connectionsLaysEachParagraphOutOncePerWidth()
    {
        fixture.signedInStore();
        build();
        for (int opening = 0; opening < 2; ++opening) {
            fixture.router->setScreen(PaneScreen::Connections);
            auto *pane = qobject_cast<ConnectionsWindow *>(column().pane());
            QVERIFY(pane);
            QSignalSpy loaded(pane, &ConnectionsWindow::reloadEnded);
            QTRY_VERIFY(loaded.count() > 0);
            QVERIFY(settle());
            // The pane settles through a few widths, and the counts of its
            // lists and the prompts come in; the old pane made 449 layouts
            // of its 18 paragraphs, each asked the same width again and
            // again, and first at one it never took.
            const QList<HelpLabel *> labels = pane->findChildren<HelpLabel *>();
            QVERIFY(labels.size() > 5);
            int measured = 0;
            for (const HelpLabel *label : labels)
                measured += label->measurements();
            QVERIFY2(measured <= 6 * labels.size(),
                     qPrintable(u"%1 layouts of %2 paragraphs"_s.arg(measured).arg(labels.size())));
            // A height asked again at a width is the one laid out before.
            HelpLabel *paragraph = labels.last();
            const int before = paragraph->measurements();
            const int height = paragraph->heightForWidth(paragraph->width());
            QCOMPARE(paragraph->heightForWidth(paragraph->width()), height);
            QVERIFY(paragraph->measurements() <= before + 1);
            QCOMPARE(height, paragraph->height());
            fixture.router->setScreen(std::nullopt);
            QTRY_VERIFY(!column().pane());
        }
    }

    // Connections opened from the AI pane's set-up steps scroll to the
    // prompts, and Back returns to the steps.
    void connectionsFromTheSetupSteps()
    {
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::AI);
        fixture.router->setAiSetupOpen(true);
        column().openFromSetup(McpSetupHelp::Destination::Prompts);
        QCOMPARE(fixture.router->connectionsAnchor(), std::optional(u"prompts"_s));
        QVERIFY(qobject_cast<ConnectionsWindow *>(column().pane()));
        column().back();
        QVERIFY(qobject_cast<AIPane *>(column().pane()));
    }

    // An agent's update opens the AI pane on its Updates tab, where the
    // shared inbox and the review of the update sit; the tab the user picks
    // is the window's to keep.
    void updatesTabHostsTheInboxAndTheReview()
    {
        fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QCOMPARE(pane->tab(), AIPaneTab::Updates);
        QTRY_VERIFY(pane->findChild<ReviewPane *>());
        QCOMPARE(pane->findChild<ReviewPane *>()->proposal().deltas.size(), 2);
        QVERIFY(pane->findChild<SharedInboxPane *>());

        Q_EMIT pane->tabPicked(AIPaneTab::Tune);
        QCOMPARE(built->state().aiTab(), AIPaneTab::Tune);
        QCOMPARE(pane->tab(), AIPaneTab::Tune);
        built->state().setAiTab(AIPaneTab::Credits);
        QCOMPARE(pane->tab(), AIPaneTab::Credits);
    }

    // Tasks people sent wait above the empty panel; with no review to share
    // the tab with, they show whole while the window has room, and at the
    // smallest window they scroll without cutting the panel's buttons off.
    // The panel keeps its buttons and says nothing of an empty tab.
    void waitingTasksShowWholeAboveTheEmptyPanel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("minimum") << MainWindow::minimumContentSize;
        QTest::addRow("default") << MainWindow::defaultSize;
        QTest::addRow("large") << QSize(1440, 900);
    }

    void waitingTasksShowWholeAboveTheEmptyPanel()
    {
        QFETCH(QSize, size);
        StandInPeople &people = fixture.service->people();
        const QString now = fixture.service->list().now();
        const auto shared = [](const QString &title) {
            return QJsonObject {{u"title"_s, title}, {u"section"_s, u"action"_s}, {u"channel"_s, u"email"_s},
                                {u"priority"_s, u"high"_s}, {u"links"_s, QJsonArray {}}};
        };
        people.seedIncoming(u"Sam"_s, shared(u"Book the room for the offsite planning day"_s), now);
        people.seedIncoming(u"Ada"_s, shared(u"Water the plants"_s), now);
        fixture.signedInStore();
        showMainWindow(fixture, snapshot, built, size);
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QVERIFY(pane);
        QTRY_VERIFY(pane->updatesBody() && pane->updatesBody()->objectName() == u"empty"_s);
        auto *area = pane->findChild<QScrollArea *>(u"inboxArea"_s);
        QVERIFY(area);
        auto *inbox = pane->findChild<SharedInboxPane *>();
        QVERIFY(inbox);
        QTRY_VERIFY(inbox->inbox() && inbox->inbox()->incoming.size() == 2);
        // The inbox's new height reaches the column some layout passes later.
        QVERIFY(windowSettled(fixture, *built));

        QWidget *body = pane->updatesBody();
        for (QLabel *label : pane->findChildren<QLabel *>())
            QVERIFY2(!label->isVisible() ||
                         (label->text() != UpdatesHelp::emptyTitle && label->text() != UpdatesHelp::emptyBody),
                     qPrintable(label->text()));
        const QRect panel = body->rect().translated(body->mapTo(pane, QPoint()));
        for (QPushButton *button : pane->updatesBody()->findChildren<QPushButton *>()) {
            const QRect shown(button->mapTo(pane, QPoint()), button->size());
            QVERIFY2(button->isVisible() && pane->rect().contains(shown) && panel.contains(shown),
                     qPrintable(button->text()));
        }
        const int needed = area->widget()->heightForWidth(area->viewport()->width());
        if (size == MainWindow::minimumContentSize) {
            QVERIFY2(area->height() >= FittedScrollArea::floorHeight,
                     qPrintable(QString::number(area->height())));
        } else {
            // Both cards whole: nothing of the inbox is scrolled out of sight.
            QCOMPARE(area->verticalScrollBar()->maximum(), 0);
            QVERIFY2(area->viewport()->height() >= needed,
                     qPrintable(u"%1 of %2 px"_s.arg(area->viewport()->height()).arg(needed)));
        }
    }

    // With the review of an update open and nothing happening, the only
    // thing that moves is its glow, and only along its edge; it rests while
    // it is off screen (another tab, the column closed, the window
    // minimised) and breathes again when it returns.
    void theReviewGlowIsTheOnlyMotionAndOnlyOnScreen()
    {
        // Motion as most desktops have it; the fixture holds it still.
        fixture.appearance.setReduceMotion(false);
        fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>());
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QVERIFY(pane);
        QPointer<AIEdgeGlow> glow = pane->findChild<ReviewPane *>()->glow();
        QVERIFY(glow);
        QTRY_VERIFY(glow->isVisible() && glow->isBreathing());
        QVERIFY(!fixture.motion->isTicking());

        QTest::qWait(300);
        {
            WindowPaints paints(*built);
            // Each frame is drawn on the GUI thread alone, over the review
            // under the band as it was last painted: nothing of the window is
            // painted for it, and no row laid out.
            const PooledThreadWakeups pooled;
            const SuggestionRowDelegate &rows = *pane->findChild<ReviewPane *>()->rowDelegate();
            const int laidOut = rows.layoutsMade();
            const int framesBefore = glow->framesOverKeptBackdrop();
            QTest::qWait(1500);
            const QRegion band = glow->glowRegion().translated(glow->mapTo(built, QPoint()));
            QVERIFY(glow->framesOverKeptBackdrop() > framesBefore);
            QCOMPARE(paints.paints, 0);
            QCOMPARE(pooled.count(), 0);
            QCOMPARE(rows.layoutsMade(), laidOut);
            const QRect outside = paints.painted.subtracted(band).boundingRect();
            QVERIFY2(outside.isEmpty(), qPrintable(u"painted outside the glow's band: %1,%2 %3x%4"_s.arg(outside.x())
                                                       .arg(outside.y()).arg(outside.width()).arg(outside.height())));
        }

        // Each visit to the tab builds its review afresh.
        built->state().setAiTab(AIPaneTab::Tune);
        QTRY_VERIFY(!glow || !glow->isBreathing());
        built->state().setAiTab(AIPaneTab::Updates);
        QTRY_VERIFY(pane->findChild<ReviewPane *>() && pane->findChild<ReviewPane *>()->glow() != glow);
        glow = pane->findChild<ReviewPane *>()->glow();
        QTRY_VERIFY(glow->isBreathing());
        // Its glow is the one drawn for the first visit, kept: same size, same scheme.
        (void)glow->grab();
        QCOMPARE(glow->renderCount(), 0);

        built->state().setPaneOpen(false);
        QTRY_VERIFY(!glow->isBreathing());
        {
            QTest::qWait(400);
            WindowPaints paints(*built);
            QTest::qWait(1000);
            QCOMPARE(paints.paints, 0);
        }
        built->state().setPaneOpen(true);
        QTRY_VERIFY(glow->isBreathing());

        built->showMinimized();
        QTRY_VERIFY(!glow->isBreathing());
        built->showNormal();
        QTRY_VERIFY(glow->isBreathing());
    }

    // A row clicked is painted once, as it is chosen. The list brings the
    // row pressed into view once no double click can come any more; a row
    // wholly in view stays where it is and is not painted again for it, and
    // one cut off by the list's edge is still scrolled into view.
    void aClickedRowIsPaintedOnce_data()
    {
        QTest::addColumn<bool>("cutOff");
        QTest::newRow("in view") << false;
        QTest::newRow("cut off at the bottom") << true;
    }

    void aClickedRowIsPaintedOnce()
    {
        QFETCH(bool, cutOff);
        for (int made = 1; made <= 30; ++made)
            fixture.service->list().seedItem({{u"title"_s, u"Errand %1"_s.arg(made)}});
        fixture.signedInStore();
        build();
        ItemListView &rows = *built->findChild<ItemListColumn *>()->listView();
        QVERIFY(windowSettled(fixture, *built));
        const QRect inView = rows.viewport()->rect();
        QModelIndex chosen;
        for (int row = 0; row < rows.model()->rowCount() && !chosen.isValid(); ++row) {
            const QModelIndex index = rows.model()->index(row, 0);
            const QRect place = rows.visualRect(index);
            const bool whole = inView.contains(place);
            const bool wanted = cutOff ? !whole && inView.intersects(place) : whole;
            if (wanted && index != rows.currentIndex() && rows.model()->flags(index).testFlag(Qt::ItemIsSelectable))
                chosen = index;
        }
        QVERIFY(chosen.isValid());
        const QRect place = rows.visualRect(chosen);
        const int scrolledTo = rows.verticalScrollBar()->value();

        RepaintPasses passes(*built, *rows.viewport());
        const QSet<int> runningBefore = runningTimers(rows);
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, QPoint(place.center().x(), place.top() + 2));
        const QSet<int> startedByClick = runningTimers(rows) - runningBefore;
        QTRY_VERIFY(rows.currentIndex() == chosen && column().itemDetail() && column().itemDetail()->isVisible());
        QTRY_VERIFY((runningTimers(rows) & startedByClick).isEmpty());
        QVERIFY(settle());
        QVERIFY(inView.contains(rows.visualRect(chosen)));
        if (!cutOff) {
            QCOMPARE(rows.verticalScrollBar()->value(), scrolledTo);
            QVERIFY2(passes.painted() == 1, qPrintable(u"the list repainted %1 times"_s.arg(passes.painted())));
        }
    }

    // The review opened again from the toolbar is drawn whole in one repaint
    // of the window: its lines are laid out before they are first drawn, not
    // by that paint, which then had the window drawn again.
    void openingTheReviewRepaintsTheWindowOnce()
    {
        // The demo's update, whose lines' notes wrap.
        fixture.service->list().seedDemo();
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>());
        QTest::mouseClick(column().backButton(), Qt::LeftButton);
        QTRY_VERIFY(!column().pane());
        QVERIFY(settle());

        RepaintPasses passes(*built, column());
        QTest::mouseClick(built->findChild<QToolButton *>(u"aiAssistant"_s), Qt::LeftButton);
        QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>() && passes.painted() > 0);
        QVERIFY(settle());
        QVERIFY2(passes.painted() == 1, qPrintable(u"the column repainted %1 times"_s.arg(passes.painted())));
    }

    // The review's help is made when it is first asked for, not with every
    // review opened: until then it is no page of the pane to lay out.
    void theReviewMakesItsHelpWhenAskedFor()
    {
        fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>());
        ReviewPane *review = column().pane()->findChild<ReviewPane *>();
        QVERIFY(settle());
        QVERIFY(!review->findChild<UpdatesHelpView *>());

        QTest::mouseClick(review->header()->helpButton(), Qt::LeftButton);
        QVERIFY(review->isHelping());
        const QPointer<UpdatesHelpView> help = review->findChild<UpdatesHelpView *>();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        QVERIFY(!review->list()->isVisible());
        auto *back = review->findChild<QToolButton *>(u"backToUpdates"_s);
        QVERIFY(back);
        // Coloured as the pane's other links.
        QCOMPARE(back->palette().color(QPalette::ButtonText), paletteOf(*review).accent);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!review->isHelping());
        QTRY_VERIFY(review->list()->isVisible());
        QVERIFY(!help->isVisible());

        // Asked for again, it is the page made the first time.
        QTest::mouseClick(review->header()->helpButton(), Qt::LeftButton);
        QTRY_VERIFY(help && help->isVisible());
        QCOMPARE(review->findChildren<UpdatesHelpView *>().size(), 1);
    }

    // With a side pane open and nothing happening, no timer keeps waking the
    // program; the review's glow is the one thing that does, while it shows.
    void nothingKeepsTheProgramAwakeWithAPaneOpen_data()
    {
        QTest::addColumn<std::optional<PaneScreen>>("screen");
        QTest::addColumn<bool>("review");
        QTest::newRow("list alone") << std::optional<PaneScreen>() << false;
        QTest::newRow("rules") << std::optional(PaneScreen::Rules) << false;
        QTest::newRow("people") << std::optional(PaneScreen::People) << false;
        QTest::newRow("connections") << std::optional(PaneScreen::Connections) << false;
        QTest::newRow("AI") << std::optional(PaneScreen::AI) << false;
        QTest::newRow("review") << std::optional(PaneScreen::AI) << true;
    }

    void nothingKeepsTheProgramAwakeWithAPaneOpen()
    {
        QFETCH(std::optional<PaneScreen>, screen);
        QFETCH(bool, review);
        fixture.appearance.setReduceMotion(false);
        for (int i = 0; i < 40; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Item %1"_s.arg(i)}});
        fixture.signedInStore();
        build();
        if (review)
            fixture.offerUpdate(2, u"Helper"_s);
        if (screen)
            fixture.router->setScreen(*screen);
        QTRY_VERIFY(!screen || column().pane());
        if (review)
            QTRY_VERIFY(column().pane()->findChild<ReviewPane *>() &&
                        column().pane()->findChild<ReviewPane *>()->glow()->isBreathing());
        // What the opening left to do (the column's motion, answers coming
        // in) is over before the watch: two beats, then six watched.
        const auto watchAfterSettling = [this](TimerFirings &firings) {
            QTRY_VERIFY(!built->findChild<SplitView *>()->isMoving());
            QTRY_VERIFY(firings.beats >= 2);
            firings.startAgain();
            QTRY_VERIFY(firings.beats >= 6);
        };
        {
            TimerFirings firings;
            watchAfterSettling(firings);
            const QStringList awake = firings.keepingAwake();
            QVERIFY2(awake.size() == (review ? 1 : 0), qPrintable(awake.join(u"; "_s)));
        }
        if (!review)
            return;
        // Closed, the review's glow rests too.
        built->state().setPaneOpen(false);
        TimerFirings firings;
        watchAfterSettling(firings);
        QVERIFY2(firings.keepingAwake().isEmpty(), qPrintable(firings.keepingAwake().join(u"; "_s)));
    }

    // The editor's due day opens the program's month grid in either scheme:
    // weekends like any other day (no stock red), arrows that read on their bar.
    void theEditorsCalendarReads_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    void theEditorsCalendarReads()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.service->list().seedItem(
            {{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Renew the parking permit"_s)->id());
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->isVisible());
        auto *picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QTRY_VERIFY(picker && picker->isVisible());
        // Opened as the user opens it: a click on the arrow.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        QApplication::processEvents();
        const QImage grab = calendar->grab().toImage();

        auto *grid = calendar->findChild<QTableView *>();
        QVERIFY(grid);
        const QRect gridArea(grid->mapTo(calendar, QPoint(0, 0)), grid->size());
        for (int y = gridArea.top(); y <= gridArea.bottom(); ++y)
            for (int x = gridArea.left(); x <= gridArea.right(); ++x) {
                const QColor pixel = grab.pixelColor(x, y).toHsv();
                const bool red = pixel.hsvSaturationF() > 0.4f && pixel.valueF() > 0.3f &&
                    (pixel.hsvHue() < 20 || pixel.hsvHue() > 340);
                QVERIFY2(!red, qPrintable(u"%1 at %2,%3"_s.arg(pixel.name()).arg(x).arg(y)));
            }
        for (const char *name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
            auto *arrow = calendar->findChild<QToolButton *>(QString::fromLatin1(name));
            QVERIFY(arrow && arrow->isVisible());
            const QRect area(arrow->mapTo(calendar, QPoint(0, 0)), arrow->size());
            const QColor ground = grab.pixelColor(area.left() + 1, area.top() + 1);
            qreal best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    best = std::max(best, contrastRatio(grab.pixelColor(x, y), ground));
            QVERIFY2(best >= 3.0, qPrintable(u"%1: %2:1 on %3"_s.arg(QString::fromLatin1(name))
                                                 .arg(best)
                                                 .arg(ground.name())));
        }
        calendar->window()->close();
    }

    // Tune's column scrolls once its terms outgrow the pane: every part of it
    // narrows to the room beside the scroll bar instead of running under it.
    void tuneFitsBesideItsScrollBar_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("minimum") << MainWindow::minimumContentSize;
        QTest::addRow("default") << MainWindow::defaultSize;
    }

    void tuneFitsBesideItsScrollBar()
    {
        QFETCH(QSize, size);
        fixture.service->list().setFocus({u"budget"_s, u"hiring"_s, u"Alexandra"_s, u"the offsite"_s,
                                          u"quarterly numbers"_s, u"Greer"_s, u"legal"_s, u"the board"_s});
        fixture.signedInStore();
        showMainWindow(fixture, snapshot, built, size);
        built->state().setAiTab(AIPaneTab::Tune);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QVERIFY(pane);
        QLabel *counter = nullptr;
        QTRY_VERIFY([&] {
            for (QLabel *label : pane->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == u"8/10"_s)
                    counter = label;
            return counter != nullptr;
        }());
        QVERIFY(windowSettled(fixture, *built));
        QScrollArea *area = nullptr;
        for (auto *candidate : pane->findChildren<QScrollArea *>())
            if (candidate->isVisible() && candidate->widget() && candidate->widget()->isAncestorOf(counter))
                area = candidate;
        QVERIFY(area);
        QVERIFY2(area->verticalScrollBar()->isVisible(), "eight terms should make the column scroll");
        QVERIFY2(area->widget()->width() <= area->viewport()->width(),
                 qPrintable(u"%1 px of content in %2 px"_s.arg(area->widget()->width())
                                .arg(area->viewport()->width())));
        const QRect counterShown(counter->mapTo(area->viewport(), QPoint()), counter->size());
        QVERIFY(area->viewport()->rect().contains(counterShown.topRight()));
    }

    void editorSendsThroughThePopover()
    {
        Store &store = fixture.signedInStore();
        build();
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        store.listView().setSelection(milk.id());
        QTRY_VERIFY(column().itemDetail());
        Q_EMIT column().itemDetail()->sendRequested(milk);
        QTRY_VERIFY(openPopover());
        SendTaskPopover *popover = openPopover();
        QVERIFY(popover->isVisible());
        popover->close();
    }

    // The blank form starts from the row as typed, whether opened from the
    // row or the toolbar; the form's add empties the row's title and resets
    // its priority, and leaves its section alone; a cancel leaves the row be.
    void quickAddRowAndTheForm()
    {
        fixture.signedInStore();
        build();
        built->state().setPaneOpen(false);
        QuickAddRow &row = quickAdd();
        row.titleField()->setText(u"Call the bank"_s);
        row.setPriority(Priority::High);
        row.sectionPicker()->setCurrentIndex(row.sectionPicker()->count() - 1);
        const Section section = row.section();

        Q_EMIT row.fullFormRequested(QuickAddSeed {row.titleField()->text(), row.priority()});
        QVERIFY(built->state().paneOpen());
        QVERIFY(column().draftPane());
        QCOMPARE(column().draftPane()->values().title, u"Call the bank"_s);
        QCOMPARE(column().draftPane()->values().priority, Priority::High);

        column().draftPane()->cancel();
        QVERIFY(!built->state().draftOpen());
        QCOMPARE(row.titleField()->text(), u"Call the bank"_s);

        // The toolbar's New Task reads the row as it stands now.
        row.titleField()->setText(u"Call the bank today"_s);
        built->toolbar()->newTask();
        QVERIFY(column().draftPane());
        QCOMPARE(column().draftPane()->values().title, u"Call the bank today"_s);
        column().draftPane()->add();
        QTRY_VERIFY(!built->state().draftOpen());
        QTRY_VERIFY(itemNamed(*fixture.store, u"Call the bank today"_s).has_value());
        QCOMPARE(row.titleField()->text(), QString());
        QCOMPARE(row.priority(), Priority::Medium);
        QCOMPARE(row.section(), section);
    }

    // Where the keyboard goes when the control that had it in the detail
    // column goes away. Left to Qt it moves on to the next control in the
    // chain: the list's "Today" filter, or the editor's Delete.
    void keyboardAfterSaveRevertCancelAndAdd()
    {
        Store &store = fixture.signedInStore();
        build();
        QVERIFY(becameActive(built));
        QWidget *list = built->findChild<ItemListColumn *>()->listView();
        QLineEdit *quickAddTitle = quickAdd().titleField();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        ItemDetail *editor = column().itemDetail();
        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        for (const char *button : {"save", "revert"}) {
            title->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(title, u"!"_s);
            auto *pressed = editor->findChild<QPushButton *>(QString::fromLatin1(button));
            QTRY_VERIFY(pressed->isVisible());
            pressed->setFocus(Qt::TabFocusReason);
            QCOMPARE(built->focusWidget(), pressed);
            QTest::keyClick(pressed, Qt::Key_Space);
            QTRY_VERIFY(!pressed->isVisible());
            QVERIFY2(built->focusWidget() == list, button);
        }
        // Saved once; the second edit was reverted. The caret waits at the
        // title's end, where typing extends it.
        QTRY_COMPARE(store.item(store.listView().selection())->title, u"Buy milk!"_s);

        // The form: Cancel returns to the list, Add to the quick-add title.
        for (const char *button : {"cancel", "add"}) {
            quickAddTitle->setText(u"Call the bank"_s);
            built->toolbar()->newTask();
            QVERIFY(column().draftPane());
            // The form puts the keyboard in its title once shown.
            QTRY_COMPARE(built->focusWidget(), column().draftPane()->findChild<PlainTextField *>(u"title"_s));
            auto *pressed = column().draftPane()->findChild<QPushButton *>(QString::fromLatin1(button));
            pressed->setFocus(Qt::TabFocusReason);
            QCOMPARE(built->focusWidget(), pressed);
            QTest::keyClick(pressed, Qt::Key_Space);
            QTRY_VERIFY(!built->state().draftOpen());
            QTRY_VERIFY2(built->focusWidget() == (qstrcmp(button, "add") == 0 ? quickAddTitle : list), button);
        }
        QTRY_VERIFY(itemNamed(store, u"Call the bank"_s).has_value());
    }

    // A menu, the month grid and the Send to popover close when the window
    // under them is moved or resized, as the desktop's menus do; a popup
    // opened afterwards stays, and another window's move leaves it alone.
    void popupsCloseWhenTheirWindowMoves_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("resized");
        for (const char *popup : {"row menu", "submenu", "month grid", "Send to"}) {
            QTest::addRow("%s, window moved", popup) << QString::fromLatin1(popup) << false;
            QTest::addRow("%s, window resized", popup) << QString::fromLatin1(popup) << true;
        }
    }

    void popupsCloseWhenTheirWindowMoves()
    {
        QFETCH(QString, popup);
        QFETCH(bool, resized);
        fixture.service->list().seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build();
        QVERIFY(becameActive(built));
        const Item permit = *itemNamed(store, u"Renew the parking permit"_s);
        store.listView().setSelection(permit.id());
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->isVisible());
        QAbstractItemView *list = built->findChild<ItemListColumn *>()->listView();
        const auto open = [&]() -> QWidget * {
            if (popup == u"month grid") {
                auto *picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
                if (!picker || !QTest::qWaitFor([picker] { return picker->isVisible(); }, patienceMs))
                    return nullptr;
                QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
                QCalendarWidget *calendar = picker->calendarWidget();
                return calendar && QTest::qWaitFor([calendar] { return calendar->isVisible(); }, patienceMs)
                    ? calendar->window()
                    : nullptr;
            }
            if (popup == u"Send to") {
                Q_EMIT column().itemDetail()->sendRequested(permit);
                const auto shownPopover = [this] {
                    SendTaskPopover *popover = openPopover();
                    return popover && popover->isVisible() ? popover : nullptr;
                };
                return QTest::qWaitFor([&] { return shownPopover() != nullptr; }, patienceMs) ? shownPopover()
                                                                                              : nullptr;
            }
            if (popup == u"submenu") {
                // The filter menu's Priority, opened from its button.
                FilterMenu *filters = built->findChild<ItemListColumn *>()->searchRow()->filterMenu();
                QTest::mouseClick(filters->button(), Qt::LeftButton);
                QMenu *menu = filters->menu();
                if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, patienceMs))
                    return nullptr;
                QAction *priority = menu->actions().constFirst();
                for (QAction *entry : menu->actions())
                    if (entry->menu()) {
                        priority = entry;
                        break;
                    }
                menu->setActiveAction(priority);
                QTest::keyClick(menu, Qt::Key_Right);
                QMenu *sub = priority->menu();
                return sub && QTest::qWaitFor([sub] { return sub->isVisible(); }, patienceMs) ? sub : nullptr;
            }
            list->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([list] { return list->currentIndex().isValid(); }, patienceMs))
                return nullptr;
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = nullptr;
            if (!QTest::qWaitFor([&] { return (menu = openMenu()) != nullptr; }, patienceMs))
                return nullptr;
            return menu;
        };
        const auto change = [&](QWidget &window) {
            if (resized)
                window.resize(window.size() + QSize(40, 30));
            else
                window.move(window.pos() + QPoint(40, 30));
        };

        // Another window of the program moving leaves the popup where it is.
        QWidget other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(becameActive(built));
        QPointer<QWidget> shown = open();
        QVERIFY(shown);
        change(other);
        QApplication::processEvents();
        QVERIFY(shown && shown->isVisible());

        change(*built);
        // The submenu and the menu that opened it both.
        QTRY_VERIFY(!shown || !shown->isVisible());
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
        // Opened again where the window is now, it stays.
        QPointer<QWidget> again = open();
        QVERIFY(again);
        QApplication::processEvents();
        QVERIFY(again && again->isVisible());
        while (QWidget *left = QApplication::activePopupWidget())
            left->close();
    }

    // Shift+F10 on the list opens the menu of the row the keyboard is on.
    void shiftF10OpensTheCurrentRowsMenu()
    {
        Store &store = fixture.signedInStore();
        build();
        QVERIFY(becameActive(built));
        QAbstractItemView *list = built->findChild<ItemListColumn *>()->listView();
        list->setFocus(Qt::TabFocusReason);
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        store.listView().setSelection(milk.id());
        QTRY_VERIFY(list->currentIndex().isValid());
        QCOMPARE(list->currentIndex().data(Qt::DisplayRole).toString().contains(u"Buy milk"_s), true);
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QVERIFY(!menu->actions().isEmpty());
        QCOMPARE(menu->actions().last()->text(), u"Delete"_s);
        menu->close();
    }

    // A screen reader hears what a row draws besides its title.
    void rowsSayTheirStateAloud()
    {
        Store &store = fixture.signedInStore();
        build();
        Item milk = *itemNamed(store, u"Buy milk"_s);
        finish(store.setFlagged(milk, true));
        QAbstractItemView *list = built->findChild<ItemListColumn *>()->listView();
        QModelIndex row;
        QTRY_VERIFY([&] {
            for (int i = 0; i < list->model()->rowCount(); ++i) {
                const QModelIndex at = list->model()->index(i, 0);
                if (at.data(Qt::DisplayRole).toString() == u"Buy milk"_s)
                    row = at;
            }
            return row.isValid() && row.data(Qt::AccessibleTextRole).toString().contains(u"flagged"_s);
        }());
        milk = *itemNamed(store, u"Buy milk"_s);
        const QString spoken = row.data(Qt::AccessibleTextRole).toString();
        QVERIFY2(spoken.startsWith(u"Buy milk, "_s), qPrintable(spoken));
        QVERIFY2(spoken.contains(milk.status == ItemStatus::Done ? u", done"_s : u", open"_s), qPrintable(spoken));
        QVERIFY2(spoken.contains(u" priority"_s), qPrintable(spoken));
        QCOMPARE(spoken.contains(u", due "_s), milk.due.has_value());
        QCOMPARE(row.data(Qt::DisplayRole).toString(), u"Buy milk"_s);
    }

    // Generating a connection with the keyboard and closing its sheet leaves
    // the keyboard in the name field, never on a connection's revoke.
    void keyboardAfterGeneratingAConnection()
    {
        fixture.signedInStore();
        build();
        QVERIFY(becameActive(built));
        fixture.router->setScreen(PaneScreen::Connections);
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QVERIFY(connections);
        MintRow *row = connections->mintRow();
        QTRY_VERIFY(row->nameField()->isVisible());
        QTest::keyClicks(row->nameField(), u"Helper"_s);
        QPushButton *generate = row->generateButton();
        QVERIFY(generate->isEnabled());
        generate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(generate, Qt::Key_Space);
        QCOMPARE(built->focusWidget(), row->nameField());
        MintedSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) != nullptr);
        QTRY_VERIFY(sheet->isVisible());
        sheet->accept();
        QTRY_COMPARE(built->focusWidget(), row->nameField());
    }

    void signedOutShowsTheSignInPage()
    {
        fixture.signedOutStore();
        build();
        QVERIFY(qobject_cast<TokenSetupView *>(built->signedOutPage()));
        QVERIFY(built->signedOutPage()->isVisible());
    }

    // A signed-in launch has no use for the sign-in page until the account
    // is disconnected; then it shows as it would have from the start.
    void theSignInPageIsBuiltWhenFirstNeeded()
    {
        Store &store = fixture.signedInStore();
        build();
        QVERIFY(!built->findChild<TokenSetupView *>());
        QVERIFY(built->connectedPage()->isVisible());
        // The welcome check the window starts is answered before signing out.
        QTRY_VERIFY(store.needsWelcome().has_value());

        finish(store.disconnectAccount());
        QVERIFY(qobject_cast<TokenSetupView *>(built->signedOutPage()));
        QVERIFY(built->signedOutPage()->isVisible());
        QCOMPARE(built->findChildren<TokenSetupView *>().size(), 1);
        QVERIFY(!built->connectedPage()->isVisible());
    }
};

ORVELLA_TEST_MAIN(TestWindowPanes)
#include "tst_windowpanes.moc"
