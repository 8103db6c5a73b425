// The people change signal: one notification per change, none for an equal
// value, and a counter that wraps instead of overflowing.

#include "app/account/peoplecenter.h"
#include "testenvironment.h"

#include <QSignalSpy>

#include <limits>

using namespace orvella;

// Drives PeopleCenter's revision through changed(), which adds one, and setRevision(), which
// stores a given value, and compares the counter with the number of revisionChanged signals a spy
// has seen.
class TestSignInPeopleCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyChangeCountsAndNotifies()
    {
        PeopleCenter center;
        QCOMPARE(center.revision(), 0);
        QSignalSpy spy(&center, &PeopleCenter::revisionChanged);
        center.changed();
        center.changed();
        center.changed();
        QCOMPARE(center.revision(), 3);
        QCOMPARE(spy.size(), 3);
        // The signal carries the new value, so a listener need not read the property back.
        QCOMPARE(spy.last().first().toLongLong(), 3);
        QCOMPARE(center.property("revision").toLongLong(), 3);
    }

    void settingTheCurrentValueNotifiesNobody()
    {
        PeopleCenter center;
        QSignalSpy spy(&center, &PeopleCenter::revisionChanged);
        center.setRevision(0);
        QCOMPARE(spy.size(), 0);
        center.setRevision(41);
        center.setRevision(41);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(center.revision(), 41);
    }

    void theCounterWrapsAtItsLargestValue()
    {
        PeopleCenter center;
        // Set before the spy is attached, so just the two steps below are counted.
        center.setRevision(std::numeric_limits<qint64>::max());
        QSignalSpy spy(&center, &PeopleCenter::revisionChanged);
        center.changed();
        // One step past 9223372036854775807 gives -9223372036854775808, and the next counts up
        // from there.
        QCOMPARE(center.revision(), std::numeric_limits<qint64>::min());
        center.changed();
        QCOMPARE(center.revision(), std::numeric_limits<qint64>::min() + 1);
        QCOMPARE(spy.size(), 2);
    }
};

ORVELLA_TEST_MAIN(TestSignInPeopleCenter)
#include "tst_signinpeoplecenter.moc"
