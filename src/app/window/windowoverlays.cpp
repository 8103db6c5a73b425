#include "app/window/windowoverlays.h"

#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "kit/pills/flashbadge.h"
#include "kit/pills/offlinebadge.h"
#include "store/store.h"
#include "store/undocenter.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// The flash badge's own shadow reaches this far past its capsule.
const QMargins flashShadowRoom(8, 6, 8, 10);

} // namespace

WindowOverlays::WindowOverlays(Store &store, UndoCenter &undo, const MotionDriver &motion, QWidget *area)
    : QObject(area)
    , m_store(store)
    , m_undo(undo)
    , m_area(area)
    , m_offline(new OfflineBadge(int(store.queuedEdits()), store.lastSyncedAt()))
    , m_flash(new FlashBadge(store.flash().value_or(QString())))
    , m_toast(new UndoToast)
    , m_offlineHolder(new OverlayHolder(m_offline, Qt::TopEdge, {}, motion, area))
    , m_flashHolder(new OverlayHolder(m_flash, Qt::TopEdge, flashShadowRoom, motion, area))
    , m_toastHolder(new OverlayHolder(m_toast, Qt::BottomEdge, {}, motion, area))
{
    m_offline->setObjectName(QStringLiteral("offlineBadge"));
    m_flash->setObjectName(QStringLiteral("flashBadge"));
    m_toast->setObjectName(QStringLiteral("undoToast"));
    area->installEventFilter(this);

    connect(&store, &Store::isOfflineChanged, this, &WindowOverlays::followOffline);
    connect(&store, &Store::queuedEditsChanged, this, &WindowOverlays::followOffline);
    connect(&store, &Store::lastSyncedAtChanged, this, &WindowOverlays::followOffline);
    connect(&store, &Store::flashChanged, this, &WindowOverlays::followFlash);
    connect(&undo, &UndoCenter::offerChanged, this, &WindowOverlays::followOffer);
    connect(m_toast, &UndoToast::undoPressed, this, &WindowOverlays::undoPressed);
    // The announcement moves up and down with the offline badge above it.
    connect(m_offlineHolder, &OverlayHolder::progressChanged, this, &WindowOverlays::place);

    followOffline();
    followFlash();
    followOffer();
}

bool WindowOverlays::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void WindowOverlays::followOffline()
{
    m_offline->setState(int(m_store.queuedEdits()), m_store.lastSyncedAt());
    place();
    m_offlineHolder->setWanted(m_store.isOffline());
}

void WindowOverlays::followFlash()
{
    // A leaving badge keeps its last text while it fades.
    if (const std::optional<QString> &flash = m_store.flash())
        m_flash->setMessage(*flash);
    place();
    m_flashHolder->setWanted(m_store.flash().has_value());
}

void WindowOverlays::followOffer()
{
    const std::optional<QString> message = m_undo.message();
    if (message)
        m_toast->setMessage(*message);
    place();
    m_toastHolder->setWanted(message.has_value());
}

void WindowOverlays::place()
{
    const int width = m_area->width();
    const auto centred = [width](QSize size, int top) {
        return QRect(QPoint((width - size.width()) / 2, top), size);
    };

    const QSize offline = m_offline->sizeHint();
    m_offlineHolder->setRestRect(centred(offline, topGap));
    const int below = int(std::lround(m_offlineHolder->progress() * (offline.height() + badgeSpacing)));
    m_flashHolder->setRestRect(
        centred(m_flash->sizeHint().boundedTo(QSize(width, QWIDGETSIZE_MAX)), topGap + below));

    // The capsule keeps its gap from the sides and the foot; a long message is cut.
    const QMargins room = UndoToast::shadowRoom();
    QSize toast = m_toast->sizeHint();
    const int roomy = width - 2 * bottomGap + room.left() + room.right();
    toast.setWidth(std::max(std::min(roomy, toast.width()), m_toast->minimumSizeHint().width()));
    m_toastHolder->setRestRect(centred(toast, m_area->height() - bottomGap + room.bottom() - toast.height()));
}

} // namespace orvella
