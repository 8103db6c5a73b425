#pragma once

#include <QWidget>

class QPainter;

namespace orvella {

struct Palette;

// Marks a briefing finding that touches one of the user's focus terms.
class FocusChip : public QWidget
{
    Q_OBJECT

public:
    explicit FocusChip(QWidget *parent = nullptr);

    // The drawing itself, shared with painted lists.
    static QSize chipSize();
    static void paintChip(QPainter &painter, const QRectF &bounds, const Palette &palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella
