// What the main window's first frame loads: it draws its symbols from the
// kit's kept masks, so the SVG module is not in the process until something
// else needs it. Read from the process's own mappings; run once at scale 1
// and once at scale 2 (QT_SCALE_FACTOR), where every symbol has twice the
// pixels.

#include "app/window/listsnapshot.h"
#include "kit/drawing/icons.h"
#include "kit/theme/themebinder.h"
#include "mainwindowtesting.h"
#include "schemeshots.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QFile>
#include <QPainter>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The files of shared libraries this process has mapped whose name holds `part`.
QStringList mappedLibraries(QLatin1StringView part)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read /proc/self/maps");
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        if (path.contains(part) && !found.contains(path))
            found.append(path);
    }
    return found;
}

const QLatin1StringView svgModule("libQt6Svg");

} // namespace

class TestMainWindowFirstFrame : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup()
    {
        delete built;
        snapshot.reset();
        fixture.finishWindow();
    }

    // The demo list (flags, stars, people, links, due days, done items) at
    // the window's smallest, first and a large size, in both schemes.
    void theFirstFrameNeedsNoSvgModule()
    {
        QVERIFY2(mappedLibraries(svgModule).isEmpty(), "the SVG module came with the program");
        // The program's style and colours, as it sets them before its window.
        const ThemeBinder theme(fixture.appearance);
        // Kept until the end: writing a picture file loads the image plugins.
        QList<std::pair<QImage, QString>> frames;
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            fixture.prepareLook(scheme);
            fixture.signedInStore();
            for (const QSize size : {QSize(860, 512), MainWindow::defaultSize, QSize(1440, 900)}) {
                MainWindow &window = showMainWindow(fixture, snapshot, built, size);
                const QImage frame = window.grab().toImage();
                QVERIFY(!frame.isNull());
                QCOMPARE(frame.size(), size * window.devicePixelRatio());
                const QStringList loaded = mappedLibraries(svgModule);
                QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u", "_s)));
                frames.append({frame, u"mainwindow-firstframe-%1x%2-dpr%3%4"_s.arg(size.width())
                                          .arg(size.height())
                                          .arg(window.devicePixelRatio())
                                          .arg(schemeSuffix(scheme))});
                delete built;
            }
            fixture.finishWindow();
            QVERIFY(fixture.prepare(false));
        }
        // A menu's icon of ours reads its drawing when the menu first shows.
        QVERIFY(!Icons::icon(u"sparkles"_s).isNull());
        QVERIFY(mappedLibraries(svgModule).isEmpty());
        for (const auto &[frame, name] : std::as_const(frames))
            keepPicture(frame, name);
    }

    // A symbol or size the masks do not hold is drawn all the same, from
    // its SVG, which brings the module in then.
    void anotherSymbolBringsTheSvgModule()
    {
        QImage image(QSize(41, 41), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            Icons::paint(painter, u"gearshape"_s, QRectF(0, 0, 41, 41), Qt::red);
        }
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixelColor(x, y) == QColor(Qt::red);
        }
        QVERIFY2(drawn > 50, qPrintable(QString::number(drawn)));
        QVERIFY(!mappedLibraries(svgModule).isEmpty());

        const QImage icon = Icons::icon(u"sparkles"_s).pixmap(QSize(20, 20), 1.0).toImage();
        QVERIFY(!icon.isNull());
        int inked = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x)
                inked += icon.pixelColor(x, y).alpha() > 128;
        }
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    }
};

ORVELLA_TEST_MAIN(TestMainWindowFirstFrame)
#include "tst_mainwindowfirstframe.moc"
