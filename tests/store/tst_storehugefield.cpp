// One text of 50 MB inside the list's reply, under the reply's own limit:
// the store keeps only its start, so the list it shows, the file it saves
// and the next start hold about what a normal list holds.

#include "model/servicetext.h"
#include "synctesting.h"
#include "testenvironment.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestStoreHugeField : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void aFieldOfMegabytesIsCutAsItIsRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("title") << u"title"_s;
        QTest::newRow("note") << u"note"_s;
        QTest::newRow("link label") << u"links"_s;
    }

    void aFieldOfMegabytesIsCutAsItIsRead()
    {
        QFETCH(QString, key);
        constexpr qsizetype hugeSize = 50 * 1000 * 1000;
        {
            const QString huge(hugeSize, u'x');
            const QJsonValue value = key == u"links"_s
                ? QJsonValue(QJsonArray {QJsonObject {{u"label"_s, huge}, {u"url"_s, u"https://example.com"_s}}})
                : QJsonValue(huge);
            m_fixture.service->list().seedItem({{u"title"_s, u"Call Ana"_s}, {key, value}});
            m_fixture.service->list().seedItem({{u"title"_s, u"Book flights"_s}});
        }
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QCOMPARE(store.document().items.size(), 2);
        const Item &item = store.document().items.constFirst();
        const QString kept = key == u"title"_s ? item.title
            : key == u"note"_s                 ? item.note.value_or(QString())
                                               : item.links.value(0).label;
        QVERIFY2(kept.size() <= ServiceText::fieldLimit + 1, qPrintable(QString::number(kept.size())));
        QVERIFY(kept.startsWith(u"xxxx"_s));
        QVERIFY(kept.endsWith(u"\u2026"_s));

        // The file holds the cut copy, and the next start reads it back.
        m_fixture.store.reset();
        const qint64 fileSize = QFileInfo(m_fixture.disk().filePath()).size() +
            QFileInfo(m_fixture.disk().filePath() + u"-wal"_s).size();
        QVERIFY2(fileSize < 2 * 1024 * 1024, qPrintable(QString::number(fileSize)));
        Store &again = m_fixture.makeStore();
        QCOMPARE(again.document().items.size(), 2);
    }
};

ORVELLA_TEST_MAIN(TestStoreHugeField)
#include "tst_storehugefield.moc"
