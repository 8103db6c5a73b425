// The main window's words: the title's due counts, the conflict button, the
// undo toast's cut of long titles and the cap on service texts in alerts.

#include "app/window/windowtexts.h"
#include "model/graphemes.h"
#include "testenvironment.h"

#include <QTest>

using namespace orvella;
using namespace Qt::StringLiterals;

class TestMainWindowTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The late part appears only when its count is above zero, and two zeros give words instead of
    // numbers. Counts are written as plain digits, so 12345 gets no thousands separator.
    void subtitle_data()
    {
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("late");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << 0 << 0 << u"Nothing due"_s;
        QTest::newRow("due only") << 2 << 0 << u"2 due now"_s;
        QTest::newRow("due and late") << 2 << 1 << u"2 due now \u00B7 1 late"_s;
        QTest::newRow("one and one") << 1 << 1 << u"1 due now \u00B7 1 late"_s;
        QTest::newRow("no grouping") << 12345 << 0 << u"12345 due now"_s;
    }

    void subtitle()
    {
        QFETCH(int, due);
        QFETCH(int, late);
        QFETCH(QString, expected);
        QCOMPARE(WindowTexts::subtitle(due, late), expected);
    }

    // An absent subtitle leaves the bare name with no dangling dash. A present one arrives already
    // joined and is appended unchanged.
    void titleCarriesTheSubtitleOnlyWhenThereIsOne()
    {
        QCOMPARE(WindowTexts::title(std::nullopt), u"Orvella"_s);
        QCOMPARE(WindowTexts::title(u"3 due now \u00B7 1 late"_s), u"Orvella — 3 due now \u00B7 1 late"_s);
    }

    // Only 1 takes the singular; 0 reads as a plural. The casts are needed because Qt Test
    // requires each value to have exactly its column's type, and a bare literal is an int.
    void keepMineButton_data()
    {
        QTest::addColumn<qint64>("queued");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << qint64(0) << u"Keep my 0 offline edits"_s;
        QTest::newRow("one") << qint64(1) << u"Keep my 1 offline edit"_s;
        QTest::newRow("three") << qint64(3) << u"Keep my 3 offline edits"_s;
    }

    void keepMineButton()
    {
        QFETCH(qint64, queued);
        QFETCH(QString, expected);
        QCOMPARE(WindowTexts::keepMineButton(queued), expected);
    }

    void undoLabel_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // Three emoji and two joiners, eight UTF-16 code units in all. Forty-nine of them are 392
        // units but still only one character over the limit, so a cut by QString length would
        // fail.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one character
        const QString accented = u"e\u0301"_s; // one character
        QTest::newRow("48 stays whole") << QString(48, u'a') << QString(48, u'a');
        QTest::newRow("49 is cut to 47 and an ellipsis") << QString(49, u'a') << QString(47, u'a') + u"…"_s;
        QTest::newRow("emoji families") << family.repeated(49) << family.repeated(47) + u"…"_s;
        QTest::newRow("accents") << accented.repeated(49) << accented.repeated(47) + u"…"_s;
        QTest::newRow("48 emoji stay whole") << family.repeated(48) << family.repeated(48);
    }

    void undoLabel()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        const QString label = WindowTexts::undoLabel(title);
        QCOMPARE(label, expected);
        // The ellipsis counts towards the 48, which is why a longer title keeps only 47 characters
        // of its own.
        QVERIFY(Graphemes::count(label) <= 48);
    }

    // The cap is 2048 characters, ellipsis included, and markup passes through unchanged.
    void alertTextsAreCappedWithoutSplittingACharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString flag = u"\U0001F1EB\U0001F1F7"_s; // one character, four code units
        QTest::newRow("short") << u"<b>Limit</b>"_s << u"<b>Limit</b>"_s;
        QTest::newRow("exactly the cap") << QString(2048, u'x') << QString(2048, u'x');
        QTest::newRow("one over") << QString(2049, u'x') << QString(2047, u'x') + u"…"_s;
        // That is 8192 code units, left whole because characters are counted and not units.
        QTest::newRow("wide characters within the cap") << flag.repeated(2048) << flag.repeated(2048);
        // A flag is a pair of symbols, so a cut after an odd number of them would leave half a
        // flag before the ellipsis.
        QTest::newRow("wide characters over it") << flag.repeated(3000) << flag.repeated(2047) + u"…"_s;
        // Very long input gives the same result as one character over the cap.
        QTest::newRow("megabytes") << QString(4'000'000, u'x') << QString(2047, u'x') + u"…"_s;
    }

    void alertTextsAreCappedWithoutSplittingACharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(WindowTexts::alertText(text), expected);
    }
};

ORVELLA_TEST_MAIN(TestMainWindowTexts)
#include "tst_mainwindowtexts.moc"
