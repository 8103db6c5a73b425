#pragma once

#include "kit/pills/statusbadge.h"

namespace orvella {

// The main window's mark while a quick restart waits for what the killed run
// sent to land: the user's edits are kept and go out once it has.
class FinishingBadge : public StatusBadge
{
    Q_OBJECT

public:
    explicit FinishingBadge(QWidget *parent = nullptr);

    static QString label();
    static QString toolTipText();

protected:
    QColor symbolColour(const Palette &palette) const override;
};

} // namespace orvella
