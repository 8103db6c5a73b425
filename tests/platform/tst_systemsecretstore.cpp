// The desktop keyring through the Secret Service. One run talks to a real
// keyring daemon in a private session (run-with-keyring.sh); another runs
// with no session bus at all.

#include "platform/systemsecretstore.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDirIterator>
#include <QStandardPaths>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

using Attributes = QMap<QString, QString>;

const QString secrets = u"org.freedesktop.secrets"_s;

// The daemon may still be taking its name on the bus when the test starts.
bool keyringIsRunning()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    return QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(secrets).value(); }, patienceMs);
}

// Counts the keyring's items that carry both texts among their attributes,
// asked of the Secret Service itself rather than through the code under test.
// Plain messages, not QDBusInterface: its introspection cache lives until exit.
int itemsHolding(const QString &service, const QString &account)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage search = QDBusMessage::createMethodCall(
        secrets, u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"SearchItems"_s);
    search << QVariant::fromValue(Attributes());
    const QDBusMessage found = bus.call(search);
    if (found.type() != QDBusMessage::ReplyMessage)
        return -1;
    int count = 0;
    for (const QVariant &listArgument : found.arguments()) { // unlocked, then locked items
        QList<QDBusObjectPath> paths;
        listArgument.value<QDBusArgument>() >> paths;
        for (const QDBusObjectPath &path : std::as_const(paths)) {
            QDBusMessage get = QDBusMessage::createMethodCall(secrets, path.path(),
                                                              u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
            get << u"org.freedesktop.Secret.Item"_s << u"Attributes"_s;
            const QDBusReply<QDBusVariant> property = bus.call(get);
            if (!property.isValid())
                return -1;
            Attributes attributes;
            property.value().variant().value<QDBusArgument>() >> attributes;
            const QStringList values = attributes.values();
            if (values.contains(service) && values.contains(account))
                ++count;
        }
    }
    return count;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

class TestSystemSecretStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qDBusRegisterMetaType<Attributes>(); }

    void realKeyringKeepsOneSecretPerAccount()
    {
        if (!keyringIsRunning()) {
            if (qEnvironmentVariableIsSet("ORVELLA_REQUIRE_KEYRING"))
                QFAIL("no Secret Service on the session bus");
            QSKIP("needs a Secret Service keyring (run through run-with-keyring.sh)");
        }
        const QString service = u"org.orvella.tests."_s + QString::number(QCoreApplication::applicationPid());
        const QString account = u"access-token"_s;
        SystemSecretStore store;

        // Nothing stored yet is "no entry", not "keyring unavailable".
        QCOMPARE(finish(store.read(service, account)).value->status, SecretStore::ReadStatus::NoEntry);

        QVERIFY(*finish(store.write(service, account, "first-token")).value);
        QVERIFY(*finish(store.write(service, account, "second-token")).value);
        QCOMPARE(itemsHolding(service, account), 1);
        const auto read = *finish(store.read(service, account)).value;
        QCOMPARE(read.status, SecretStore::ReadStatus::Found);
        QCOMPARE(read.secret, QByteArray("second-token"));

        // Another account under the same service is a secret of its own.
        QVERIFY(*finish(store.write(service, u"other"_s, "other-secret")).value);
        QCOMPARE(finish(store.read(service, account)).value->secret, QByteArray("second-token"));
        QVERIFY(*finish(store.remove(service, u"other"_s)).value);

        QVERIFY(*finish(store.remove(service, account)).value);
        QCOMPARE(itemsHolding(service, account), 0);
        QCOMPARE(finish(store.read(service, account)).value->status, SecretStore::ReadStatus::NoEntry);
        // Removing what is not there is no failure.
        QVERIFY(*finish(store.remove(service, account)).value);
    }

    // The keyring run's bus starts nothing installed on the machine: the
    // Secret Service that answers is the throwaway one the runner started.
    void keyringBusStartsNothingOfTheMachine()
    {
        if (!qEnvironmentVariableIsSet("ORVELLA_REQUIRE_KEYRING"))
            QSKIP("runs on the keyring run's private bus (run-with-keyring.sh)");
        const QDBusMessage call =
            QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                           u"org.freedesktop.DBus"_s, u"ListActivatableNames"_s);
        const QDBusReply<QStringList> names = QDBusConnection::sessionBus().call(call);
        QVERIFY(names.isValid());
        QCOMPARE(names.value(), QStringList {u"org.freedesktop.DBus"_s});
    }

    void withoutKeyringNothingIsKept()
    {
        if (QDBusConnection::sessionBus().isConnected())
            QSKIP("runs only where no session bus can be reached");
        SystemSecretStore store;
        const QString service = u"org.orvella.tests.nokeyring"_s;

        QVERIFY(!*finish(store.write(service, u"access-token"_s, "secret-token")).value);
        QCOMPARE(finish(store.read(service, u"access-token"_s)).value->status,
                 SecretStore::ReadStatus::Unavailable);
        // The keyring could not be asked: nothing says the secret is gone.
        QVERIFY(!*finish(store.remove(service, u"access-token"_s)).value);

        // No plain-file stand-in for the keyring was written anywhere.
        for (const auto location :
             {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
              QStandardPaths::GenericCacheLocation}) {
            for (const QString &file : filesUnder(QStandardPaths::writableLocation(location))) {
                QFile contents(file);
                QVERIFY(contents.open(QIODevice::ReadOnly));
                QVERIFY2(!contents.readAll().contains("secret-token"), qPrintable(file));
            }
        }
    }
};

ORVELLA_TEST_MAIN(TestSystemSecretStore)
#include "tst_systemsecretstore.moc"
