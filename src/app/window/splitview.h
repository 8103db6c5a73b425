#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace orvella {

class MainWindowState;
class MotionDriver;
class Preferences;
class Seam;

// The signed-in area's two columns: the list, which takes what is left, the
// seam, and the detail column, whose width follows the stored share of the
// whole width within the floors of both columns. Closing the pane shrinks
// the column's slot to nothing while the column keeps its width inside it,
// clipped; a closed column takes no input and is hidden from accessibility.
class SplitView : public QWidget
{
    Q_OBJECT

public:
    // The list column's floor with the seam, unless its own controls need more.
    static constexpr int listFloor = 380;
    static constexpr int paneFloor = 340;
    static constexpr int seamOpenWidth = 9;
    static constexpr int seamClosedWidth = 1;

    SplitView(Preferences &preferences, MainWindowState &state, const MotionDriver &motion,
              QWidget *parent = nullptr);

    // Each takes the widget over and deletes the one it replaces.
    void setListColumn(QWidget *column);
    void setDetailColumn(QWidget *column);
    QWidget *listColumn() const { return m_list; }
    QWidget *detailColumn() const { return m_detail; }
    Seam *seam() const { return m_seam; }
    // The clip the detail column sits in; as wide as the column while open.
    QWidget *detailSlot() const { return m_slot; }

    // The detail column's width for this view's current width.
    double paneWidth() const;
    // The narrowest the list column gets with the seam: `listFloor`, or what
    // the column's controls need with the fonts in use, if that is more.
    int listColumnFloor() const;
    // 0 closed, 1 open, in between while moving.
    qreal openness() const { return m_openness; }
    bool isMoving() const { return m_motion.state() == QAbstractAnimation::Running; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paneOpenChanged(bool open);
    void setOpenness(qreal openness);
    void layoutColumns();
    void seamDoubleClicked();
    void seamDragged(QPoint globalPosition);

    Preferences &m_preferences;
    MainWindowState &m_state;
    const MotionDriver &m_motionDriver;
    QPointer<QWidget> m_list;
    Seam *m_seam;
    QWidget *m_slot;
    QPointer<QWidget> m_detail;
    qreal m_openness;
    QVariantAnimation m_motion;
};

} // namespace orvella
