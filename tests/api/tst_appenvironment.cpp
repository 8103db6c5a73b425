// Which deployment of the service a build talks to.

#include "api/apiclient.h"
#include "api/appenvironment.h"
#include "testenvironment.h"

using namespace orvella;
using namespace Qt::StringLiterals;

using OptionalEnvironment = std::optional<AppEnvironment>;

// Covers the mapping from an application identifier to a deployment, the text form of the
// deployments, and the base URLs a client can be built on.
class TestAppEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void environmentOfAnIdentifier_data()
    {
        QTest::addColumn<std::optional<QString>>("identifier");
        QTest::addColumn<OptionalEnvironment>("environment");

        const auto id = [](const char16_t *text) {
            // For u"" this gives an optional that holds an empty string. The row "none" has no
            // string at all, and neither may resolve to a deployment.
            return std::optional<QString>(QString::fromUtf16(text));
        };
        QTest::newRow("production") << id(u"com.fenmoor.orvella")
                                    << OptionalEnvironment(AppEnvironment::Production);
        QTest::newRow("production ios")
            << id(u"com.fenmoor.orvella.ios") << OptionalEnvironment(AppEnvironment::Production);
        QTest::newRow("test") << id(u"com.fenmoor.orvella.test") << OptionalEnvironment(AppEnvironment::Test);
        QTest::newRow("test ios") << id(u"com.fenmoor.orvella.ios.test")
                                  << OptionalEnvironment(AppEnvironment::Test);
        // The identifier has to match exactly. Other capitals, an unknown suffix or a single
        // trailing space give no environment; there is no fallback to production.
        QTest::newRow("capitals") << id(u"COM.FENMOOR.ORVELLA") << OptionalEnvironment();
        QTest::newRow("unknown suffix") << id(u"com.fenmoor.orvella.beta") << OptionalEnvironment();
        QTest::newRow("trailing space") << id(u"com.fenmoor.orvella ") << OptionalEnvironment();
        QTest::newRow("empty") << id(u"") << OptionalEnvironment();
        QTest::newRow("none") << std::optional<QString>() << OptionalEnvironment();
    }

    void environmentOfAnIdentifier()
    {
        QFETCH(std::optional<QString>, identifier);
        QFETCH(OptionalEnvironment, environment);
        QCOMPARE(environmentForBundle(identifier), environment);
    }

    void textValues()
    {
        QCOMPARE(rawValue(AppEnvironment::Production), u"production"_s);
        QCOMPARE(rawValue(AppEnvironment::Test), u"test"_s);
        QCOMPARE(fromRawValue<AppEnvironment>(u"test"), OptionalEnvironment(AppEnvironment::Test));
        // Reading a text value is case-sensitive: "production" is the stored form, so "Production"
        // finds nothing.
        QCOMPARE(fromRawValue<AppEnvironment>(u"Production"), OptionalEnvironment());
        const auto all = allCases<AppEnvironment>();
        QCOMPARE(all.size(), std::size_t(2));
        // The order is part of the check, with production first.
        QCOMPARE(all[0], AppEnvironment::Production);
        QCOMPARE(all[1], AppEnvironment::Test);
    }

    void placeholderNeverResolves()
    {
        const QUrl url = unresolvedBaseURL();
        QCOMPARE(url.scheme(), u"https"_s);
        // The top-level domain .invalid is reserved and never resolves, so a request to the
        // placeholder cannot reach a real host.
        QVERIFY(url.host().endsWith(u".invalid"_s));
        QVERIFY(url.path().isEmpty());
    }

    void everyBaseURLIsAnOrigin()
    {
        // Whatever the build configured, a client is built on an origin
        // without a path (or on the placeholder when nothing was set).
        for (const QUrl &url :
             {APIClient::defaultBaseURL(), APIClient::productionBaseURL(), baseURL(AppEnvironment::Test)}) {
            QVERIFY2(url.isValid(), qPrintable(url.toString()));
            // Both spellings of a bare origin pass, with and without the final slash. Anything
            // longer would be a path and fails.
            QVERIFY(url.path().isEmpty() || url.path() == u"/");
            QVERIFY(!url.host().isEmpty());
        }
    }
};

ORVELLA_TEST_MAIN(TestAppEnvironment)
#include "tst_appenvironment.moc"
