// Texts the service sends are cut as they are read, over real HTTP: an error
// body to its first 2 KiB, names, refusals, reasons and briefing texts to a
// length a screen shows at once.

#include "endpointchecks.h"
#include "model/servicetext.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The text a call read, or how it failed.
using Read = std::function<QCoro::Task<QString>(APIClient &)>;

// A cut text is this one character longer than its limit, because the limit counts the kept text
// alone.
const QString ellipsis = u"\u2026"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A briefing with one finding to chase and one observation.
QJsonObject briefingWith(const QString &why, const QString &observation, const QString &headline)
{
    // Each of the three texts lands in exactly one field, so a row can make one of them huge and
    // keep the other two short.
    return QJsonObject {
        {u"briefing"_s,
         QJsonObject {
             {u"id"_s, u"b-1"_s},
             {u"created_at"_s, u"2026-12-14T07:00:00Z"_s},
             {u"local_day"_s, u"2026-12-14"_s},
             {u"body"_s,
              QJsonObject {
                  {u"headline"_s, headline},
                  {u"critical"_s, QJsonArray {}},
                  {u"chase"_s, QJsonArray {QJsonObject {{u"item_id"_s, u"i-1"_s}, {u"why"_s, why}}}},
                  {u"drop"_s, QJsonArray {}},
                  {u"observations"_s,
                   QJsonArray {QJsonObject {
                       {u"slug"_s, u"s-1"_s}, {u"text"_s, observation}, {u"item_ids"_s, QJsonArray {}}}}},
              }},
         }},
    };
}

// Part 0 is the reason of the first finding, 1 the text of the first observation, and any other
// number the headline. The reply must hold a briefing with a body, and an entry in the list that
// is read, since nothing is checked on the way.
QCoro::Task<QString> briefingPart(APIClient &client, int part)
{
    const std::optional<Briefing> briefing = co_await client.briefing();
    const BriefingBody &body = *briefing->body;
    co_return part == 0 ? body.chase.first().why : part == 1 ? body.observations.first().text : body.headline;
}

// An empty token list gives a default token here, and so an empty name, which then fails the
// comparison in the test instead of reading past the list.
QCoro::Task<QString> firstTokenName(APIClient &client)
{
    const Connections listed = co_await client.listConnections();
    co_return listed.tokens.value(0).name.value_or(QString());
}

// The refusal is the expected path: its message becomes the text read. A call that goes through
// gives an empty string, which can't match the cut text, and any other exception leaves the
// coroutine and shows as a failed outcome. The people and sharing helpers below work the same way.
QCoro::Task<QString> briefingRefusal(APIClient &client)
{
    try {
        co_await client.runBriefing();
    } catch (const BriefingRefused &refused) {
        co_return refused.message();
    }
    co_return QString();
}

QCoro::Task<QString> peopleRefusal(APIClient &client)
{
    try {
        co_await client.setDisplayName(u"Kim"_s);
    } catch (const PeopleRefusal &refused) {
        co_return refused.message();
    }
    co_return QString();
}

QCoro::Task<QString> shareRefusal(APIClient &client)
{
    try {
        co_await client.sendTask(u"p-1"_s, u"i-1"_s, QString());
    } catch (const ShareRefusal &refused) {
        co_return refused.message();
    }
    co_return QString();
}

QCoro::Task<QString> usageName(APIClient &client)
{
    const Usage usage = co_await client.usage();
    co_return usage.name.value_or(QString());
}

} // namespace

// Needed for a Read to travel through the test table's QVariants. It stands outside the unnamed
// namespace because the macro specialises a Qt template, and before the class because the columns
// use it.
Q_DECLARE_METATYPE(Read)

class TestServiceTextCaps : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

