#pragma once

#include "kit/pills/statusbadge.h"

#include <QDateTime>

#include <optional>

namespace orvella {

// The main window's offline mark, with the number of edits waiting to be sent.
class OfflineBadge : public StatusBadge
{
    Q_OBJECT

public:
    // `since`: the last successful sync, if there was one.
    OfflineBadge(int queuedEdits, std::optional<QDateTime> since, QWidget *parent = nullptr);

    int queuedEdits() const { return m_queuedEdits; }
    std::optional<QDateTime> since() const { return m_since; }
    void setState(int queuedEdits, std::optional<QDateTime> since);

    static QString label(int queuedEdits);
    // The time is shown in the local zone, in the locale's short form.
    static QString toolTipText(const std::optional<QDateTime> &since, const QLocale &locale = QLocale());

protected:
    QColor symbolColour(const Palette &palette) const override;
    QColor outlineColour(const Palette &palette) const override;

private:
    int m_queuedEdits;
    std::optional<QDateTime> m_since;
};

} // namespace orvella
