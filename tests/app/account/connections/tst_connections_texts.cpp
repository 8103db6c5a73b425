// The words of the connections pane, without a window: subtitles, tool
// tips, the confirmation before a revocation, failure lines and notices.

#include "app/account/connectiontexts.h"
#include "testenvironment.h"

#include <QTest>

// Calls the functions of ConnectionTexts with hand-made tokens and compares the strings they
// return, with no window or service involved. The subtitle and confirmation tests take their cases
// from data tables, which is why TokenInfo is declared as a metatype; the rest compare directly.
// token() supplies tokens that differ only in name, kind and whether they are the current one. The
// expected dates hold only in the New York time zone and, for subtitles, with the US English
// locale passed in.
Q_DECLARE_METATYPE(orvella::TokenInfo)

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The hash, the creation date and the missing last use are fixed, so a difference between two
// expected texts can only come from the three arguments.
TokenInfo token(std::optional<QString> name, QString kind, bool current = false)
{
    return TokenInfo {u"h1"_s,      std::move(name), u"2026-01-05T10:00:00Z"_s,
                      std::nullopt, current,         std::move(kind)};
}

} // namespace

class TestConnectionTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subtitle_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<std::optional<QString>>("lastUsedAt");
        QTest::addColumn<QString>("expected");

        QTest::newRow("never used") << u"2026-01-05T10:00:00Z"_s << std::optional<QString>()
                                    << u"created Jan 5, 2026 · never used"_s;
        // Fractions of a second must parse as well; they occur in one date and not in the other.
        QTest::newRow("used, fractional seconds")
            << u"2026-01-05T10:00:00Z"_s << std::optional(u"2026-03-14T15:09:26.535Z"_s)
            << u"created Jan 5, 2026 · last used Mar 14, 2026"_s;
        // 10:00 at two hours ahead is 08:00 UTC, which is 03:00 in New York and still January 5.
        // The offset is honoured and the fraction ignored.
        QTest::newRow("with an offset") << u"2026-01-05T10:00:00.250+02:00"_s << std::optional<QString>()
                                        << u"created Jan 5, 2026 · never used"_s;
        // New York is five hours behind: the day is the one on the user's calendar.
        QTest::newRow("local day") << u"2026-01-06T03:00:00Z"_s << std::optional<QString>()
                                   << u"created Jan 5, 2026 · never used"_s;
        // The creation half becomes empty but the separator stays, so the line starts with it.
        QTest::newRow("unreadable creation")
            << u"garbage"_s << std::optional<QString>() << u" · never used"_s;
        // A last use that cannot be read counts as none at all, rather than showing the raw text.
        QTest::newRow("unreadable last use") << u"2026-01-05T10:00:00Z"_s << std::optional(u"yesterday"_s)
                                             << u"created Jan 5, 2026 · never used"_s;
        // A time without a zone names no definite moment, so it is treated like an unreadable one.
        QTest::newRow("zone-less last use")
            << u"2026-01-05T10:00:00Z"_s << std::optional(u"2026-02-01T10:00:00"_s)
            << u"created Jan 5, 2026 · never used"_s;
    }

    void subtitle()
    {
        QFETCH(QString, createdAt);
        QFETCH(std::optional<QString>, lastUsedAt);
        QFETCH(QString, expected);
        const TokenInfo info {u"h"_s, std::nullopt, createdAt, lastUsedAt, false, u"device"_s};
        // The locale is passed explicitly, so the order and the month names do not follow the
        // machine's settings.
        QCOMPARE(ConnectionTexts::subtitle(info, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
    }

    void namesAndToolTips()
    {
        QCOMPARE(ConnectionTexts::displayName(token(std::nullopt, u"mcp"_s)), u"Untitled"_s);
        // An empty name is still a name and is shown as it is. Only a missing one becomes
        // "Untitled".
        QCOMPARE(ConnectionTexts::displayName(token(u""_s, u"mcp"_s)), u""_s);
        QCOMPARE(ConnectionTexts::displayName(token(u"Claude"_s, u"mcp"_s)), u"Claude"_s);
        QCOMPARE(ConnectionTexts::revokeToolTip(u"Revoke"_s), u"Revoke this connection"_s);
        QCOMPARE(ConnectionTexts::revokeToolTip(u"Sign out"_s), u"Sign this device out"_s);
        // Only the exact verb names a connection.
        QCOMPARE(ConnectionTexts::revokeToolTip(u"revoke"_s), u"Sign this device out"_s);
    }

    // Three things decide the texts. Being the current token sets the title, the kind "mcp" sets
    // the message and the action's verb, and the unsent count adds a paragraph only for this
    // computer's own device sign-in.
    void revokeConfirmation_data()
    {
        QTest::addColumn<TokenInfo>("info");
        QTest::addColumn<qint64>("unsent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");

        const QString stops = u"Whatever used this connection stops working immediately."_s;
        const QString nextTime = u"That device asks for a sign-in next time it opens."_s;
        const QString signOut = u"Sign this computer out? The app will return to the sign-in screen."_s;
        // This computer's own sign-out speaks of this computer, not of "that device".
        const QString here = u"Your list stays on the service; sign in again to see it here."_s;
        QTest::newRow("connection") << token(u"Bot"_s, u"mcp"_s) << qint64(0) << u"Revoke “Bot”?"_s << stops
                                    << u"Revoke"_s;
        // The title keeps empty quotation marks for a missing name; "Untitled" is not used here.
        QTest::newRow("unnamed device") << token(std::nullopt, u"device"_s) << qint64(0) << u"Sign out “”?"_s
                                        << nextTime << u"Sign out"_s;
        // Any kind other than "mcp" is worded as a device, so a kind the app does not know still
        // gets a sensible question.
        QTest::newRow("unknown kind") << token(u"Tablet"_s, u"tablet"_s) << qint64(0)
                                      << u"Sign out “Tablet”?"_s << nextTime << u"Sign out"_s;
        QTest::newRow("this computer")
            << token(u"Desk"_s, u"device"_s, true) << qint64(0) << signOut << here << u"Sign out"_s;
        // Title and message follow different rules: the title asks about this computer because the
        // token is the current one, while the message and the verb still follow its kind.
        QTest::newRow("this computer through a connection")
            << token(u"Bot"_s, u"mcp"_s, true) << qint64(0) << signOut << stops << u"Revoke"_s;
        // One change takes the singular; the next row, with three, takes the plural. With zero, as
        // above, the paragraph is left out.
        QTest::newRow("this computer, one unsent")
            << token(u"Desk"_s, u"device"_s, true) << qint64(1) << signOut
            << here + u"\n\n1 change not yet sent will be lost."_s << u"Sign out"_s;
        QTest::newRow("this computer, three unsent")
            << token(u"Desk"_s, u"device"_s, true) << qint64(3) << signOut
            << here + u"\n\n3 changes not yet sent will be lost."_s << u"Sign out"_s;
        // Another device's sign-out leaves this computer's queue alone.
        QTest::newRow("other device, unsent here") << token(u"Phone"_s, u"device"_s) << qint64(3)
                                                   << u"Sign out “Phone”?"_s << nextTime << u"Sign out"_s;
    }

    void revokeConfirmation()
    {
        QFETCH(TokenInfo, info);
        QFETCH(qint64, unsent);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, action);
        // The three texts come from one call, so they are decided from the same token and count.
        const ConnectionTexts::RevokeConfirmation texts = ConnectionTexts::revokeConfirmation(info, unsent);
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.message, message);
        QCOMPARE(texts.action, action);
    }

    void failureLines()
    {
        QCOMPARE(ConnectionTexts::mintFailure(u"No access token yet."_s),
                 u"Couldn't create the connection — No access token yet."_s);
        QCOMPARE(ConnectionTexts::revokeFailure(token(u"Bot"_s, u"mcp"_s), u"Server error 500: boom"_s),
                 u"Couldn't revoke “Bot” — it is still active. Server error 500: boom"_s);
        QCOMPARE(ConnectionTexts::revokeFailure(token(std::nullopt, u"mcp"_s), u"x"_s),
                 u"Couldn't revoke “that connection” — it is still active. x"_s);
        QCOMPARE(ConnectionTexts::alreadyRevoked(token(u"Agent A"_s, u"mcp"_s)), u"“Agent A” was already revoked"_s);
        QCOMPARE(ConnectionTexts::alreadyRevoked(token(std::nullopt, u"mcp"_s)), u"“Untitled” was already revoked"_s);

        // An error page as a body does not bury the line: it is cut, and never inside a character.
        const QString page = QString(2047, u'a') + u"😀"_s + QString(5000, u'b');
        const QString capped = ConnectionTexts::cappedDescription(page);
        // The emoji takes two UTF-16 units, the 2048th and the 2049th. A cut after 2048 would keep
        // half of it, so it is dropped whole and 2047 letters and the ellipsis remain.
        QCOMPARE(capped, QString(2047, u'a') + u"…"_s);
        // Text below the limit comes back unchanged, with no ellipsis.
        QCOMPARE(ConnectionTexts::cappedDescription(u"short"_s), u"short"_s);
    }

    void titlesAndNotices()
    {
        // The limit is shown as long as the count does not exceed it, also when nothing is
        // connected.
        QCOMPARE(ConnectionTexts::connectionsTitle(0, 1), u"AI connections — 0 of 1"_s);
        // Above the limit (one lowered since the list was read) the count alone.
        QCOMPARE(ConnectionTexts::connectionsTitle(3, 2), u"AI connections — 3"_s);
        QCOMPARE(ConnectionTexts::devicesTitle(0, 2), u"Signed-in devices — 0 of 2"_s);
        QCOMPARE(ConnectionTexts::slotsFullNotice(2),
                 u"All 2 AI connection slots are in use. Revoke one above to make room."_s);
        // A single slot has a sentence of its own, since "All 1" would not read well.
        QCOMPARE(ConnectionTexts::slotsFullNotice(1),
                 u"Your one AI connection slot is in use. Revoke it above to make room for a new one."_s);
        QCOMPARE(ConnectionTexts::sheetTitle(u"My AI"_s), u"“My AI” is connected"_s);
    }
};

ORVELLA_TEST_MAIN(TestConnectionTexts)
#include "tst_connections_texts.moc"
