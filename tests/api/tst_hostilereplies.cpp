// Replies no service should send: too long, announced or streamed, and too
// slow to ever finish. Each ends in its own failure, soon, with no more of
// it kept than the request allows.

#include "api/transporterror.h"
#include "apitestfixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Call = std::function<QCoro::Task<>(APIClient &)>;

enum class Ending {
    TooLarge,
    TimedOut,
};

// A JSON body of `size` bytes or more that reads as `json`: the padding is
// white space between its tokens.
QByteArray paddedTo(const QByteArray &json, qint64 size)
{
    Q_ASSERT(json.startsWith('{'));
    return '{' + QByteArray(size, ' ') + json.mid(1);
}

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(StandInStream)

class TestHostileReplies : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // Longer than the test's patience: no request here ends by its idle
    // timer, and one left to it fails the test.
    static constexpr std::chrono::milliseconds idle = 2 * patience;

    QCoro::Task<HttpResponse> sendDirect(QString path, qint64 limit)
    {
        HttpRequest request;
        request.url = APIClient::endpointURL(m_fixture.service->baseURL(), path);
        request.replyLimit = limit;
        const HttpTransport transport(m_fixture.session.get(), idle);
        co_return co_await transport.send(std::move(request));
    }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start(idle)); }
    void cleanup() { m_fixture.stop(); }

    void hostileReplyEndsInItsOwnFailure_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandInStream>("stream");
        QTest::addColumn<Call>("call");
        QTest::addColumn<Ending>("ending");

        const Call version = [](APIClient &c) -> QCoro::Task<> { co_await c.version(); };
        const Call load = [](APIClient &c) -> QCoro::Task<> { co_await c.loadForSync(); };
        const qint64 cap = defaultReplyLimit;
        const qint64 loadCap = APIClient::loadReplyLimit;

        QTest::newRow("length over the cap") << u"GET"_s << u"api/store/version"_s
                                             << StandInStream {cap + 1, 0} << version << Ending::TooLarge;
        QTest::newRow("length over the load's cap")
            << u"POST"_s << u"api/store"_s << StandInStream {loadCap + 1, 0} << load << Ending::TooLarge;
        QTest::newRow("length absurd") << u"GET"_s << u"api/store/version"_s
                                       << StandInStream {qint64(1) << 50, 0} << version << Ending::TooLarge;
        QTest::newRow("chunked past the cap") << u"GET"_s << u"api/store/version"_s
                                              << StandInStream {std::nullopt, -1} << version << Ending::TooLarge;
        QTest::newRow("chunked past the load's cap")
            << u"POST"_s << u"api/store"_s << StandInStream {std::nullopt, -1, 256 * 1024} << load
            << Ending::TooLarge;
        QTest::newRow("trickle past the deadline")
            << u"GET"_s << u"api/store/version"_s << StandInStream {std::nullopt, -1, 1, 50ms} << version
            << Ending::TimedOut;
        QTest::newRow("trickle of the load") << u"POST"_s << u"api/store"_s
                                             << StandInStream {100000, -1, 1, 50ms} << load << Ending::TimedOut;
    }

    void hostileReplyEndsInItsOwnFailure()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(StandInStream, stream);
        QFETCH(Call, call);
        QFETCH(Ending, ending);

        // Neither the idle timer nor, for a long reply, the deadline runs out
        // within the test's patience: a trickle ends by its deadline alone, a
        // long reply by its length alone, however busy the machine.
        const bool trickle = ending == Ending::TimedOut;
        const std::chrono::milliseconds deadline = trickle ? 1500ms : idle;
        APIClient client(m_fixture.service->baseURL(), m_fixture.service->token(), m_fixture.session.get(),
                         idle, deadline);
        m_fixture.service->script(method, path, StandInScript::streamed(stream));

        QElapsedTimer clock;
        clock.start();
        const auto finished = finish(call(client));
        const qint64 elapsed = clock.elapsed();

        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QCOMPARE(error->isTooLarge(), ending == Ending::TooLarge);
        QCOMPARE(error->isOurTimeout(), ending == Ending::TimedOut);
        if (ending == Ending::TooLarge)
            QCOMPARE(error->description(), u"The service's reply was too large."_s);
        else
            QCOMPARE(error->description(), u"The request to the service timed out."_s);
        // A trickle left to run would last for hours: it ended, so its 1.5-s
        // deadline ended it, and not before. A reply cut for its length says
        // so above; one read on would never have ended.
        if (ending == Ending::TimedOut)
            QVERIFY2(elapsed >= deadline.count() - 100, qPrintable(QString::number(elapsed)));

        // The client hung up: the service's stream stopped, well short of
        // anything a client reading on would have taken.
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.service->runningStreams() == 0; }, patienceMs));
        const qint64 limit = method == u"POST"_s ? APIClient::loadReplyLimit : defaultReplyLimit;
        QVERIFY2(m_fixture.service->streamedBytes() < limit + (qint64(16) << 20),
                 qPrintable(QString::number(m_fixture.service->streamedBytes())));
    }

    // The limit itself is allowed; one byte more is not, however it arrives.
    void replyUpToTheLimitArrives_data()
    {
        QTest::addColumn<StandInStream>("stream");
        QTest::addColumn<bool>("arrives");

        QTest::newRow("announced, at the limit") << StandInStream {1000, 1000, 100} << true;
        QTest::newRow("announced, one over") << StandInStream {1001, 1001, 100} << false;
        QTest::newRow("chunked, at the limit") << StandInStream {std::nullopt, 1000, 100} << true;
        QTest::newRow("chunked, one over") << StandInStream {std::nullopt, 1001, 100} << false;
        QTest::newRow("chunked, one piece over") << StandInStream {std::nullopt, 1001, 1001} << false;
        QTest::newRow("chunked, in bytes") << StandInStream {std::nullopt, 1000, 1} << true;
    }

    void replyUpToTheLimitArrives()
    {
        QFETCH(StandInStream, stream);
        QFETCH(bool, arrives);
        m_fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::streamed(stream));

        const auto finished = finish(sendDirect(u"api/store/version"_s, 1000));
        if (arrives) {
            QVERIFY(finished.succeeded());
            QCOMPARE(finished.value->status, 200);
            QCOMPARE(finished.value->body, QByteArray(1000, 'x'));
        } else {
            const auto error = finished.error<TransportError>();
            QVERIFY(error);
            QVERIFY(error->isTooLarge());
        }
    }

    // The whole list may be longer than any other reply.
    void loadHasALimitOfItsOwn()
    {
        const qint64 size = defaultReplyLimit + (qint64(4) << 20);
        m_fixture.service->list().seedItem({{u"title"_s, u"Kept"_s}});
        const QByteArray envelope =
            paddedTo(StandInReply::envelope(m_fixture.service->list().document(), 42).body, size);
        m_fixture.service->scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(200, envelope)));
        const auto loaded = finish(m_fixture.client->loadForSync());
        QVERIFY(loaded.succeeded());
        QCOMPARE(loaded.value->version, 42);
        QCOMPARE(loaded.value->document.items.size(), 1);

        const QByteArray version = paddedTo(R"({"version":42})", size);
        m_fixture.service->script(u"GET"_s, u"api/store/version"_s,
                                  StandInScript::respond(StandInReply::text(200, version)));
        const auto refused = finish(m_fixture.client->version());
        const auto error = refused.error<TransportError>();
        QVERIFY(error);
        QVERIFY(error->isTooLarge());
    }

    // An error status says nothing about size: its body has the same limit.
    void errorReplyHasTheSameLimit()
    {
        m_fixture.service->script(
            u"GET"_s, u"api/store/version"_s,
            StandInScript::respond(StandInReply::text(500, QByteArray(defaultReplyLimit + 1, 'e'))));
        const auto finished = finish(m_fixture.client->version());
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QVERIFY(error->isTooLarge());
    }
};

ORVELLA_TEST_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
