#pragma once

// The wording of the findings already handled: the display word of a finding
// kind, and the line under each row.

#include "api/briefingrecords.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace orvella {

namespace FindingWords {
// "Do today", "Chase", "Drop", "Observation"; any other kind as it came.
QString word(const QString &kind);
} // namespace FindingWords

namespace HandledTexts {
// The kind's word, then the day it was handled ("Mar 5") when the time is a
// whole-second internet date-time, then "summarised" for an approximate one.
QString subtitle(const HandledFinding &finding, const QTimeZone &zone = QTimeZone::systemTimeZone(),
                 const QLocale &locale = QLocale());
} // namespace HandledTexts

} // namespace orvella
