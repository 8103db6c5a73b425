/*
 * Checks the welcome sheet's wording, its one button and its layout. Each test builds its own
 * view, with a callback that counts presses or with none where nothing is pressed. Texts are
 * compared with WelcomeText and partly with literal wording. The layout tests first size the sheet
 * with heightForWidth() and wait until it is exposed, because positions mean something only after
 * the layout has run.
 */
#include "kit/help/welcomeview.h"
#include "model/welcometext.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QLabel>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Finds the labels by object name on each call, so a test sees the current ones after the view has
// changed. The tests rely on the list coming in reading order.
QList<QLabel *> paragraphs(const WelcomeView &view)
{
    return view.findChildren<QLabel *>(u"paragraph"_s);
}

} // namespace

class TestWelcomeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheTextsWithTheLabelSpliced_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("main window") << u"the Briefing pane"_s;
        // An empty label is spliced in like any other, leaving two spaces in a row: "Open  and
        // have Claude generate".
        QTest::newRow("empty") << QString();
        // Tags and entities must appear literally, as the plain text format checked below ensures.
        QTest::newRow("markup") << u"<b>Briefings</b> &amp; more"_s;
    }

    void showsTheTextsWithTheLabelSpliced()
    {
        QFETCH(QString, label);
        const WelcomeView view(label, nullptr);
        const QList<QLabel *> shown = paragraphs(view);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0)->text(), WelcomeText::paragraph1());
        QCOMPARE(shown.at(1)->text(), WelcomeText::paragraph2(label));
        // Tests the wording itself. The comparison above would still pass if WelcomeText dropped
        // the label, since both sides come from the same function.
        QVERIFY(shown.at(1)->text().contains(u"Open "_s + label + u" and have Claude generate"_s));
        QCOMPARE(shown.at(2)->text(), WelcomeText::paragraph3());
        for (const QLabel *paragraph : shown)
            QCOMPARE(paragraph->textFormat(), Qt::PlainText);
        QCOMPARE(view.findChild<QLabel *>(u"title"_s)->text(), u"Welcome to Orvella"_s);
        QCOMPARE(view.button()->text(), u"Got it"_s);
    }

    void everyPressCallsDismissOnce()
    {
        // Declared before the view, so the counter outlives the callback that refers to it.
        int dismissed = 0;
        WelcomeView view(u"the Briefing pane"_s, [&dismissed] { ++dismissed; });
        view.resize(420, view.heightForWidth(420));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseClick(view.button(), Qt::LeftButton);
        QCOMPARE(dismissed, 1);
        QTest::mouseClick(view.button(), Qt::LeftButton);
        QTest::mouseClick(view.button(), Qt::LeftButton);
        // One press before and two now make three: the callback is not used up by its first call.
        QCOMPARE(dismissed, 3);
        QVERIFY(view.isVisible()); // closing is the host's decision
    }

    // The free credit is offered only while the account holds it: told
    // otherwise, the second paragraph starts at where to ask for a briefing;
    // told again, the offer comes back.
    void theCreditIsOfferedOnlyWhileHeld()
    {
        const QString label = u"the Briefing pane"_s;
        WelcomeView view(label, nullptr);
        view.setCreditHeld(false);
        // Here the label must be rewritten in a view that already exists, not just chosen when the
        // view is built.
        QCOMPARE(paragraphs(view).at(1)->text(), WelcomeText::paragraph2(label, false));
        QVERIFY(paragraphs(view).at(1)->text().startsWith(u"Open the Briefing pane and have Claude generate"_s));
        QVERIFY(!paragraphs(view).at(1)->text().contains(u"credit"_s));
        view.setCreditHeld(true);
        // The short form of paragraph2() is the one with the offer, so a view that is never told
        // anything shows the credit.
        QCOMPARE(paragraphs(view).at(1)->text(), WelcomeText::paragraph2(label));
        QVERIFY(paragraphs(view).at(1)->text().startsWith(u"You also have one free AI credit. Open "_s));
    }

    // The keyboard presses it too: Space on the button, and Return or the
    // keypad's Enter wherever the focus is in the sheet.
    void keysPressTheButton()
    {
        int dismissed = 0;
        WelcomeView view(u"the Briefing pane"_s, [&dismissed] { ++dismissed; });
        view.resize(420, view.heightForWidth(420));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The first three keys go to the button, so it is given the focus as tabbing would.
        view.button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view.button(), Qt::Key_Space);
        QCOMPARE(dismissed, 1);
        QTest::keyClick(view.button(), Qt::Key_Return);
        QCOMPARE(dismissed, 2);
        // The keypad's Enter arrives with a modifier set, so a handler that accepts only
        // unmodified keys would miss it.
        QTest::keyClick(view.button(), Qt::Key_Enter, Qt::KeypadModifier);
        // Exactly one more each time: a key handled by the button must not be counted again by the
        // sheet around it.
        QCOMPARE(dismissed, 3);
        // Sent to the sheet itself, so this press does not depend on the button receiving the key.
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(dismissed, 4);
        QTest::keyClick(&view, Qt::Key_Escape);
        // Escape is not a press, and the count stays at 4.
        QCOMPARE(dismissed, 4);
    }

    void columnIsCappedAndNeverTruncates_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columnWidth");
        // The column stops at 420 and sits in the middle, at x = (800 - 420) / 2 = 190. At 300 it
        // fills the sheet and starts at 0.
        QTest::newRow("wide") << 800 << 420;
        QTest::newRow("exact") << 420 << 420;
        QTest::newRow("narrow") << 300 << 300;
    }

    void columnIsCappedAndNeverTruncates()
    {
        QFETCH(int, width);
        QFETCH(int, columnWidth);
        WelcomeView view(u"the Briefing pane"_s, nullptr);
        QVERIFY(view.hasHeightForWidth());
        view.resize(width, view.heightForWidth(width));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.column()->width(), columnWidth);
        // Centred, the sheet's background filling what the column leaves.
        QVERIFY(qAbs(view.column()->x() - (width - columnWidth) / 2) <= 1);
        for (const QLabel *paragraph : paragraphs(view)) {
            QVERIFY(paragraph->wordWrap());
            // A label lower than its wrapped text needs at its real width would cut off the last
            // lines.
            QVERIFY(paragraph->height() >= paragraph->heightForWidth(paragraph->width()));
            // A margin of 24 on both sides leaves the text 372 of 420, or 252 of 300.
            QCOMPARE(paragraph->width(), columnWidth - 2 * 24);
        }
        QVERIFY(view.button()->geometry().bottom() < view.column()->height());
    }

    // Given more height than it needs, the sheet keeps its spacing and leaves
    // the rest below the button.
    void tallerSheetKeepsItsSpacing_data()
    {
        QTest::addColumn<int>("extra");
        QTest::newRow("exact") << 0;
        QTest::newRow("taller") << 240;
    }

    void tallerSheetKeepsItsSpacing()
    {
        QFETCH(int, extra);
        WelcomeView view(u"the Briefing pane"_s, nullptr);
        // The surplus is added to the exact height, so with 0 the same checks describe the tight
        // layout.
        view.resize(420, view.heightForWidth(420) + extra);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QLabel *title = view.findChild<QLabel *>(u"title"_s);
        const QList<QLabel *> shown = paragraphs(view);
        QCOMPARE(title->y(), 24);
        // The title must take none of the surplus. A stretched label would move everything below
        // it.
        QCOMPARE(title->height(), title->heightForWidth(title->width()));
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row
        // below it and the difference is the true gap.
        QCOMPARE(shown.first()->y() - (title->geometry().bottom() + 1), 14);
        for (int i = 1; i < shown.size(); ++i)
            QCOMPARE(shown.at(i)->y() - (shown.at(i - 1)->geometry().bottom() + 1), 14);
        QCOMPARE(view.button()->y() - (shown.last()->geometry().bottom() + 1), 22);
        // All of the surplus ends up here: 24 below the button in the tight sheet, 24 + 240 = 264
        // in the taller one.
        QCOMPARE(view.column()->height() - (view.button()->geometry().bottom() + 1), 24 + extra);
    }

    void naturalWidthIsTheCap()
    {
        const WelcomeView view(u"the Briefing pane"_s, nullptr);
        QCOMPARE(view.sizeHint().width(), WelcomeView::maximumColumnWidth);
        // The hinted height belongs to the hinted width, so a host that follows the size hint cuts
        // nothing off.
        QCOMPARE(view.sizeHint().height(), view.heightForWidth(WelcomeView::maximumColumnWidth));
    }

    void narrowerColumnWrapsOntoMoreLines()
    {
        const WelcomeView view(u"the Briefing pane"_s, nullptr);
        QVERIFY(view.heightForWidth(300) > view.heightForWidth(420));
        // Beyond the cap, more width changes nothing.
        QCOMPARE(view.heightForWidth(900), view.heightForWidth(420));
    }
};

ORVELLA_TEST_MAIN(TestWelcomeView)
#include "tst_welcomeview.moc"
