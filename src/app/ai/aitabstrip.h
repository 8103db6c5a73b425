#pragma once

// A row of equal segments of which exactly one is selected, like a set of
// tabs drawn as one rounded control. Arrow keys move the choice.

#include <QStringList>
#include <QWidget>

namespace orvella {

class AITabStrip : public QWidget
{
    Q_OBJECT

public:
    AITabStrip(QStringList labels, QWidget *parent = nullptr);

    int current() const { return m_current; }
    // Silent: only the user's choice is reported.
    void setCurrent(int index);
    const QStringList &labels() const { return m_labels; }
    // Where a segment sits, for tests and hit testing.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(int index);

    QStringList m_labels;
    int m_current = 0;
};

} // namespace orvella
