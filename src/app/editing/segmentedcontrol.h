#pragma once

#include <QStringList>
#include <QWidget>

namespace orvella {

// A row of mutually exclusive choices drawn as one rounded control, the
// chosen segment raised. A click or the arrow keys choose; only the user's
// choices are announced.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    SegmentedControl(const QStringList &segments, const QFont &font, QWidget *parent = nullptr);

    const QStringList &segments() const { return m_segments; }
    int currentIndex() const { return m_current; }
    // Shows a choice without announcing it.
    void setCurrentIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose `index`; not sent for a choice that was already made.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);
    QRectF segmentRect(int index) const;
    qreal segmentWidth() const;

    QStringList m_segments;
    int m_current = 0;
};

} // namespace orvella
