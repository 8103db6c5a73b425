#pragma once

// What the review and rules pane tests share: a picture of a pane in one
// colour scheme, and reading the calls that reached the stand-in.

#include "kit/theme/theme.h"
#include "patience.h"
#include "renders.h"
#include "shownmainwindow.h"
#include "standinservice.h"

#include <QApplication>
#include <QImage>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvella::testsupport {

// Builds a pane with `make`, shows it at `size` in the scheme and returns its
// picture, saved as <name>-<scheme>.png for a look.
inline QImage renderInScheme(const QString &name, ColorScheme scheme, QSize size,
                             const std::function<std::unique_ptr<QWidget>()> &make)
{
    using namespace Qt::StringLiterals;
    const QPalette started = QApplication::palette();
    QApplication::setPalette(qtPalette(scheme));
    const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
    std::unique_ptr<QWidget> pane = make();
    pane->setPalette(qtPalette(scheme));
    pane->resize(size);
    pane->show();
    if (!QTest::qWaitForWindowExposed(pane.get()) || !layoutsSettled())
        return {};
    const QImage image = pane->grab().toImage();
    image.save(testsupport::renderPath(name + (scheme == ColorScheme::Dark ? u"-dark.png"_s : u"-light.png"_s)));
    return image;
}

inline qint64 meanLightness(const QImage &image)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            sum += image.pixelColor(x, y).lightness();
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// Lets the store's work that is still out end before the test tears the
// store down: nothing loading, and no new request on the loop's next turn.
inline void settle(const StandInService &service, const std::function<bool()> &busy)
{
    (void)QTest::qWaitFor(
        [&] {
            if (busy())
                return false;
            const qsizetype seen = service.requests().size();
            QCoreApplication::processEvents();
            return !busy() && service.requests().size() == seen;
        },
        patienceMs);
}

// The store-endpoint calls that reached the service, by name.
inline QStringList procedures(const StandInService &service)
{
    QStringList names;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path == u"api/store")
            names << request.procedure();
    }
    return names;
}

} // namespace orvella::testsupport
