// The words of the people screens: the fixed texts, the lines built from
// values, and the rules behind the name field and the Save and Connect buttons.

#include "app/account/peopletexts.h"
#include "model/peoplewords.h"
#include "testenvironment.h"

#include <QTest>

using namespace orvella;
using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
// Registers the optional string as a metatype for the test columns that hold it. The optional lets
// a row tell "no value" from "an empty string", and the rules tested below treat the two
// differently.
Q_DECLARE_METATYPE(OptionalText)

class TestPeopleTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The wording is compared character by character, so even a changed dash or full stop in the
    // constants has to be repeated here.
    void fixedTextsAreExact()
    {
        QCOMPARE(PeopleWords::blurb.toString(),
                 u"People you can send things to. They see the name you choose here \u2014 not your email, "
                 u"not your list, not anything else."_s);
        QCOMPARE(PeopleWords::empty.toString(),
                 u"Nobody yet. Invite someone and you will be able to send things to each other."_s);
        QCOMPARE(PeopleWords::namePromptBody.toString(),
                 u"This is the name the people you connect with will see. It does not have to be unique, and "
                 u"you can change it whenever you like."_s);
        QCOMPARE(PeopleWords::namePromptTitle.toString(), u"What should people call you?"_s);
        QCOMPARE(PeopleWords::invitePath.toString(), u"/i/"_s);
    }

    // The rows fix two rules: all trailing slashes of the origin are dropped before the path is
    // added, and the code is percent-encoded as a single path segment.
    void inviteURL_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");
        QTest::newRow("no slash") << u"https://x.y"_s << u"C"_s << u"https://x.y/i/C"_s;
        QTest::newRow("one slash") << u"https://x.y/"_s << u"C"_s << u"https://x.y/i/C"_s;
        QTest::newRow("several slashes") << u"https://x.y///"_s << u"C"_s << u"https://x.y/i/C"_s;
        // An origin that is empty, or empty once its slashes are gone, is not refused. The result
        // is then just the path, "/i/C".
        QTest::newRow("empty origin") << QString() << u"C"_s << u"/i/C"_s;
        QTest::newRow("only slashes") << u"//"_s << u"C"_s << u"/i/C"_s;
        QTest::newRow("empty code") << u"https://x.y"_s << QString() << u"https://x.y/i/"_s;
        // Left as they are, a slash would start another segment, a question mark a query and a
        // hash a fragment. So "a b/%?#" becomes "a%20b%2F%25%3F%23", with the percent sign itself
        // encoded once.
        QTest::newRow("code kept to one segment")
            << u"https://x.y"_s << u"a b/%?#"_s << u"https://x.y/i/a%20b%2F%25%3F%23"_s;
        QTest::newRow("safe code untouched") << u"https://x.y"_s << u"Ab-9_x.~"_s << u"https://x.y/i/Ab-9_x.~"_s;
    }

    void inviteURL()
    {
        QFETCH(QString, origin);
        QFETCH(QString, code);
        QFETCH(QString, url);
        QCOMPARE(PeopleWords::inviteURL(origin, code), url);
        // The message takes the finished address and puts it after a line break, so the link
        // stands on a line of its own.
        QCOMPARE(PeopleWords::inviteMessage(url),
                 u"I'd like to connect on Orvella so we can send each other things to do.\n"_s + url);
    }

    void connectedLine_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("invitedByMe");
        QTest::addColumn<QString>("line");
        QTest::newRow("you invited") << u"Mar 14, 2026"_s << true
                                     << u"Connected Mar 14, 2026 \u00B7 you invited them"_s;
        QTest::newRow("they invited")
            << u"Mar 14, 2026"_s << false << u"Connected Mar 14, 2026 \u00B7 they invited you"_s;
        // The date is inserted without a check. When it is empty, the spaces on both sides of it
        // remain, hence the two in a row before the dot.
        QTest::newRow("empty date") << QString() << true << u"Connected  \u00B7 you invited them"_s;
    }

    void connectedLine()
    {
        QFETCH(QString, date);
        QFETCH(bool, invitedByMe);
        QFETCH(QString, line);
        QCOMPARE(PeopleWords::connectedLine(date, invitedByMe), line);
    }

    void datedLinesUseTheAbbreviatedDate()
    {
        // A fixed locale keeps the month names and the order of the date independent of the
        // machine running the test.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // Late in the evening in New York is the next day in UTC: the local day counts.
        const QDateTime when(QDate(2026, 3, 15), QTime(2, 0), Qt::UTC);
        // 02:00 UTC on March 15 is 22:00 on March 14 in New York. The expected dates therefore
        // hold only when the test's local zone is more than two hours behind UTC.
        const Person person {u"p1"_s, u"Sam"_s, when, false};
        QCOMPARE(PeopleTexts::connectedLine(person, us), u"Connected Mar 14, 2026 \u00B7 they invited you"_s);
        const OutstandingInvite invite {u"h"_s, when, when.addDays(7)};
        // Seven days on is March 22 at 02:00 UTC, which is still March 21 by the local day.
        QCOMPARE(PeopleTexts::expiresLine(invite, us), u"Expires Mar 21, 2026"_s);
        QCOMPARE(PeopleTexts::lifetimeLine(7), u"Works once \u00B7 lasts 7 days"_s);
        // Markup in a name is kept letter by letter, neither stripped nor escaped.
        QCOMPARE(PeopleTexts::removeTitle(u"<b>Sam</b>"_s), u"Remove <b>Sam</b>?"_s);
    }

    // What is already in the field wins, even a single space. Only an empty field is filled, first
    // from the display name and then from the suggestion "Sug".
    void prefilledName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<OptionalText>("displayName");
        QTest::addColumn<QString>("expected");
        const OptionalText none;
        QTest::newRow("empty, no name") << QString() << none << u"Sug"_s;
        // A display name that is present but empty still counts as a name, so the field stays
        // empty and the suggestion is not used.
        QTest::newRow("empty, empty name") << QString() << OptionalText(QString()) << QString();
        QTest::newRow("empty, Bo") << QString() << OptionalText(u"Bo"_s) << u"Bo"_s;
        QTest::newRow("space, no name") << u" "_s << none << u" "_s;
        QTest::newRow("space, empty name") << u" "_s << OptionalText(QString()) << u" "_s;
        QTest::newRow("space, Bo") << u" "_s << OptionalText(u"Bo"_s) << u" "_s;
        QTest::newRow("Al, no name") << u"Al"_s << none << u"Al"_s;
        QTest::newRow("Al, empty name") << u"Al"_s << OptionalText(QString()) << u"Al"_s;
        QTest::newRow("Al, Bo") << u"Al"_s << OptionalText(u"Bo"_s) << u"Al"_s;
    }

    void prefilledName()
    {
        QFETCH(QString, field);
        QFETCH(OptionalText, displayName);
        QFETCH(QString, expected);
        // The last value is derived from displayName, which makes it true in exactly the rows that
        // have no name.
        const PeopleProfile profile {displayName, u"Sug"_s, !displayName};
        QCOMPARE(PeopleTexts::prefilledName(field, profile), expected);
    }

    void hasText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("text");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces and tabs") << u"  \t "_s << false;
        QTest::newRow("no-break space") << u"\u00A0"_s << false;
        // This row rules out a plain trimmed() check, which would strip the line break as well and
        // call the field empty.
        QTest::newRow("a line break is text") << u"\n"_s << true;
        QTest::newRow("a letter among spaces") << u" a "_s << true;
    }

    void hasText()
    {
        QFETCH(QString, field);
        QFETCH(bool, text);
        QCOMPARE(PeopleTexts::hasText(field), text);
    }

    void inboxLines_data()
    {
        QTest::addColumn<OptionalText>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("no message") << OptionalText() << u"Sam sent this"_s;
        QTest::newRow("a message") << OptionalText(u"pls"_s) << u"Sam \u2014 pls"_s;
        // Whether a message is present decides the form, not its length. An empty one still gets
        // the dash and the space after it.
        QTest::newRow("an empty message") << OptionalText(QString()) << u"Sam \u2014 "_s;
    }

    void inboxLines()
    {
        QFETCH(OptionalText, message);
        QFETCH(QString, line);
        QCOMPARE(PeopleTexts::incomingLine(u"Sam"_s, message), line);
        QCOMPARE(PeopleTexts::returnedLine(u"Sam"_s), u"Sam says this is done"_s);
    }
};

ORVELLA_TEST_MAIN(TestPeopleTexts)
#include "tst_peopletexts.moc"
