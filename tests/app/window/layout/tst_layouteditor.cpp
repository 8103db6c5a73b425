// The item editor and the new-task form laid out with realistic content: widths
// kept through a change, actions in view, one scroll for the form, and the
// offline badge and the undo toast clear of what they float over.

#include "app/editing/draftpane.h"
#include "app/editing/plaintextfield.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "app/window/windowoverlays.h"
#include "layouttesting.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestLayoutEditor : public QObject, protected LayoutTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareLayoutRun(); }
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup() { closeWindow(); }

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
        QVERIFY(windowSettled(fixture, window));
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
    void editorActionsStayInView_data() { addWindowSizeRows(); }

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
        QVERIFY(windowSettled(fixture, window));
        QVERIFY2(wholeInView().isEmpty(), qPrintable(wholeInView().join(u", ")));

        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        QTest::keyClicks(title, u" and the appendix"_s);
        QTRY_VERIFY(saveBar->isVisible());
        QVERIFY2(wholeInView().isEmpty(), qPrintable(wholeInView().join(u", ")));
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
        QVERIFY(windowSettled(fixture, window));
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
            const bool settled =
                QTest::qWaitFor([holder] { return holder->isVisible() && !holder->isMoving(); }, patienceMs);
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

ORVELLA_LAYOUT_TEST_MAIN(TestLayoutEditor)
#include "tst_layouteditor.moc"
