/*
 * Pins down two ways to trim a text that differ at line breaks: one takes only blanks within a
 * line and stops at a break, the other takes breaks as well. Both work inwards from the two ends
 * and leave the inside as it is. Each table feeds the test named like it, which compares the
 * result with the expected text.
 */
#include "model/whitespace.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

class TestWhitespace : public QObject
{
    Q_OBJECT

private slots:
    void trimmedHorizontally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("nothing to trim") << u"PTO"_s << u"PTO"_s;
        QTest::newRow("spaces and tabs, inner ones kept")
            << u" \t out of  office\t "_s << u"out of  office"_s;
        QTest::newRow("only blanks") << u" \t "_s << QString();
        QTest::newRow("other space characters") << u"\u00a0\u3000\u2003PTO\u202f"_s << u"PTO"_s;
        QTest::newRow("line feeds stay") << u"\nPTO\n"_s << u"\nPTO\n"_s;
        // The break at each end stops the trim, so the spaces behind it, next to the word, stay as
        // well.
        QTest::newRow("carriage return and line separator stay") << u"\r PTO \u2028"_s << u"\r PTO \u2028"_s;
        QTest::newRow("blanks before a line break go, the break stays") << u" \t\nPTO"_s << u"\nPTO"_s;
        // The emoji is a surrogate pair followed by a variation selector; none of these code units
        // may be taken for a blank.
        QTest::newRow("emoji outside the basic plane") << u" \U0001F3D6\uFE0F "_s << u"\U0001F3D6\uFE0F"_s;
    }

    void trimmedHorizontally()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(Whitespace::trimmedHorizontally(text), trimmed);
    }

    void trimmedWithLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("spaces, tabs and a final line feed") << u"  Call Bo \t\n"_s << u"Call Bo"_s;
        QTest::newRow("inner line breaks stay") << u"\na\nb\r\n"_s << u"a\nb"_s;
        QTest::newRow("only line breaks") << u"\n\r\n\n"_s << QString();
        QTest::newRow("vertical tab, form feed and next line") << u"\v\f\u0085x\u0085"_s << u"x"_s;
        QTest::newRow("line and paragraph separators") << u"\u2028\u2029 x \u2029"_s << u"x"_s;
        QTest::newRow("other spaces mixed with breaks") << u"\u00a0\n\u3000x\u202f\r"_s << u"x"_s;
        // Unicode classes U+200B as a format character, not a space, so it stays here, although
        // FocusLimits::normalise() splits a term at it.
        QTest::newRow("zero-width space is no white space") << u"\u200bx"_s << u"\u200bx"_s;
        QTest::newRow("emoji at the edges kept") << u"\n\U0001F44D\U0001F3FD\n"_s << u"\U0001F44D\U0001F3FD"_s;
    }

    void trimmedWithLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(Whitespace::trimmedWithLineBreaks(text), trimmed);
    }
};

ORVELLA_TEST_MAIN(TestWhitespace)
#include "tst_whitespace.moc"
