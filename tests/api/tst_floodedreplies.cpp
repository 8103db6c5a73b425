// A reply that never ends, sent as fast as the machine can: the client cuts it
// off at its limit, and what it held on the way stays near that limit, though
// the network session reads on a thread of its own.

#include "api/apiclient.h"
#include "api/transporterror.h"
#include "processmemory.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

enum class Framing {
    Chunked, // pieces without end
    UntilClose, // no length at all: the body runs until the connection closes
};

// A service that answers every request with an endless body, written on a
// thread of its own so that nothing in the client's event loop slows it.
class FloodServer
{
public:
    explicit FloodServer(Framing framing)
        : m_framing(framing)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~FloodServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }
    QString baseURL() const { return u"http://127.0.0.1:%1"_s.arg(m_port); }
    qint64 sent() const { return m_sent; }
    bool finished() const { return m_finished; }

private:
    void serve()
    {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // The whole request, as a service reads it before it answers; what
        // it asks does not matter.
        QByteArray request;
        char buffer[4096];
        qsizetype headEnd = -1;
        qsizetype bodyLength = 0;
        while (headEnd < 0 || request.size() < headEnd + bodyLength) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
            if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
                headEnd += 4;
                const qsizetype at = request.toLower().indexOf("content-length:");
                if (at >= 0 && at < headEnd)
                    bodyLength = request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            }
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += m_framing == Framing::Chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Connection: close\r\n\r\n";
        const QByteArray piece(256 * 1024, ' ');
        const QByteArray chunk = m_framing == Framing::Chunked
            ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n"
            : piece;
        bool open = writeAll(client, head);
        while (open && !m_stopping) {
            open = writeAll(client, chunk);
            if (open)
                m_sent += piece.size();
        }
        ::close(client);
        m_finished = true;
    }

    static bool writeAll(int socket, const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::send(socket, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (wrote <= 0)
                return false;
            done += wrote;
        }
        return true;
    }

    Framing m_framing;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_finished = false;
    std::atomic<qint64> m_sent = 0;
};

using Call = std::function<QCoro::Task<>(APIClient &, QNetworkAccessManager &)>;

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Framing)

class TestFloodedReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endlessReplyCostsLittleMoreThanItsLimit_data()
    {
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<Call>("call");
        QTest::addColumn<qint64>("limit");

        const Call version = [](APIClient &c, QNetworkAccessManager &) -> QCoro::Task<> { co_await c.version(); };
        // A POST, with the largest limit of all.
        const Call load = [](APIClient &c, QNetworkAccessManager &) -> QCoro::Task<> { co_await c.load(); };
        const auto direct = [](QByteArray method, qint64 limit) -> Call {
            return [method, limit](APIClient &c, QNetworkAccessManager &session) -> QCoro::Task<> {
                HttpRequest request;
                request.method = method;
                request.url = APIClient::endpointURL(c.baseURL(), u"api/store"_s);
                if (method == "POST")
                    request.body = QByteArray("{}");
                request.replyLimit = limit;
                const HttpTransport transport(&session);
                co_await transport.send(std::move(request));
            };
        };
        const qint64 usual = defaultReplyLimit;
        const qint64 large = APIClient::loadReplyLimit;
        QTest::newRow("chunked, the usual limit") << Framing::Chunked << version << usual;
        QTest::newRow("chunked, GET, the load's limit") << Framing::Chunked << direct("GET", large) << large;
        QTest::newRow("chunked, POST, the usual limit") << Framing::Chunked << direct("POST", usual) << usual;
        QTest::newRow("chunked, the store's load") << Framing::Chunked << load << large;
        QTest::newRow("until closed, the usual limit") << Framing::UntilClose << version << usual;
        QTest::newRow("until closed, GET, the load's limit") << Framing::UntilClose << direct("GET", large) << large;
        QTest::newRow("until closed, the store's load") << Framing::UntilClose << load << large;
    }

    void endlessReplyCostsLittleMoreThanItsLimit()
    {
        QFETCH(Framing, framing);
        QFETCH(Call, call);
        QFETCH(qint64, limit);

        FloodServer server(framing);
        QVERIFY(server.port() != 0);
        QNetworkAccessManager session;
        APIClient client(QUrl(server.baseURL()), u"token"_s, &session);

        const qint64 before = statusFigure("VmRSS");
        QVERIFY(before > 0);
        if (!resetPeak())
            QSKIP("this kernel does not let a process reset its peak memory figure");

        const auto finished = finish(call(client, session));
        const qint64 peak = statusFigure("VmHWM");

        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QVERIFY2(error->isTooLarge(), qPrintable(error->description()));
        qInfo("%lld MiB sent, %lld MiB more held at the peak", server.sent() >> 20, (peak - before) >> 20);
        QCOMPARE(error->description(), u"The service's reply was too large."_s);
        // More than the limit went out before the cut: the reply did flood.
        QVERIFY2(server.sent() > limit, qPrintable(QString::number(server.sent())));
        QVERIFY(QTest::qWaitFor([&] { return server.finished(); }, patienceMs));

        // AddressSanitizer keeps freed blocks in quarantine (up to 256 MiB)
        // and adds its own shadow of every block, so a sanitized build holds
        // a few times what the program does; the unbounded buffer this guards
        // against held gigabytes either way.
        // The body taken so far grows as it comes: when it passes the limit,
        // its buffer may have grown by half again, whichever of the session's
        // reads it was, and that moment depends on how the two threads meet,
        // not on the program.
#if defined(__SANITIZE_ADDRESS__)
        const qint64 margin = (qint64(64) << 20) + 3 * limit;
#else
        const qint64 margin = (qint64(32) << 20) + limit / 2;
#endif
        QVERIFY2(peak - before < limit + margin,
                 qPrintable(u"held %1 MiB at the peak for a limit of %2 MiB"_s.arg((peak - before) >> 20)
                                .arg(limit >> 20)));
        // What the cut reply held is given back once its objects are gone.
        QTRY_VERIFY2(statusFigure("VmRSS") - before < margin,
                     qPrintable(u"still %1 MiB held"_s.arg((statusFigure("VmRSS") - before) >> 20)));
    }
};

ORVELLA_TEST_MAIN(TestFloodedReplies)
#include "tst_floodedreplies.moc"
