#include "model/shorttime.h"

#include <QRegularExpression>

namespace orvella {

QString shortTimePattern(const QLocale &locale)
{
    // A seconds field goes with the separator before it ("HH:mm:ss" becomes
    // "HH:mm", "h.mm.ss AP" becomes "h.mm AP"); milliseconds go with it.
    static const QRegularExpression seconds(QStringLiteral("[^Hhmapt'\\s]*\\s*s{1,2}([^Hhmapt'\\s]*z+)?"));
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    pattern.remove(seconds);
    return pattern.trimmed();
}

QString shortTime(const QLocale &locale, QTime time)
{
    return locale.toString(time, shortTimePattern(locale));
}

} // namespace orvella
