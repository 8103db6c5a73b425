#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace orvella {

class FinishingBadge;
class FlashBadge;
class MotionDriver;
class OfflineBadge;
class OverlayHolder;
class Store;
class UndoCenter;
class UndoToast;

// The window's passing and lasting notices. The offline badge (or, while a
// quick restart finishes earlier changes, a badge saying so) and the
// store's passing announcement sit in a lane of their own (the toolbar's
// free stretch), side by side where both fit, so neither covers a control
// nor moves the content; at the foot of the signed-in area, centred, floats
// the undo toast for the window's current offer. Each follows its source and
// comes and goes by sliding from its edge while fading.
class WindowOverlays : public QObject
{
    Q_OBJECT

public:
    static constexpr int topGap = 10;
    static constexpr int badgeSpacing = 6;
    static constexpr int bottomGap = 16;

    // The overlays become children of `area` and follow its size.
    WindowOverlays(Store &store, UndoCenter &undo, const MotionDriver &motion, QWidget *area);

    OverlayHolder *offlineHolder() const { return m_offlineHolder; }
    OverlayHolder *flashHolder() const { return m_flashHolder; }
    OverlayHolder *finishingHolder() const { return m_finishingHolder; }
    OverlayHolder *toastHolder() const { return m_toastHolder; }
    OfflineBadge *offlineBadge() const { return m_offline; }
    FinishingBadge *finishingBadge() const { return m_finishing; }
    FlashBadge *flashBadge() const { return m_flash; }
    UndoToast *toast() const { return m_toast; }

    // The toast's width follows its lane, not its message, so Undo stays where
    // the pointer expects it: it sits over `lane` (the list column) rather
    // than over the detail column's buttons, and takes what the lane allows,
    // up to `toastWidth`, so a long message is cut only where the lane is
    // narrow.
    static constexpr int toastWidth = 640;
    void setToastLane(QWidget *lane);

    // Where the offline badge and the announcement are shown: within
    // `lane`, drawn by its parent (the toolbar). Without one they float at
    // the top of the area.
    void setBadgeLane(QWidget *lane);

    // Lays the overlays out again; the area's resizes do it by themselves.
    void place();

Q_SIGNALS:
    // The toast's Undo button was pressed.
    void undoPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBadges();
    // Whether wanting the notice or not just brought it into sight.
    bool showHolder(OverlayHolder *holder, bool wanted);
    void followOffline();
    void followFinishing();
    void followFlash();
    void followOffer();

    Store &m_store;
    UndoCenter &m_undo;
    QWidget *m_area;
    QPointer<QWidget> m_lane;
    QPointer<QWidget> m_badgeLane;
    OfflineBadge *m_offline;
    // Shown in the offline badge's place, while that is not shown.
    FinishingBadge *m_finishing;
    FlashBadge *m_flash;
    UndoToast *m_toast;
    OverlayHolder *m_offlineHolder;
    OverlayHolder *m_finishingHolder;
    OverlayHolder *m_flashHolder;
    OverlayHolder *m_toastHolder;
    // What screen readers were last told, so each notice is spoken once as it comes.
    std::optional<QString> m_offlineSaid;
    int m_offlineQueued = 0;
    std::optional<QString> m_flashSaid;
    std::optional<QString> m_offerSaid;
};

} // namespace orvella
