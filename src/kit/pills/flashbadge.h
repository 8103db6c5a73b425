#pragma once

#include "kit/pills/statusbadge.h"

namespace orvella {

// The main window's passing one-line announcement, lifted by a soft shadow.
class FlashBadge : public StatusBadge
{
    Q_OBJECT

public:
    explicit FlashBadge(const QString &message, QWidget *parent = nullptr);

    QString message() const { return text(); }
    void setMessage(const QString &message) { setText(message); }

protected:
    QColor symbolColour(const Palette &palette) const override;
};

} // namespace orvella
