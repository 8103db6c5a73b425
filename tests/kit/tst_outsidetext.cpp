// Text from outside the program as screens show it: never markup, cut to a
// length a label lays out at once, and in one-line places without line
// breaks, control characters or direction overrides.

#include "kit/text/outsidetext.h"
#include "guardedtext.h"
#include "testenvironment.h"

#include <QLabel>
#include <QMessageBox>

using namespace orvella;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(orvella::TextPlace)

namespace {

const QString ellipsis = u"\u2026"_s;
const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;

} // namespace

class TestOutsideText : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextPlace>("place");
        QTest::addColumn<QString>("shown");
        const qsizetype limit = shownTextLimit;
        QTest::newRow("markup is only text") << u"<b>Kim</b> <a href=\"x\">y</a>"_s << TextPlace::OneLine
                                             << u"<b>Kim</b> <a href=\"x\">y</a>"_s;
        QTest::newRow("lines keep their breaks, each a line feed")
            << u"one\r\ntwo\rthree\nfour"_s << TextPlace::Lines << u"one\ntwo\nthree\nfour"_s;
        QTest::newRow("one line: CR LF, LF, tab become spaces")
            << u"one\r\ntwo\nthree\tfour"_s << TextPlace::OneLine << u"one two three four"_s;
        QTest::newRow("one line: right-to-left override goes")
            << u"Kim \u202Egnp.exe"_s << TextPlace::OneLine << u"Kim gnp.exe"_s;
        QTest::newRow("one line: isolates go") << u"\u2067Kim\u2069 and \u2066Ana"_s << TextPlace::OneLine
                                               << u"Kim and Ana"_s;
        QTest::newRow("lines: overrides, isolates and controls go")
            << u"a\u202Eb\u2066c\u2069\u0007d"_s << TextPlace::Lines << u"abcd"_s;
        QTest::newRow("lines: no indent before or room after")
            << u"  \t one\n  two \n"_s << TextPlace::Lines << u"one\n  two"_s;
        QTest::newRow("one line: a bell and an escape go") << u"a\u0007b\u001b[2Jc"_s << TextPlace::OneLine
                                                         << u"ab[2Jc"_s;
        QTest::newRow("emoji joined by ZWJ stay whole") << family + u"\nKim"_s << TextPlace::OneLine
                                                        << family + u" Kim"_s;
        QTest::newRow("at the limit, kept") << QString(limit, u'x') << TextPlace::Lines << QString(limit, u'x');
        QTest::newRow("over the limit, cut") << QString(limit + 5, u'x') << TextPlace::Lines
                                             << QString(limit, u'x') + ellipsis;
        // Cut first, then made one line: the cut never lands inside a character.
        QTest::newRow("cut between families")
            << family.repeated(limit + 1) << TextPlace::OneLine << family.repeated(limit) + ellipsis;
    }

    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(TextPlace, place);
        QFETCH(QString, shown);
        QCOMPARE(orvella::shownText(text, place), shown);

        QLabel label;
        label.setTextFormat(Qt::RichText);
        showOutsideText(label, text, place);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), shown);
    }

    // A word-wrapped label with megabytes of text would lay it out for
    // minutes; the helper reads no more than the start it keeps (the rest of
    // the text cannot be read at all) and the label lays out only that.
    void aHugeTextLaysOutAtOnce_data()
    {
        QTest::addColumn<TextPlace>("place");
        QTest::newRow("lines") << TextPlace::Lines;
        QTest::newRow("one line") << TextPlace::OneLine;
    }

    void aHugeTextLaysOutAtOnce()
    {
        QFETCH(TextPlace, place);
        const testsupport::GuardedText huge(u"word ", 5 * 1024 * 1024, 16 * shownTextLimit);
        QLabel label;
        label.setWordWrap(true);
        showOutsideText(label, huge.text(), place);
        label.resize(340, label.heightForWidth(340));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QCOMPARE(label.text(), huge.start(shownTextLimit) + ellipsis);
    }

    void aWindowTitleIsOneLine()
    {
        QWidget window;
        setOutsideWindowTitle(window, u"Remove \u202EKim\r\nAna?"_s);
        QCOMPARE(window.windowTitle(), u"Remove Kim Ana?"_s);
    }

    // Qt leaves a message box's informative label rich text, links live,
    // whatever the box's own text format.
    void aMessageBoxShowsBothTextsPlainWithoutLinks()
    {
        QMessageBox box;
        const QString name = u"<a href=\"https://evil.example\">Kim</a>"_s;
        const QString more = u"<img src=\"x\"><b>bold</b> <a href=\"file:///etc/passwd\">open</a>"_s;
        setOutsideMessage(box, u"Remove "_s + name + u"?"_s, more);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        auto *text = box.findChild<QLabel *>(u"qt_msgbox_label"_s);
        auto *informative = box.findChild<QLabel *>(u"qt_msgbox_informativelabel"_s);
        QVERIFY(text);
        QVERIFY(informative);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), u"Remove "_s + name + u"?"_s);
        QCOMPARE(informative->textFormat(), Qt::PlainText);
        QCOMPARE(informative->text(), more);
        QVERIFY(!informative->openExternalLinks());
        QVERIFY(!text->openExternalLinks());
        box.close();
    }

    void aMessageBoxCutsAHugeText()
    {
        QMessageBox box;
        setOutsideMessage(box, u"x"_s.repeated(100000), u"y"_s.repeated(100000));
        QCOMPARE(box.text(), QString(shownTextLimit, u'x') + ellipsis);
        QCOMPARE(box.informativeText(), QString(shownTextLimit, u'y') + ellipsis);
    }
};

ORVELLA_TEST_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
