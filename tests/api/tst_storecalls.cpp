// The store endpoint calls that carry no list record: what each one sends,
// and what it does to the list the service keeps.

#include "apitestfixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

using TitleEdits = QMap<QString, QString>;

class TestStoreCalls : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // Returns a reference to the service's own list, so a check made after a call sees its effect.
    StandInList &list() { return m_fixture.service->list(); }
    // Needs at least one recorded request, as constLast() may not be used on an empty list. It
    // means the newest call, so check a call before making the next.
    RecordedRequest lastRequest() const { return m_fixture.service->requests().constLast(); }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void pausingAndResumingARule()
    {
        const QString id = list().seedRule({}).value(u"id"_s).toString();
        // Read after seeding, so that only the two updates below count towards the difference of
        // 2.
        const qint64 version = list().version();

        QVERIFY(finish(m_fixture.client->setRulePaused(id, true)).succeeded());
        QCOMPARE(lastRequest().procedure(), u"updateRule"_s);
        // Only the status is sent; the rest of the rule is left out of the change. The brackets
        // around the array protect its commas from the macro.
        QCOMPARE(lastRequest().args(), (QJsonArray {id, QJsonObject {{u"status"_s, u"paused"_s}}}));
        QCOMPARE(list().rule(id)->value(u"status"_s).toString(), u"paused"_s);

        QVERIFY(finish(m_fixture.client->setRulePaused(id, false)).succeeded());
        QCOMPARE(lastRequest().args(), (QJsonArray {id, QJsonObject {{u"status"_s, u"active"_s}}}));
        QCOMPARE(list().rule(id)->value(u"status"_s).toString(), u"active"_s);
        QCOMPARE(list().version(), version + 2);
    }

    void deletingARule()
    {
        const QString id = list().seedRule({}).value(u"id"_s).toString();
        QVERIFY(finish(m_fixture.client->deleteRule(id)).succeeded());
        QCOMPARE(lastRequest().procedure(), u"deleteRule"_s);
        QCOMPARE(lastRequest().args(), QJsonArray {id});
        // A rule is gone for good, unlike an item, which stays in the list with a deletion time.
        QVERIFY(!list().rule(id));
    }

    void deletingAndRestoringAnItem()
    {
        const QString id = list().seedItem({{u"title"_s, u"Call the bank"_s}}).value(u"id"_s).toString();

        const auto deleted = finish(m_fixture.client->deleteItem(id));
        QVERIFY(deleted.succeeded());
        QCOMPARE(lastRequest().procedure(), u"softDelete"_s);
        QCOMPARE(lastRequest().args(), (QJsonArray {u"item"_s, id}));
        // The item can still be looked up after deletion, and that is what makes restoring it
        // possible.
        QVERIFY(list().item(id)->value(u"deleted_at"_s).isString());
        // Each answers the version the service moved to.
        QCOMPARE(*deleted.value, std::optional(list().version()));

        const auto restored = finish(m_fixture.client->restore(id));
        QVERIFY(restored.succeeded());
        QCOMPARE(lastRequest().procedure(), u"restore"_s);
        // The client adds the "item" argument itself; the caller passes just the id.
        QCOMPARE(lastRequest().args(), (QJsonArray {u"item"_s, id}));
        QVERIFY(!list().item(id)->contains(u"deleted_at"_s));
        QCOMPARE(*restored.value, std::optional(list().version()));
        // Two steps of unwrapping: the outer one gets the call's value, the inner one the optional
        // version in it. Restoring must land exactly one version after deleting.
        QCOMPARE(*restored.value, std::optional(*(*deleted.value) + 1));
    }

    void refusedCallReportsTheService()
    {
        // Nothing has been seeded, so any id would be unknown.
        const auto finished = finish(m_fixture.client->deleteItem(u"no-such-item"_s));
        const auto error = finished.error<APIError>();
        QVERIFY(error);
        QCOMPARE(error->status(), 404);
        // The body is kept as raw text; the message is not picked out of the JSON.
        QCOMPARE(error->body(), uR"({"error":"no such item"})"_s);
    }

    void settingFocusTerms()
    {
        // The last term has a space and quotation marks, so it survives only if it is escaped
        // properly on the way out and read back the same.
        const QStringList terms {u"budget"_s, u"hiring"_s, u"Q3 \"launch\""_s};
        const auto finished = finish(m_fixture.client->setFocus(terms));
        QVERIFY(finished.succeeded());
        QCOMPARE(*finished.value, terms);
        // The terms go as one argument that is itself a list, not as one argument per term.
        QCOMPARE(lastRequest().args(), QJsonArray {QJsonArray::fromStringList(terms)});
        QCOMPARE(list().focus(), terms);

        // Clearing still sends an argument, an empty list, and the service then keeps no terms.
        QVERIFY(finish(m_fixture.client->setFocus({})).succeeded());
        QCOMPARE(lastRequest().args(), QJsonArray {QJsonArray {}});
        QVERIFY(list().focus().isEmpty());
    }

    void focusIsWhatTheServiceAnswers()
    {
        // The scripted answer differs on purpose from what is sent below. If the client handed
        // back its own input, two terms would come out instead of one.
        m_fixture.service->scriptProcedure(
            u"setFocus"_s, StandInScript::respond(StandInReply::envelope(QJsonArray {u"trimmed"_s}, 5)));
        const auto finished = finish(m_fixture.client->setFocus({u" trimmed "_s, u"dropped"_s}));
        QCOMPARE(*finished.value, QStringList {u"trimmed"_s});
    }

    void resolvingAProposal_data()
    {
        QTest::addColumn<TitleEdits>("titleEdits");
        // Listed alphabetically because QJsonObject::keys() returns them sorted.
        QTest::addColumn<QStringList>("keys");

        // Without edits the title_edits key must be left out altogether, not sent as an empty
        // object.
        QTest::newRow("no edits") << TitleEdits()
                                  << QStringList {u"accepted"_s, u"created_at"_s, u"rejected"_s};
        // The key "0" is the position of the proposal's line, written as text because JSON object
        // keys are strings.
        QTest::newRow("one edit") << TitleEdits {{u"0"_s, u"Reply to Sam by Friday"_s}}
                                  << QStringList {u"accepted"_s, u"created_at"_s, u"rejected"_s,
                                                  u"title_edits"_s};
    }

    void resolvingAProposal()
    {
        // The alias is needed here: written out, the comma in the map type would split the macro's
        // arguments.
        QFETCH(TitleEdits, titleEdits);
        QFETCH(QStringList, keys);

        // The time says which proposal is being resolved, so it has to go back character for
        // character, fraction included.
        const QString createdAt = u"2026-03-14T15:00:00.250Z"_s;
        // The same item is the target of two lines, one to complete it and one to remove it, so
        // the test can accept one and reject the other.
        const QString doneId = list().seedItem({{u"title"_s, u"Send numbers"_s}}).value(u"id"_s).toString();
        list().setProposal(QJsonObject {
            {u"created_at"_s, createdAt},
            {u"deltas"_s,
             QJsonArray {
                 QJsonObject {{u"kind"_s, u"add"_s},
                              {u"item"_s,
                               QJsonObject {{u"title"_s, u"Reply to Sam"_s},
                                            {u"section"_s, u"action"_s},
                                            {u"channel"_s, u"email"_s},
                                            {u"priority"_s, u"medium"_s},
                                            {u"links"_s, QJsonArray {}}}}},
                 QJsonObject {{u"kind"_s, u"complete"_s}, {u"item_id"_s, doneId}},
                 QJsonObject {{u"kind"_s, u"remove"_s}, {u"item_id"_s, doneId}},
             }},
        });

        // The numbers are positions in the deltas above: 0 adds, 1 completes and 2 removes. The
        // first two are accepted, the last rejected.
        const auto finished = finish(m_fixture.client->resolveProposal(createdAt, {0, 1}, {2}, titleEdits));
        QVERIFY(finished.succeeded());

        QCOMPARE(lastRequest().procedure(), u"resolveProposal"_s);
        const QJsonArray args = lastRequest().args();
        QCOMPARE(args.size(), 1);
        const QJsonObject resolution = args.at(0).toObject();
        QCOMPARE(resolution.keys(), keys);
        QCOMPARE(resolution.value(u"created_at"_s).toString(), createdAt);
        QCOMPARE(resolution.value(u"accepted"_s).toArray(), (QJsonArray {0, 1}));
        QCOMPARE(resolution.value(u"rejected"_s).toArray(), QJsonArray {2});
        if (!titleEdits.isEmpty())
            QCOMPARE(resolution.value(u"title_edits"_s).toObject(),
                     (QJsonObject {{u"0"_s, u"Reply to Sam by Friday"_s}}));

        // The service carried out the accepted lines and noted the rejected one.
        QVERIFY(!list().proposal());
        QCOMPARE(list().item(doneId)->value(u"status"_s).toString(), u"done"_s);
        // The removal was rejected, so the item must be done but not deleted.
        QVERIFY(!list().item(doneId)->contains(u"deleted_at"_s));
        const QString expectedTitle = titleEdits.value(u"0"_s, u"Reply to Sam"_s);
        // The accepted line adds its item behind the seeded one, so it is the last.
        QCOMPARE(list().items().constLast().value(u"title"_s).toString(), expectedTitle);
        QCOMPARE(list().rejections().size(), 1);
    }

    void resolvingRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<APIError::Kind>("kind");

        QTest::newRow("401") << 401 << QByteArray(R"({"error":"expired"})") << APIError::Kind::Unauthorised;
        QTest::newRow("500") << 500 << QByteArray("the agent store is down") << APIError::Kind::Server;
    }

    void resolvingRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(APIError::Kind, kind);

        // The scripted answer takes the place of the procedure, so no proposal has to be pending
        // and the arguments below don't matter.
        m_fixture.service->scriptProcedure(u"resolveProposal"_s,
                                           StandInScript::respond(StandInReply::text(status, body)));
        const auto finished = finish(m_fixture.client->resolveProposal(u"t"_s, {}, {0}, {}));
        const auto error = finished.error<APIError>();
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        // Status and body are compared only for server errors; for a 401 the kind is all that is
        // checked.
        if (kind == APIError::Kind::Server) {
            QCOMPARE(error->status(), status);
            QCOMPARE(error->body(), QString::fromUtf8(body));
        }
    }

    void resolvingAnUpdateNoLongerPending()
    {
        // The pending proposal carries another time than the one resolved below. The service must
        // answer 409 and keep the newer proposal, or an update the user hasn't seen would be lost.
        list().setProposal(QJsonObject {{u"created_at"_s, u"newer"_s}, {u"deltas"_s, QJsonArray {}}});
        const auto finished = finish(m_fixture.client->resolveProposal(u"older"_s, {}, {}, {}));
        QCOMPARE(finished.error<APIError>()->status(), 409);
        QVERIFY(list().proposal());
    }
};

ORVELLA_TEST_MAIN(TestStoreCalls)
#include "tst_storecalls.moc"