private slots:
    // Qt Test runs this before each data row, so every row gets a freshly started fixture.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void anErrorBodyIsCutToItsStart_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // The body is plain ASCII, so one byte becomes one character and the byte limit can be
        // used as a character count.
        const QString kept = QString(ServiceText::errorBodyBytes, u'x') + ellipsis;
        QTest::newRow("500, 8 MiB") << 500 << QByteArray(8 * 1024 * 1024, 'x') << u"server 500: "_s + kept;
        QTest::newRow("404, 64 KiB") << 404 << QByteArray(64 * 1024, 'x') << u"server 404: "_s + kept;
        // Below the limit nothing is cut, so no ellipsis may appear.
        QTest::newRow("503, short body whole") << 503 << QByteArray("busy") << u"server 503: busy"_s;
        // The byte 0xff can't occur in UTF-8. Although the body is longer than the limit, neither
        // text nor ellipsis is expected after the status.
        QTest::newRow("500, not UTF-8") << 500 << QByteArray(4096, '\xff') << u"server 500: "_s;
    }

    void anErrorBodyIsCutToItsStart()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        answer(m_fixture, u"GET"_s, u"api/store/version"_s, status, body, outcome,
               [](APIClient &client) { return client.version(); });
    }

    void textsAreCutAsTheyAreRead_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<Read>("read");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QByteArray>("body");

        // 11 characters repeated 30000 times make 330000. The test function builds the same string
        // again to compare with, so the two must be changed together.
        const QString huge = u"Long words "_s.repeated(30000);
        const QString shortText = u"short"_s;
        // A Read takes only the client, so the lambda fixes the part number. It isn't a coroutine
        // itself; it just hands on the task of briefingPart.
        QTest::newRow("a finding's reason")
            << u"GET"_s << u"api/ai/briefing"_s << 200
            << Read([](APIClient &client) { return briefingPart(client, 0); }) << ServiceText::paragraphLimit
            << json(briefingWith(huge, shortText, shortText));
        QTest::newRow("an observation")
            << u"GET"_s << u"api/ai/briefing"_s << 200
            << Read([](APIClient &client) { return briefingPart(client, 1); }) << ServiceText::paragraphLimit
            << json(briefingWith(shortText, huge, shortText));
        QTest::newRow("a briefing's headline")
            << u"GET"_s << u"api/ai/briefing"_s << 200
            << Read([](APIClient &client) { return briefingPart(client, 2); }) << ServiceText::paragraphLimit
            << json(briefingWith(shortText, shortText, huge));
        QTest::newRow("a token's name")
            << u"GET"_s << u"api/tokens"_s << 200 << Read(firstTokenName) << ServiceText::nameLimit
            << json(QJsonObject {{u"tokens"_s,
                                  QJsonArray {QJsonObject {{u"hash"_s, u"h-1"_s},
                                                           {u"name"_s, huge},
                                                           {u"created_at"_s, u"2026-12-01"_s},
                                                           {u"kind"_s, u"mcp"_s}}}},
                                 {u"max"_s, 5}});
        QTest::newRow("the account's name")
            << u"GET"_s << u"api/usage"_s << 200 << Read(usageName) << ServiceText::nameLimit
            << json(QJsonObject {{u"open_tasks"_s, 1},
                                 {u"mcp_used_today"_s, 0},
                                 {u"mcp_cap"_s, 10},
                                 {u"name"_s, huge}});
        // The three refusal rows answer with an error status, so the message travels through an
        // exception and not through a decoded reply.
        QTest::newRow("a briefing refusal")
            << u"POST"_s << u"api/ai/briefing"_s << 429 << Read(briefingRefusal) << ServiceText::sentenceLimit
            << json(QJsonObject {{u"ok"_s, false}, {u"reason"_s, u"no_credits"_s}, {u"message"_s, huge}});
        QTest::newRow("a people refusal")
            << u"POST"_s << u"api/people"_s << 400 << Read(peopleRefusal) << ServiceText::sentenceLimit
            << json(QJsonObject {{u"message"_s, huge}});
        QTest::newRow("a sharing refusal")
            << u"POST"_s << u"api/share"_s << 429 << Read(shareRefusal) << ServiceText::sentenceLimit
            << json(QJsonObject {{u"message"_s, huge}});
    }

    void textsAreCutAsTheyAreRead()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(Read, read);
        QFETCH(qsizetype, limit);
        QFETCH(QByteArray, body);
        scriptReply(*m_fixture.service, method, path, status, body);
        auto finished = finish(read(*m_fixture.client));
        // This holds for the refusal rows too, as their helpers catch the exception. What it stops
        // is a decoding or server error, with the outcome printed, before the text is compared.
        QVERIFY2(finished.succeeded(), qPrintable(outcomeOf(finished)));
        const QString text = finished.value.value_or(QString());
        const QString sent = u"Long words "_s.repeated(30000);
        // The exact comparison catches a cut that comes too early as well as one that comes too
        // late. Nothing is trimmed: with a limit of 11 the expected text would be "Long words "
        // with its last space, then the ellipsis.
        QCOMPARE(text, sent.first(limit) + ellipsis);
    }
};

// The moc include after this line is required because the class with Q_OBJECT is defined in a
// source file.
ORVELLA_TEST_MAIN(TestServiceTextCaps)
#include "tst_servicetextcaps.moc"
