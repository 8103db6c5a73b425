#include "app/window/windowoverlays.h"

#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "kit/controls/announcer.h"
#include "kit/pills/flashbadge.h"
#include "kit/pills/offlinebadge.h"
#include "store/store.h"
#include "store/undocenter.h"

#include <QEvent>
#include <QLayout>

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
    for (QWidget *notice : {static_cast<QWidget *>(m_offline), static_cast<QWidget *>(m_flash),
                            static_cast<QWidget *>(m_toast)})
        markAsAnnouncer(notice);
    // A passing announcement floats over the filter chips and the editor's
    // title for a moment; it takes no clicks, so what lies under it stays usable.
    m_flashHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    if ((watched == m_area || watched == m_lane) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QObject::eventFilter(watched, event);
}

void WindowOverlays::followOffline()
{
    m_offline->setState(int(m_store.queuedEdits()), m_store.lastSyncedAt());
    place();
    const bool offline = m_store.isOffline();
    m_offlineHolder->setWanted(offline);
    if (offline && !m_offlineSaid)
        announce(m_offline);
    m_offlineSaid = offline;
}

void WindowOverlays::followFlash()
{
    // A leaving badge keeps its last text while it fades.
    const std::optional<QString> &flash = m_store.flash();
    if (flash)
        m_flash->setMessage(*flash);
    place();
    m_flashHolder->setWanted(flash.has_value());
    if (flash && m_flashSaid != flash)
        announce(m_flash);
    m_flashSaid = flash;
}

void WindowOverlays::followOffer()
{
    const std::optional<QString> message = m_undo.message();
    if (message)
        m_toast->setMessage(*message);
    place();
    m_toastHolder->setWanted(message.has_value());
    if (message && m_offerSaid != message)
        announce(m_toast);
    m_offerSaid = message;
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
    // The offline badge stays for as long as the network is away: the content
    // moves down to make it a strip of its own rather than lying under it
    // (filter chips, the editor's title). Passing badges and the toast float.
    if (QLayout *layout = m_area->layout()) {
        const int strip = int(std::lround(m_offlineHolder->progress() * (topGap + offline.height() + topGap)));
        QMargins margins = layout->contentsMargins();
        if (margins.top() != strip) {
            margins.setTop(strip);
            layout->setContentsMargins(margins);
        }
    }
    m_flashHolder->setRestRect(
        centred(m_flash->sizeHint().boundedTo(QSize(width, QWIDGETSIZE_MAX)), topGap + below));

    // The capsule keeps its gap from the lane's sides and the foot; a long message is cut.
    const QMargins room = UndoToast::shadowRoom();
    QRect lane(0, 0, width, m_area->height());
    if (m_lane && m_lane->isVisible() && m_lane->width() > 0)
        lane = QRect(m_lane->mapTo(m_area, QPoint(0, 0)), m_lane->size());
    QSize toast = m_toast->sizeHint();
    const int roomy = lane.width() - 2 * bottomGap + room.left() + room.right();
    toast.setWidth(std::max(std::min(roomy, toastWidth + room.left() + room.right()),
                            m_toast->minimumSizeHint().width()));
    const int left = lane.left() + (lane.width() - toast.width()) / 2;
    m_toastHolder->setRestRect(
        QRect(QPoint(left, m_area->height() - bottomGap + room.bottom() - toast.height()), toast));
}

void WindowOverlays::setToastLane(QWidget *lane)
{
    if (m_lane)
        m_lane->removeEventFilter(this);
    m_lane = lane;
    if (m_lane)
        m_lane->installEventFilter(this);
    place();
}

} // namespace orvella
