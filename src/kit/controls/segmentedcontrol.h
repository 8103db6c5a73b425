// kit/controls: small controls the screens share: segmented choice, symbol button, divider, screen hint.
#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace orvella {

// A row of mutually exclusive choices drawn as one rounded control, the
// chosen segment filled. A click or the arrow keys choose; only the user's
// choices are announced.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    enum class Look {
        // Equal segments as wide as the widest title, hairlines between
        // them; the control keeps its size. The form's choices.
        Segments,
        // Segments sharing whatever width the control is given, titles cut
        // to fit; focus outlines the chosen one. A pane's tabs.
        Tabs,
    };

    SegmentedControl(const QStringList &segments, const QFont &font, QWidget *parent = nullptr);
    SegmentedControl(const QStringList &segments, const QFont &font, Look look, QWidget *parent = nullptr);

    const QStringList &segments() const { return m_segments; }
    Look look() const { return m_look; }
    int currentIndex() const { return m_current; }
    // Shows a choice without announcing it.
    void setCurrentIndex(int index);
    // Where a segment sits, for hit testing and tests.
    QRectF segmentRect(int index) const;
    // A screen reader pressed a segment: chosen as by the user's click.
    void chooseFromReader(int index) { choose(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose `index`; not sent for a choice that was already made.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void choose(int index);
    qreal segmentWidth() const;
    void paintSegments(QPainter &painter);
    void paintTabs(QPainter &painter);

    QStringList m_segments;
    Look m_look;
    int m_current = 0;
};

} // namespace orvella
