// The stand-in's store endpoint, asked over HTTP the way the service would
// be: later tests of the typed calls rely on its effects being right.

#include "apitestfixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestStandInStore : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    struct Answer
    {
        // Stays 0 when the transport fails. No HTTP reply has that status, so every status
        // comparison then fails.
        int status = 0;
        QJsonObject body;
    };

    // Posts one procedure call and waits for its answer. An empty token means the service's own,
    // so this helper can't be used to send a blank one.
    Answer call(const QString &method, const QJsonArray &args, const QString &token = {})
    {
        HttpTransport transport(m_fixture.session.get());
        HttpRequest request;
        request.method = "POST";
        request.url = APIClient::endpointURL(m_fixture.service->baseURL(), u"api/store"_s);
        request.headers = {{QByteArray("Content-Type"), QByteArray("application/json")},
                           {QByteArray("Authorization"),
                            "Bearer " + (token.isEmpty() ? m_fixture.service->token() : token).toUtf8()}};
        // The procedure's name and its arguments travel in the body, as
        // {"method":"load","args":[false]}; the URL is the same for all of them.
        request.body = QJsonDocument(QJsonObject {{u"method"_s, method}, {u"args"_s, args}}).toJson();
        const auto finished = finish(transport.send(request));
        if (!finished.succeeded())
            return {};
        // A body that isn't JSON, such as "maintenance", leaves an empty object, and the status
        // still tells what happened.
        return {finished.value->status, QJsonDocument::fromJson(finished.value->body).object()};
    }

    // Gives an empty object when the result is null, absent or of another type. A test that needs
    // to tell these apart has to read the body itself.
    QJsonObject result(const Answer &answer) { return answer.body.value(u"result"_s).toObject(); }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void wrongTokenIsRefusedAndRecorded()
    {
        const Answer answer = call(u"load"_s, {false}, u"not-the-token"_s);
        QCOMPARE(answer.status, 401);
        QVERIFY(answer.body.value(u"error"_s).isString());
        // The refused request is recorded too, with the header as it came, so tests can inspect
        // calls that failed.
        QCOMPARE(m_fixture.service->requests().size(), 1);
        QCOMPARE(m_fixture.service->requests().at(0).header("Authorization"),
                 QByteArray("Bearer not-the-token"));
    }

    void addedItemIsCompletedByTheService()
    {
        // Read before the call, because adding must raise the version by exactly one.
        const qint64 version = m_fixture.service->list().version();
        const Answer answer = call(u"addItem"_s,
                                   {QJsonObject {{u"title"_s, u"Book flights"_s},
                                                 {u"section"_s, u"action"_s},
                                                 {u"channel"_s, u"self"_s},
                                                 {u"priority"_s, u"high"_s}}});
        QCOMPARE(answer.status, 200);
        const QJsonObject item = result(answer);
        // The id, status, origin and creation time were not sent; the service fills them in.
        QVERIFY(!item.value(u"id"_s).toString().isEmpty());
        QCOMPARE(item.value(u"status"_s).toString(), u"open"_s);
        QCOMPARE(item.value(u"origin"_s).toString(), u"user"_s);
        QCOMPARE(item.value(u"links"_s).toArray(), QJsonArray {});
        QVERIFY(item.value(u"created_at"_s).isString());
        QCOMPARE(answer.body.value(u"version"_s).toInteger(), version + 1);

        // Loading again shows that the answer was the stored item itself, and that new items go to
        // the end.
        const QJsonObject document = result(call(u"load"_s, {false}));
        QCOMPARE(document.value(u"items"_s).toArray().last().toObject(), item);
        // These keys must be there even when nothing was put under them. QVERIFY2 prints the key
        // that is missing.
        for (const QString &key : {u"schema_version"_s, u"items"_s, u"rejections"_s, u"rules"_s,
                                   u"suppressions"_s, u"focus"_s, u"settings"_s})
            QVERIFY2(document.contains(key), qPrintable(key));
    }

    void itemEditsAndStatus()
    {
        const QString id = m_fixture.service->list()
                               .seedItem({{u"title"_s, u"Old"_s}, {u"note"_s, u"n"_s}})
                               .value(u"id"_s)
                               .toString();

        // Null takes the note away; it isn't stored as a null. The item is seeded with a note so
        // that there is something to remove.
        QJsonObject item = result(
            call(u"updateItem"_s,
                 {id,
                  QJsonObject {
                      {u"title"_s, u"New"_s}, {u"note"_s, QJsonValue::Null}, {u"links"_s, QJsonArray {}}}}));
        QCOMPARE(item.value(u"title"_s).toString(), u"New"_s);
        QVERIFY(!item.contains(u"note"_s));

        item = result(call(u"setItemStatus"_s, {id, true}));
        QCOMPARE(item.value(u"status"_s).toString(), u"done"_s);
        QVERIFY(item.value(u"completed_at"_s).isString());
        // Reopening has to drop the completion time along with the status, or an open item would
        // still carry one.
        item = result(call(u"setItemStatus"_s, {id, false}));
        QCOMPARE(item.value(u"status"_s).toString(), u"open"_s);
        QVERIFY(!item.contains(u"completed_at"_s));
    }

    void rulesAndSettings()
    {
        // A rule with no conditions is accepted. Its status, creator and apply count are added by
        // the service.
        const QJsonObject rule = result(call(
            u"addRule"_s,
            {QJsonObject {{u"action"_s, u"exclude"_s},
                          {u"match"_s, QJsonObject {{u"op"_s, u"all"_s}, {u"conditions"_s, QJsonArray {}}}},
                          {u"params"_s, QJsonObject {}},
                          {u"reason"_s, u"noise"_s},
                          {u"origin"_s,
                           QJsonObject {{u"from"_s, u"manual"_s},
                                        {u"rejection_ids"_s, QJsonArray {}},
                                        {u"count"_s, 0}}}}}));
        QCOMPARE(rule.value(u"status"_s).toString(), u"active"_s);
        QCOMPARE(rule.value(u"created_by"_s).toString(), u"user"_s);
        QCOMPARE(rule.value(u"apply_count"_s).toInt(), 0);

        const Answer settings = call(u"updateSettings"_s, {QJsonObject {{u"hide_done"_s, true}}});
        // The answer is the whole settings object, not just an acknowledgement. The extra brackets
        // keep the commas between the braces from splitting the macro's arguments.
        QCOMPARE(result(settings), (QJsonObject {{u"hide_done"_s, true}}));
        QVERIFY(m_fixture.service->list().hideDone());
    }

    void proposalIsNullUntilOneIsPending()
    {
        // Reads the body directly because result() would turn null into an empty object. An absent
        // key would be undefined, not null, so the key itself must be present.
        QVERIFY(call(u"loadProposal"_s, {}).body.value(u"result"_s).isNull());
        const QJsonObject proposal {{u"created_at"_s, u"2026-03-14T15:00:00Z"_s},
                                    {u"deltas"_s, QJsonArray {}}};
        m_fixture.service->list().setProposal(proposal);
        QCOMPARE(result(call(u"loadProposal"_s, {})), proposal);
    }

    // Covers an unknown item, an unknown procedure and a section that isn't accepted. One version
    // check at the end serves all three, since any change would have moved it.
    void refusedCallChangesNothing()
    {
        const qint64 version = m_fixture.service->list().version();
        QCOMPARE(call(u"setItemStatus"_s, {u"missing"_s, true}).status, 404);
        QCOMPARE(call(u"noSuchProcedure"_s, {}).status, 400);
        QCOMPARE(call(u"addItem"_s, {QJsonObject {{u"title"_s, u"x"_s}, {u"section"_s, u"later"_s}}}).status,
                 400);
        QCOMPARE(m_fixture.service->list().version(), version);
        QVERIFY(m_fixture.service->list().items().isEmpty());
    }

    void scriptOnceThenTheServiceAgain()
    {
        // The script answers a single load and then steps aside: the first call gets 503, the
        // second reaches the normal handling and gets 200.
        m_fixture.service->scriptProcedure(
            u"load"_s, StandInScript::respond(StandInReply::text(503, "maintenance")).once());
        QCOMPARE(call(u"load"_s, {false}).status, 503);
        QCOMPARE(call(u"load"_s, {false}).status, 200);
    }
};

ORVELLA_TEST_MAIN(TestStandInStore)
#include "tst_standinstore.moc"
