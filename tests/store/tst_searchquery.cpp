/*
 * Compares SearchQuery with Qt's own lowering, first one character at a time over all of Unicode
 * and then on a mixed string. A table of searches and texts then checks matching, mainly where
 * lowering changes a text's length or crosses between ASCII and the rest. Each row puts all its
 * questions to a single query object, so state left over from an earlier text would show.
 */
#include "store/searchquery.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

class TestSearchQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The search must find exactly what QString::toLower() would, for every character.
    void lowersEveryCharacterAsQtDoes()
    {
        int checked = 0;
        for (char32_t code = 0; code <= 0x10ffff; ++code) {
            // Surrogates are halves of a pair and no characters of their own, so these 2048 codes
            // are left out.
            if (code >= 0xd800 && code <= 0xdfff)
                continue;
            const QString text = QString::fromUcs4(&code, 1);
            QString lowered;
            // The function appends, so the output has to start empty for each character.
            SearchQuery::appendLowered(text, lowered);
            if (lowered != text.toLower())
                QFAIL(qPrintable(u"U+%1"_s.arg(uint(code), 4, 16, QChar(u'0'))));
            ++checked;
        }
        // Guards against a loop that passes because it skipped too much: 1,114,112 codes less
        // 2,048 surrogates makes 1,112,064.
        QCOMPARE(checked, 0x110000 - 0x800);

        // Greek capital sigma lowers the same everywhere in a word.
        const QString mixed = u"ΟΔΟΣ İstanbul 𐐀 Chloé ǅ Ǆ ẞ ΐ"_s;
        QString lowered;
        SearchQuery::appendLowered(mixed, lowered);
        QCOMPARE(lowered, mixed.toLower());
    }

    void matches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");

        QTest::newRow("any case") << u"ANN"_s << u"Call Ann today"_s << true;
        QTest::newRow("at the very end") << u"day"_s << u"Call Ann today"_s << true;
        // The try at index 1 reads "aaa" and fails on its third letter. The next has to begin at
        // index 2, inside the part already read, to find "aab".
        QTest::newRow("after a false start") << u"aab"_s << u"xaaab"_s << true;
        QTest::newRow("longer than the text") << u"annual review"_s << u"annual"_s << false;
        QTest::newRow("letters apart") << u"cl"_s << u"c l"_s << false;
        QTest::newRow("punctuation kept") << u"q3-budget"_s << u"Q3-Budget"_s << true;
        QTest::newRow("accent in the text only") << u"chlo"_s << u"CHLOÉ Martin"_s << true;
        QTest::newRow("accent in both") << u"chloé"_s << u"CHLOÉ Martin"_s << true;
        QTest::newRow("accent in the search only") << u"café"_s << u"cafe"_s << false;
        QTest::newRow("beyond the first plane") << u"𐐨"_s << u"x𐐀y"_s << true;
        QTest::newRow("dotted capital I") << u"i̇stanbul"_s << u"İSTANBUL"_s << true;
        // The capital lowers to an i followed by a combining dot, and that dot stands between the
        // i and the s.
        QTest::newRow("dotted capital I is not a plain i") << u"istanbul"_s << u"İstanbul"_s << false;
        // U+212A, the Kelvin sign, lowers to a plain k, so an ASCII search can match text that is
        // not ASCII.
        QTest::newRow("lowers to ASCII") << u"5 k"_s << u"5 \u212a"_s << true;
        // The search has three UTF-16 units and the text only two, because the capital grows when
        // lowered. Ruling out texts by their raw length would lose this match.
        QTest::newRow("dotted capital I after the last start") << u"xi̇"_s << u"Xİ"_s << true;
        QTest::newRow("dotted capital I alone") << u"i̇"_s << u"İ"_s << true;
        QTest::newRow("pair at the end") << u"a😀"_s << u"A😀"_s << true;
        QTest::newRow("long text, late match")
            << u"FINAL"_s << u"The quarterly report, then the final draft"_s << true;
        // Agrees with "final" for five letters and then meets the space.
        QTest::newRow("long text, no match")
            << u"finals"_s << u"The quarterly report, then the final draft"_s << false;
        QTest::newRow("long text beyond ASCII")
            << u"final"_s << u"The quarterly report — then the FINAL draft"_s << true;
        QTest::newRow("lowers to ASCII, far in")
            << u"kelvin"_s << u"temperatures, all in \u212aELVIN"_s << true;
        QTest::newRow("dotted capital I, far in") << u"i̇stanbul"_s << u"flights booked to İSTANBUL"_s << true;
        QTest::newRow("surrogate pair, far in") << u"🎉 party"_s << u"the plans for the 🎉 PARTY"_s << true;
        QTest::newRow("line break") << u"\n"_s << u"milk\neggs"_s << true;
        QTest::newRow("empty search") << u" \t"_s << u"anything"_s << true;
        QTest::newRow("empty text") << u"a"_s << QString() << false;
    }

    void matches()
    {
        QFETCH(QString, search);
        QFETCH(QString, text);
        QFETCH(bool, found);

        const SearchQuery query(search);
        QCOMPARE(query.matches(text), found);
        // The same answer twice: nothing of one text stays behind for the next.
        QCOMPARE(query.matches(u"Ünrelated ☃ text"_s), u"ünrelated ☃ text"_s.contains(query.text()));
        QCOMPARE(query.matches(text), found);
    }
};

ORVELLA_TEST_MAIN(TestSearchQuery)
#include "tst_searchquery.moc"
