// Copied text split into a title and a note without the service.

#include "model/clipboardcapture.h"
#include "model/graphemes.h"
#include "testenvironment.h"


using namespace orvella;
using namespace Qt::StringLiterals;

using Note = std::optional<QString>;

namespace {

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

// This is eight UTF-16 units and the accented letter is two, so a limit counted with
// QString::size() would give wrong cuts in the rows that use them.
const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one character
const QString accented = u"e\u0301"_s; // one character

} // namespace

// The split rows pin down the order of the work: line ends are unified, outer blanks go, the first
// line becomes the title, and what does not fit in 200 characters moves to the front of the note.
// Characters are graphemes throughout, so cuts are compared with Graphemes rather than with string
// sizes.
class TestClipboardCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Note>("note");

        // Note() is an empty optional, meaning no note at all, which differs from a note with
        // empty text.
        QTest::newRow("one line") << u"Call Ana"_s << u"Call Ana"_s << Note();
        QTest::newRow("CRLF lines") << u"A\r\nB"_s << u"A"_s << Note(u"B"_s);
        // A lone CR ends a line just as CRLF does, and the break left inside the note is a plain
        // line feed.
        QTest::newRow("lone CR lines") << u"A\rB\r\nC"_s << u"A"_s << Note(u"B\nC"_s);
        QTest::newRow("blanks around the head and the whole")
            << u"\n \t Title \t\n\n  Note body \n"_s << u"Title"_s << Note(u"Note body"_s);
        QTest::newRow("exactly 200 stays whole") << repeated(u"a"_s, 200) << repeated(u"a"_s, 200) << Note();
        // 150 + 1 + 99 makes 250. The title ends at the space, which goes to neither part, so the
        // note starts directly with the 99 letters.
        QTest::newRow("250, space at 150") << repeated(u"a"_s, 150) + u' ' + repeated(u"b"_s, 99)
                                           << repeated(u"a"_s, 150) << Note(repeated(u"b"_s, 99));
        // Forty pairs fill 80 characters, so the last space sits at position 79. That is too early
        // to cut at, and the title runs to the full 200: 80 plus 120 of the 170 letters, leaving
        // 50.
        QTest::newRow("250, spaces before 100 only")
            << repeated(u"a "_s, 40) + repeated(u"c"_s, 170)
            << (repeated(u"a "_s, 40) + repeated(u"c"_s, 120)) << Note(repeated(u"c"_s, 50));
        QTest::newRow("250, no space")
            << repeated(u"a"_s, 250) << repeated(u"a"_s, 200) << Note(repeated(u"a"_s, 50));
        // The title's overflow goes before the remaining lines and keeps the line break between
        // them.
        QTest::newRow("250 then more lines")
            << repeated(u"a"_s, 150) + u' ' + repeated(u"b"_s, 99) + u"\nrest\nmore"_s
            << repeated(u"a"_s, 150) << Note(repeated(u"b"_s, 99) + u"\nrest\nmore"_s);
        // The blank before the body is trimmed before counting, so all 2000 kept characters are
        // letters.
        QTest::newRow("note of 3000 keeps 2000")
            << u"T\n "_s + repeated(u"x"_s, 3000) << u"T"_s << Note(repeated(u"x"_s, 2000));
        // 199 letters and the family make exactly 200 characters, though 207 UTF-16 units. The cut
        // falls after the family.
        QTest::newRow("emoji at position 199 stays whole")
            << repeated(u"a"_s, 199) + family + repeated(u"b"_s, 10) << repeated(u"a"_s, 199) + family
            << Note(repeated(u"b"_s, 10));
        QTest::newRow("combining marks count once")
            << repeated(accented, 250) << repeated(accented, 200) << Note(repeated(accented, 50));
        // The marked space is one character that is not a blank, so the title is cut at 200: 150 +
        // 1 + 49, leaving 50 letters.
        QTest::newRow("a space with a mark on it is no cut")
            << repeated(u"a"_s, 150) + u" \u0301"_s + repeated(u"b"_s, 99)
            << repeated(u"a"_s, 150) + u" \u0301"_s + repeated(u"b"_s, 49) << Note(repeated(u"b"_s, 50));
        QTest::newRow("note cut between characters")
            << u"T\n"_s + repeated(family, 2100) << u"T"_s << Note(repeated(family, 2000));
    }

    void splits()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(Note, note);
        const std::optional<ClipboardCapture::Draft> draft = ClipboardCapture::draft(text);
        QVERIFY(draft);
        QCOMPARE(draft->title, title);
        QCOMPARE(draft->note, note);
        QVERIFY(Graphemes::count(draft->title) <= ClipboardCapture::titleMax);
    }

    void nothingToCapture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks and line breaks") << u" \n\t \r\n "_s;
        QTest::newRow("Unicode line separators") << u"\u2028\u2029\u00A0"_s;
    }

    void nothingToCapture()
    {
        QFETCH(QString, text);
        QCOMPARE(ClipboardCapture::draft(text), std::nullopt);
    }

    // A prefix read in windows ends where the whole text's characters end.
    void leadingEndsAgreeWithTheWholeText()
    {
        // One repeat is five characters in 18 UTF-16 units: flag, family, two accented letters and
        // a space. 300 repeats give 1500 characters, so the limits up to 1001 cut the text and
        // 5000 goes past its end.
        const QString text =
            repeated(u"\U0001F1E9\U0001F1EA"_s + family + accented + u"a\u0308\u0301 "_s, 300);
        for (qsizetype limit : {1, 7, 200, 1001, 5000}) {
            const std::vector<qsizetype> ends = Graphemes::leadingEnds(text, limit);
            QCOMPARE(qsizetype(ends.size()), std::min(limit, Graphemes::count(text)));
            // The last entry is the offset just after the last character taken, so it serves
            // directly as a prefix length.
            QCOMPARE(text.first(ends.back()), Graphemes::leading(text, limit));
        }
    }

    // Megabytes on one line split like a short paste.
    void hugeClipboard()
    {
        // The first line alone has ten million characters, so work that grows with the whole text
        // rather than with the limits shows up as a slow test.
        const QString text = repeated(u"word "_s, 2'000'000) + u"\n"_s + repeated(u"x"_s, 4'000'000);
        const std::optional<ClipboardCapture::Draft> draft = ClipboardCapture::draft(text);
        QVERIFY(draft);
        // Forty times five characters is 200, the last of them a space, so the trimmed title has
        // 199.
        QCOMPARE(draft->title, repeated(u"word "_s, 40).trimmed());
        QCOMPARE(Graphemes::count(*draft->note), ClipboardCapture::noteMax);
    }
};

ORVELLA_TEST_MAIN(TestClipboardCapture)
#include "tst_clipboardcapture.moc"
