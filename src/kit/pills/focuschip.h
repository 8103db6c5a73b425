#pragma once

#include <QWidget>

namespace orvella {

// Marks a briefing finding that touches one of the user's focus terms.
class FocusChip : public QWidget
{
    Q_OBJECT

public:
    explicit FocusChip(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella
