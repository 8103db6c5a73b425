#pragma once

#include <QImage>

namespace orvella {

// A Gaussian-like blur (three box passes each way) of a premultiplied ARGB
// image, in place. `sigma` is the spread in device pixels; what spreads past
// the edges is lost.
void blurImage(QImage &image, qreal sigma);

} // namespace orvella
