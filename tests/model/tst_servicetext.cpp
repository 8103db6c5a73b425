// How much of a text from outside the program is kept: cut on whole
// characters, with an ellipsis that says so, and an error body to its first
// 2 KiB whatever its size.

#include "model/graphemes.h"
#include "model/servicetext.h"
#include "guardedtext.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

const QString ellipsis = u"\u2026"_s;
// A family emoji: seven code points joined into one character.
const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;
const QString flag = u"\U0001F1EB\U0001F1F7"_s;
const QString accented = u"e\u0301"_s; // e and a combining acute accent

} // namespace

class TestServiceText : public QObject
{
    Q_OBJECT

private slots:
    void capped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty") << QString() << qsizetype(3) << QString();
        QTest::newRow("shorter") << u"Ana"_s << qsizetype(5) << u"Ana"_s;
        QTest::newRow("exactly the limit") << u"Anna"_s << qsizetype(4) << u"Anna"_s;
        QTest::newRow("one over") << u"Annas"_s << qsizetype(4) << u"Anna"_s + ellipsis;
        // More code units than the limit, yet within it in characters.
        QTest::newRow("families within the limit") << family.repeated(3) << qsizetype(3) << family.repeated(3);
        QTest::newRow("a family is never split")
            << u"ab"_s + family + u"cd"_s << qsizetype(3) << u"ab"_s + family + ellipsis;
        QTest::newRow("a flag is never split") << flag + flag + flag << qsizetype(2) << flag + flag + ellipsis;
        QTest::newRow("an accent stays with its letter")
            << accented.repeated(5) << qsizetype(2) << accented.repeated(2) + ellipsis;
    }

    void capped()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, limit);
        QFETCH(QString, kept);
        QCOMPARE(ServiceText::capped(text, limit), kept);
        // Cutting again changes nothing: a text read back is not cut twice.
        QCOMPARE(ServiceText::capped(kept, limit), kept);
    }

    // Only a few times the kept length can be read of the 20 M characters: a
    // cut that walked the whole text would fault here.
    void aHugeTextCostsNoMoreThanItsStart()
    {
        const testsupport::GuardedText huge(u"word ", 20 * 1024 * 1024, 16 * ServiceText::paragraphLimit);
        const QString kept = ServiceText::capped(huge.text(), ServiceText::paragraphLimit);
        QCOMPARE(kept, huge.start(ServiceText::paragraphLimit) + ellipsis);
    }

    void errorBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const qsizetype limit = ServiceText::errorBodyBytes;
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("short") << QByteArray("{\"error\":\"no\"}") << u"{\"error\":\"no\"}"_s;
        QTest::newRow("exactly 2 KiB") << QByteArray(limit, 'x') << QString(limit, u'x');
        QTest::newRow("one byte over") << QByteArray(limit + 1, 'x') << QString(limit, u'x') + ellipsis;
        QTest::newRow("8 MiB") << QByteArray(8 * 1024 * 1024, 'x') << QString(limit, u'x') + ellipsis;
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe broken") << QString();
        // "é" takes two bytes; the last one would straddle the limit.
        QTest::newRow("a two-byte letter across the limit")
            << QByteArray(limit - 1, 'x') + QByteArray("\xc3\xa9yz") << QString(limit - 1, u'x') + ellipsis;
        // e + U+0301 (two bytes): the accent would fall past the limit.
        QTest::newRow("an accent across the limit")
            << QByteArray(limit - 2, 'x') + QByteArray("e\xcc\x81z")
            << QString(limit - 2, u'x') + ellipsis;
        QTest::newRow("an accent just within the limit")
            << QByteArray(limit - 3, 'x') + QByteArray("e\xcc\x81z")
            << QString(limit - 3, u'x') + accented + ellipsis;
    }

    void errorBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const QString read = ServiceText::errorBody(body);
        QCOMPARE(read, text);
        QVERIFY(read.chopped(read.endsWith(ellipsis) ? 1 : 0).toUtf8().size() <= ServiceText::errorBodyBytes);
    }

    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << u"Kim's laptop"_s << u"Kim's laptop"_s;
        QTest::newRow("line feed") << u"Kim\nlaptop"_s << u"Kim laptop"_s;
        QTest::newRow("CR LF counts once") << u"Kim\r\nlaptop"_s << u"Kim laptop"_s;
        QTest::newRow("lone CR, tab, separators")
            << u"a\rb\tc\u2028d\u2029e\u0085f"_s << u"a b c d e f"_s;
        QTest::newRow("other controls go") << u"a\u0000b\u0007c\u001bd\u007fe"_s << u"abcde"_s;
        QTest::newRow("right-to-left override goes") << u"invoice\u202Efdp.exe"_s << u"invoicefdp.exe"_s;
        QTest::newRow("embeddings and pop go") << u"\u202Aa\u202Bb\u202Cc\u202Dd"_s << u"abcd"_s;
        QTest::newRow("isolates go") << u"\u2066a\u2067b\u2068c\u2069"_s << u"abc"_s;
        QTest::newRow("joiners stay") << family + u"text"_s << family + u"text"_s;
        QTest::newRow("direction marks go") << u"a\u200Eb\u200Fc\u061Cd"_s << u"abcd"_s;
        QTest::newRow("letters of any script stay") << u"\u05E9\u05DC\u05D5\u05DD"_s << u"\u05E9\u05DC\u05D5\u05DD"_s;
    }

    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(ServiceText::oneLine(text), line);
    }

    // What a row or an error text is given of a value the service keeps at
    // any length: its start, on one line, with an ellipsis when cut.
    void shownLineAndQuoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("quote");
        const QString million = u"evil\u202E \u0007\u001B"_s + QString(1000000, u'x');
        QTest::newRow("short, hostile") << u"\u202Eevil\u0007\n\u200Fnow"_s << u"evil now"_s << u"evil now"_s;
        QTest::newRow("a million characters")
            << million << u"evil "_s + QString(ServiceText::lineLimit - 8, u'x') + ellipsis
            << u"evil "_s + QString(40 - 8, u'x') + ellipsis;
        QTest::newRow("a million lines") << u"a\n"_s.repeated(500000)
                                         << u"a "_s.repeated(ServiceText::lineLimit / 2) + ellipsis
                                         << u"a "_s.repeated(20) + ellipsis;
    }

    void shownLineAndQuoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(QString, quote);
        QCOMPARE(ServiceText::shownLine(text), line);
        QCOMPARE(ServiceText::quoted(text), quote);
    }
};

ORVELLA_TEST_MAIN(TestServiceText)
#include "tst_servicetext.moc"
