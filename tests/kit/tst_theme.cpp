#include "fakeappearance.h"
#include "kit/icons.h"
#include "kit/labels.h"
#include "kit/palette.h"
#include "kit/sectionchip.h"
#include "kit/theme.h"
#include "kit/themebinder.h"
#include "testenvironment.h"

#include <QPainter>
#include <QSvgRenderer>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Counts the palette changes a view is told about.
class Probe : public QWidget
{
public:
    int paletteChanges = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++paletteChanges;
        QWidget::changeEvent(event);
    }
};

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void bindingFollowsTheDesktop()
    {
        const QPalette started = QApplication::palette();
        QCOMPARE(colorScheme(started), ColorScheme::Light);
        FakeAppearance appearance(ColorScheme::Light);
        Probe probe;
        probe.show();
        {
            ThemeBinder binder(appearance);
            // A starting palette that agrees is kept as it is.
            QCOMPARE(QApplication::palette(), started);
            QCOMPARE(&paletteOf(probe), &Palette::light());

            appearance.setColorScheme(ColorScheme::Dark);
            QCOMPARE(binder.scheme(), ColorScheme::Dark);
            // Qt hands the new palette to the widgets from the event loop.
            QCoreApplication::processEvents();
            QCOMPARE(colorScheme(probe), ColorScheme::Dark);
            QCOMPARE(&paletteOf(probe), &Palette::dark());
            QCOMPARE(probe.palette().color(QPalette::Window), Palette::dark().bg);
            QCOMPARE(probe.paletteChanges, 1);

            appearance.setColorScheme(ColorScheme::Light);
            QCOMPARE(QApplication::palette(), started);
            QCoreApplication::processEvents();
            QCOMPARE(&paletteOf(probe), &Palette::light());
            QCOMPARE(probe.paletteChanges, 2);
        }
        QApplication::setPalette(started);
    }

    void darkDesktopAtStart()
    {
        const QPalette started = QApplication::palette();
        FakeAppearance appearance(ColorScheme::Dark);
        {
            ThemeBinder binder(appearance);
            QCOMPARE(colorScheme(QApplication::palette()), ColorScheme::Dark);
        }
        QApplication::setPalette(started);
    }

    void containerCanShowTheOtherScheme()
    {
        QWidget container;
        container.setPalette(qtPalette(ColorScheme::Dark));
        auto *chip = new SectionChip(u"All"_s, u"checkmark.circle"_s, Qt::red, 1, false, &container);
        QCOMPARE(colorScheme(*chip), ColorScheme::Dark);
        QCOMPARE(colorScheme(qtPalette(ColorScheme::Light)), ColorScheme::Light);
    }

    // Every symbol the kit names has a drawing that loads.
    void symbolTable()
    {
        QStringList named {u"arrow.clockwise"_s, u"wifi.slash"_s, u"link"_s, u"star.fill"_s, u"checkmark"_s};
        for (const Section section : allCases<Section>())
            named << sectionSymbol(section);
        for (const Channel channel : allCases<Channel>())
            named << channelSymbol(channel);
        for (const QString &symbol : std::as_const(named)) {
            QVERIFY2(Icons::contains(symbol), qPrintable(symbol));
            QVERIFY2(!Icons::themeName(symbol).isEmpty(), qPrintable(symbol));
            QVERIFY2(QSvgRenderer(Icons::resourcePath(symbol)).isValid(), qPrintable(symbol));
            QVERIFY(!Icons::icon(symbol).isNull());
        }
        for (const QString &symbol : Icons::symbols())
            QVERIFY2(QSvgRenderer(Icons::resourcePath(symbol)).isValid(), qPrintable(symbol));
        QVERIFY(!Icons::contains(u"no.such.symbol"));
        QVERIFY(Icons::icon(u"no.such.symbol").isNull());
    }

    void symbolsAreTinted()
    {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            Icons::paint(painter, u"star.fill", QRectF(0, 0, 24, 24), QColor(200, 10, 10));
            Icons::paint(painter, u"no.such.symbol", QRectF(0, 0, 24, 24), Qt::green);
        }
        const QColor centre = image.pixelColor(12, 12);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), QColor(200, 10, 10).rgb());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
};

ORVELLA_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
