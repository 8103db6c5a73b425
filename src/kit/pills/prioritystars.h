#pragma once

#include "model/wireenums.h"

#include <QWidget>

class QPainter;

namespace orvella {

struct Palette;

// One to three stars for an item's priority. Medium is the usual case and
// shows nothing (and takes no room) unless `alwaysShow` is set.
class PriorityStars : public QWidget
{
    Q_OBJECT

public:
    explicit PriorityStars(Priority priority, bool alwaysShow = false, QWidget *parent = nullptr);

    Priority priority() const { return m_priority; }
    void setPriority(Priority priority);
    bool alwaysShows() const { return m_alwaysShow; }
    void setAlwaysShow(bool alwaysShow);

    // How many stars are drawn: none, or 1, 2, 3 for low, medium, high.
    int starCount() const;
    static int starCount(Priority priority, bool alwaysShow);

    // The drawing itself, shared with painted lists: `count` stars from the
    // left of `bounds`, centred in its height, in the colour of `priority`.
    static QSize starsSize(int count);
    static void paintStars(QPainter &painter, const QRectF &bounds, int count, Priority priority,
                           const Palette &palette);

    // Keeps the caller's wish; the view stays hidden while it has no stars.
    void setVisible(bool visible) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();
    void followStarCount();

    Priority m_priority;
    bool m_alwaysShow;
    enum class Wish { Default, Shown, Hidden };
    Wish m_wish = Wish::Default; // what the caller last asked of setVisible
    bool m_hiddenWhileEmpty = false;
};

} // namespace orvella
