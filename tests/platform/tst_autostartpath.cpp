// Which program the login entry starts: the running one, or the AppImage it
// came from when, and only when, it really runs from that image's folder.

#include "platform/xdgautostart.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orvella;
using namespace Qt::StringLiterals;

// Works on real files in a temporary folder, which is removed along with the test object, because
// links and missing folders can only be judged on disk.
class TestAutostartPath : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    bool makeFile(const QString &relative) const
    {
        const QString file = path(relative);
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            return false;
        QFile program(file);
        // Opening for writing is enough to create the file, empty; the destructor closes it.
        return program.open(QIODevice::WriteOnly);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The mounted image, a program elsewhere, a folder whose name begins
        // like the image's, and a link inside the image leading out of it.
        QVERIFY(makeFile(u"mount/usr/bin/orvella"_s));
        QVERIFY(makeFile(u"elsewhere/orvella"_s));
        QVERIFY(makeFile(u"mount-other/usr/bin/orvella"_s));
        QVERIFY(QFile::link(path(u"elsewhere/orvella"_s), path(u"mount/usr/bin/escape"_s)));
    }

    void entryStarts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("appImage");
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<bool>("startsImage");

        // No such file is made here, so the expected answer rests on the path's text alone.
        const QString image = u"/home/kim/Apps/Orvella.AppImage"_s;
        QTest::newRow("inside the image") << u"mount/usr/bin/orvella"_s << image << u"mount"_s << true;
        QTest::newRow("image folder with a trailing slash")
            << u"mount/usr/bin/orvella"_s << image << u"mount/"_s << true;
        QTest::newRow("no image") << u"mount/usr/bin/orvella"_s << QString() << u"mount"_s << false;
        QTest::newRow("image without its folder") << u"elsewhere/orvella"_s << image << QString() << false;
        QTest::newRow("running from elsewhere") << u"elsewhere/orvella"_s << image << u"mount"_s << false;
        // "mount-other" starts with the letters of "mount", so comparing plain text prefixes would
        // wrongly accept it.
        QTest::newRow("folder that only begins alike")
            << u"mount-other/usr/bin/orvella"_s << image << u"mount"_s << false;
        // The link's path lies inside the image folder but its target does not; the target
        // decides.
        QTest::newRow("link leading out") << u"mount/usr/bin/escape"_s << image << u"mount"_s << false;
        QTest::newRow("folder that does not exist")
            << u"elsewhere/orvella"_s << image << u"missing"_s << false;
        QTest::newRow("relative image") << u"mount/usr/bin/orvella"_s << u"Orvella.AppImage"_s << u"mount"_s
                                        << false;
    }

    void entryStarts()
    {
        QFETCH(QString, program);
        QFETCH(QString, appImage);
        QFETCH(QString, appDir);
        QFETCH(bool, startsImage);

        const QString running = path(program);
        // An empty folder must stay empty. Joined to the root it would name the temporary folder
        // itself, which does contain elsewhere/orvella, and the row would test something else.
        const QString folder = appDir.isEmpty() ? QString() : path(appDir);
        const QString started = XdgAutostart::executableFor(running, appImage, folder);
        // When the image is not used, the program's path must come back exactly as given; for the
        // link that is its own path, not its target's.
        QCOMPARE(started, startsImage ? appImage : running);
    }

    // The root folder would hold every program there is.
    void rootIsNoImageFolder()
    {
        // Has a slot of its own because entryStarts() puts each folder under the temporary root,
        // which cannot express "/".
        const QString running = path(u"elsewhere/orvella"_s);
        QCOMPARE(XdgAutostart::executableFor(running, u"/tmp/x.AppImage"_s, u"/"_s), running);
    }
};

ORVELLA_TEST_MAIN(TestAutostartPath)
#include "tst_autostartpath.moc"
