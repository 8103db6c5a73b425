// What a failure's log line says: enough to tell failures apart (kind,
// status, where a reply did not read), nothing a reply or a request carried.

#include "api/apierror.h"
#include "api/briefingrecords.h"
#include "api/failurelog.h"
#include "api/peoplerecords.h"
#include "api/sharerecords.h"
#include "api/transporterror.h"
#include "model/decodingerror.h"
#include "testenvironment.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Plants this marker wherever a failure could carry text from a reply or request, and checks that
// loggedReason() keeps the kind of failure while the marker is gone. A table covers the error
// types passed by reference, and a second test covers the exception being handled and an exception
// pointer. The last test switches the logging category's filter rules, which are shared by the
// whole process, and puts them back before it checks the results.
const QString secret = u"tok_5ecret-9Q"_s;

} // namespace

Q_DECLARE_METATYPE(std::shared_ptr<std::exception>)

class TestFailureLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reasonKeepsTheKindAndDropsTheSecret_data()
    {
        // A row's value must have exactly the column's type, so each error is converted to a
        // pointer to the base class before it is streamed in.
        QTest::addColumn<std::shared_ptr<std::exception>>("error");
        QTest::addColumn<QString>("told");

        QTest::newRow("refused, body echoes")
            << std::shared_ptr<std::exception>(
                   std::make_shared<APIError>(APIError::server(503, u"{\"error\":\"bad "_s + secret + u"\"}"_s)))
            << u"503"_s;
        QTest::newRow("unauthorised")
            << std::shared_ptr<std::exception>(std::make_shared<APIError>(APIError::unauthorised())) << u"401"_s;
        // The field path ahead of the quoted value is worth keeping, since it tells where the
        // reply did not read.
        QTest::newRow("reply unreadable, value quoted")
            << std::shared_ptr<std::exception>(std::make_shared<APIError>(
                   APIError::decoding(u"WireItem.priority: cannot read Priority from \""_s + secret + u"\""_s)))
            << u"WireItem.priority"_s;
        QTest::newRow("decoding, value quoted")
            << std::shared_ptr<std::exception>(std::make_shared<DecodingError>(
                   DecodingError::Kind::DataCorrupted, u"cannot read Channel from '"_s + secret + u"'"_s))
            << u"cannot read Channel"_s;
        // With no closing quote, everything after the opening one still has to go.
        QTest::newRow("decoding, quote left open")
            << std::shared_ptr<std::exception>(std::make_shared<DecodingError>(
                   DecodingError::Kind::DataCorrupted, u"cannot read Section from \""_s + secret))
            << u"cannot read Section"_s;
        QTest::newRow("transport")
            << std::shared_ptr<std::exception>(std::make_shared<TransportError>(TransportError::timedOut()))
            << TransportError::timedOut().description();
        // The sentence is dropped and the short reason code kept. In the next row the code itself
        // is the marker, so only a general word may remain.
        QTest::newRow("people refusal")
            << std::shared_ptr<std::exception>(std::make_shared<PeopleRefusal>(
                   u"Invite "_s + secret + u" has expired"_s, std::optional(u"invite_expired"_s)))
            << u"invite_expired"_s;
        QTest::newRow("people refusal, odd reason")
            << std::shared_ptr<std::exception>(
                   std::make_shared<PeopleRefusal>(u"No"_s, std::optional(secret)))
            << u"refused"_s;
        QTest::newRow("briefing declined")
            << std::shared_ptr<std::exception>(std::make_shared<BriefingRefused>(u"nothing_to_do"_s, secret))
            << u"nothing_to_do"_s;
        QTest::newRow("share refusal")
            << std::shared_ptr<std::exception>(std::make_shared<ShareRefusal>(secret + u" is not a member"_s))
            << u"refused"_s;
        // A type with no handling of its own falls back to its what() text.
        QTest::newRow("anything else")
            << std::shared_ptr<std::exception>(std::make_shared<std::runtime_error>("disk I/O error"))
            << u"disk I/O error"_s;
    }

    void reasonKeepsTheKindAndDropsTheSecret()
    {
        QFETCH(std::shared_ptr<std::exception>, error);
        QFETCH(QString, told);
        // Passed by reference to the base class, so the object keeps its real type and can still
        // be told apart.
        const QString reason = loggedReason(*error);
        // Both checks are needed: an empty reason would pass the second alone, and the full
        // message would pass the first.
        QVERIFY2(reason.contains(told), qPrintable(reason));
        QVERIFY2(!reason.contains(secret), qPrintable(reason));
    }

    void theExceptionBeingHandledIsRead()
    {
        try {
            throw APIError::server(409, secret);
        } catch (...) {
            // Without an argument the call reads the exception being handled, so it has to be made
            // inside the catch block.
            const QString reason = loggedReason();
            QVERIFY2(reason.contains(u"409"_s), qPrintable(reason));
            QVERIFY(!reason.contains(secret));
        }
        try {
            throw 42;
        } catch (...) {
            QCOMPARE(loggedReason(), u"an exception that is not a std::exception"_s);
        }
        // Rethrowing a null pointer is undefined behaviour, so this case needs an answer of its
        // own.
        QCOMPARE(loggedReason(std::exception_ptr()), u"no exception"_s);
    }

    // A failure on a user's machine reaches the log without anyone having
    // asked for it; the chatter below warnings waits until turned on.
    void warningsShowUntilTurnedOff()
    {
        QVERIFY(lcApi().isWarningEnabled());
        QVERIFY(!lcApi().isInfoEnabled());
        QVERIFY(!lcApi().isDebugEnabled());
        QLoggingCategory::setFilterRules(u"orvella.*=true"_s);
        // Kept in variables because a failing QVERIFY returns at once, which would leave the
        // changed rules in force for whatever runs next.
        const bool turnedOn = lcApi().isInfoEnabled() && lcApi().isDebugEnabled();
        // Each call replaces the earlier rules instead of adding to them. Naming no message type,
        // this rule silences warnings too.
        QLoggingCategory::setFilterRules(u"orvella.*=false"_s);
        const bool turnedOff = !lcApi().isWarningEnabled();
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(turnedOn);
        QVERIFY(turnedOff);
        QVERIFY(lcApi().isWarningEnabled());
        QVERIFY(!lcApi().isInfoEnabled());
    }
};

ORVELLA_TEST_MAIN(TestFailureLog)
#include "tst_failurelog.moc"
