/*
 * Turns a count of unsent edits and an optional sync time into the wording and colours of an
 * offline mark. The constructor and setState() both take their text from label() and
 * toolTipText(), so a new badge and an updated one read the same. StatusBadge does the layout and
 * painting.
 */
#include "kit/pills/offlinebadge.h"

#include "kit/drawing/drawing.h"
#include "kit/theme/palette.h"
#include "model/shorttime.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace orvella {

OfflineBadge::OfflineBadge(int queuedEdits, std::optional<QDateTime> since, QWidget *parent)
    : StatusBadge(u"wifi.slash"_s, label(queuedEdits), parent)
    , m_queuedEdits(queuedEdits)
    , m_since(std::move(since))
{
    // Reads the member, as the parameter has been moved from by now.
    setToolTip(plainToolTip(toolTipText(m_since)));
}

void OfflineBadge::setState(int queuedEdits, std::optional<QDateTime> since)
{
    m_queuedEdits = queuedEdits;
    m_since = std::move(since);
    setText(label(queuedEdits));
    setToolTip(plainToolTip(toolTipText(m_since)));
}

QString OfflineBadge::label(int queuedEdits)
{
    if (queuedEdits == 0)
        return u"Offline"_s;
    // A count of 1 gives "Offline — 1 edit saved locally", 2 gives "2 edits".
    return u"Offline — "_s + QString::number(queuedEdits) + (queuedEdits == 1 ? u" edit"_s : u" edits"_s) +
        u" saved locally"_s;
}

QString OfflineBadge::toolTipText(const std::optional<QDateTime> &since, const QLocale &locale)
{
    if (!since)
        return u"Changes will sync when the connection returns"_s;
    return u"Last synced "_s + shortTime(locale, since->toLocalTime().time());
}

QColor OfflineBadge::symbolColour(const Palette &palette) const
{
    return palette.star;
}

QColor OfflineBadge::outlineColour(const Palette &palette) const
{
    QColor outline = palette.star;
    outline.setAlphaF(0.6f);
    return outline;
}

} // namespace orvella
