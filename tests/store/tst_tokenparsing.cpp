/*
 * Runs pasted texts through TokenParsing::extract and compares the optional string that comes
 * back. Each row pairs an input with the token it must yield or with nullopt, so acceptance and
 * refusal meet in one comparison. The rows go from a bare token to bearer prefixes and URLs, then
 * to the edges of the length and character rules.
 */
#include "store/tokenparsing.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

const QString token = u"a1b2c3d4-e5f6-7890-abcd-ef0123456789"_s; // 36 characters

} // namespace

class TestTokenParsing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extract_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        // Named with the exact column type, because a row's values must match the types given to
        // addColumn: a plain nullopt or QString would not.
        const std::optional<QString> none;
        const std::optional<QString> found(token);

        QTest::newRow("bare") << token << found;
        QTest::newRow("spaces and a line break") << u"  "_s + token + u" \n"_s << found;
        QTest::newRow("bearer") << u"Bearer "_s + token << found;
        QTest::newRow("BEARER with tab") << u"BEARER \t"_s + token << found;
        // Whitespace is trimmed at the ends of the text, but this line break stands after the
        // prefix and must make the text fail.
        QTest::newRow("bearer, then a line break kept") << u"bearer \n"_s + token << none;
        QTest::newRow("connection URL") << u"https://orvella.example/mcp/"_s + token << found;
        QTest::newRow("URL with trailing slash")
            << u"https://orvella.example/mcp/"_s + token + u"/"_s << found;
        QTest::newRow("URL with query") << u"https://orvella.example/mcp/"_s + token + u"?x=1"_s << found;
        QTest::newRow("URL with fragment") << u"https://orvella.example/mcp/"_s + token + u"#top"_s << found;
        QTest::newRow("URL without token") << u"https://orvella.example/mcp"_s << none;
        QTest::newRow("31 characters") << QString(31, u'a') << none;
        QTest::newRow("32 characters") << QString(32, u'a') << std::optional(QString(32, u'a'));
        // Still 36 characters long, so the last character must cause the refusal, not the length.
        QTest::newRow("underscore") << token.left(35) + u'_' << none;
        QTest::newRow("dot") << token.left(35) + u'.' << none;
        // Splits the token into halves of 18, each too short to pass alone.
        QTest::newRow("inner space") << token.left(18) + u' ' + token.mid(18) << none;
        QTest::newRow("other scripts count as letters")
            << QString(32, QChar(0x0436)) << std::optional(QString(32, QChar(0x0436)));
        // Letters beyond the first plane take two code units each: 31 of
        // them are 62 units but still 31 characters.
        const auto beyondFirstPlane = [](int count) {
            QString text;
            for (int i = 0; i < count; ++i)
                text += QString::fromUcs4(U"\U0001D400", 1); // mathematical bold A
            return text;
        };
        QTest::newRow("31 characters beyond the first plane") << beyondFirstPlane(31) << none;
        QTest::newRow("32 characters beyond the first plane")
            << beyondFirstPlane(32) << std::optional(beyondFirstPlane(32));
        // Must give nullopt, not an optional that holds an empty string.
        QTest::newRow("empty") << QString() << none;
    }

    void extract()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(TokenParsing::extract(text), expected);
    }
};

ORVELLA_TEST_MAIN(TestTokenParsing)
#include "tst_tokenparsing.moc"
