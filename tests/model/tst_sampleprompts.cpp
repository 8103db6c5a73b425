/*
 * Checks the bundled prompt templates as plain data: their order and labels, their exact text
 * against fixture files, and how their paragraphs are laid out. The test bodies read one shared
 * list and pick a template by its position, so the order asserted first is what gives the bare
 * indexes elsewhere their meaning. None of them changes the list, so they can run in any order.
 */
#include "helpfixtures.h"
#include "model/sampleprompts.h"
#include "testenvironment.h"

#include <QSet>
#include <QStringList>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestSamplePrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fourTemplatesInOrder()
    {
        const QList<SamplePrompt> &prompts = SamplePrompts::bundled();
        QStringList ids, titles, subtitles;
        for (const SamplePrompt &prompt : prompts) {
            ids << prompt.id;
            titles << prompt.title;
            subtitles << prompt.subtitle;
        }
        QCOMPARE(ids, QStringList({u"nightly"_s, u"conversational"_s, u"watchdog"_s, u"briefing"_s}));
        // A set drops repeats, so a size of 4 shows that no id occurs twice.
        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 4);
        QCOMPARE(titles,
                 QStringList({u"The nightly review"_s, u"Pull tasks from a conversation"_s,
                              u"The urgent watchdog"_s, u"The morning briefing"_s}));
        QCOMPARE(subtitles,
                 QStringList({u"Give this to your AI agent with a schedule — every night, say 3am."_s,
                              u"Paste under any thread, transcript or email pile."_s,
                              u"Run hourly. Silent unless something truly cannot wait."_s,
                              u"A read-only start to the day. Schedule it for breakfast."_s}));
        // Built once: later reads share the same list.
        QCOMPARE(&SamplePrompts::bundled(), &prompts);
    }

    void textIsExact_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("fixture");
        // The number is the position in bundled(). Reordering the list means renumbering here, in
        // the line break table and in placeholderIsLeftForTheUser().
        QTest::newRow("nightly") << 0 << u"sampleprompts/nightly.txt"_s;
        QTest::newRow("conversational") << 1 << u"sampleprompts/conversational.txt"_s;
        QTest::newRow("watchdog") << 2 << u"sampleprompts/watchdog.txt"_s;
        QTest::newRow("briefing") << 3 << u"sampleprompts/briefing.txt"_s;
    }

    void textIsExact()
    {
        QFETCH(int, index);
        QFETCH(QString, fixture);
        const QString text = SamplePrompts::bundled().at(index).text;
        // Compared as UTF-8 bytes, so a changed dash, quote or line break is enough to fail.
        QCOMPARE(text.toUtf8(), fixtureBytes(fixture));
        QVERIFY(!text.startsWith(u'\n'));
        QVERIFY(!text.endsWith(u'\n'));
        // Paragraphs are parted by one blank line. A third line feed would stay at the start of
        // the next piece when the test below splits on pairs, and be counted there as a single
        // break.
        QVERIFY(!text.contains(u"\n\n\n"_s));
    }

    void onlyTheBriefingHasSingleLineBreaks_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("singleBreaks");
        QTest::newRow("nightly") << 0 << 0;
        QTest::newRow("conversational") << 1 << 0;
        QTest::newRow("watchdog") << 2 << 0;
        QTest::newRow("briefing") << 3 << 3; // the three bullet lines
    }

    void onlyTheBriefingHasSingleLineBreaks()
    {
        QFETCH(int, index);
        QFETCH(int, singleBreaks);
        // The split takes out the paragraph breaks, so a line feed left in a piece lies inside a
        // paragraph: "intro\n- a\n- b\n- c" counts 3.
        const QStringList paragraphs = SamplePrompts::bundled().at(index).text.split(u"\n\n"_s);
        int count = 0;
        for (const QString &paragraph : paragraphs) {
            QVERIFY(!paragraph.isEmpty());
            count += int(paragraph.count(u'\n'));
        }
        QCOMPARE(count, singleBreaks);
    }

    void placeholderIsLeftForTheUser()
    {
        const QString placeholder = u"[REPLACE WITH YOUR OWN CHANNELS THAT ARE CONNECTED TO YOUR AI AGENT]"_s;
        const QList<SamplePrompt> &prompts = SamplePrompts::bundled();
        // Exactly one copy, spelled to the letter. The two prompts without it may hold no opening
        // bracket at all, which rules out a reworded placeholder too.
        QCOMPARE(prompts.at(0).text.count(placeholder), 1);
        QCOMPARE(prompts.at(2).text.count(placeholder), 1);
        QVERIFY(!prompts.at(1).text.contains(u'['));
        QVERIFY(!prompts.at(3).text.contains(u'['));
    }
};

ORVELLA_TEST_MAIN(TestSamplePrompts)
#include "tst_sampleprompts.moc"
