#pragma once

#include <QScrollArea>

namespace orvella {

// A vertical scroll area that is never taller than what it holds: beside a
// sibling that takes the rest of a column, it gives up height only when both
// cannot fit, and then scrolls instead of cutting its content off.
class FittedScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FittedScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Never squeezed below this, however little the column has.
    static constexpr int floorHeight = 120;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
};

} // namespace orvella
