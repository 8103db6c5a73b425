#include "app/window/windowoverlays.h"

#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "kit/controls/announcer.h"
#include "kit/pills/finishingbadge.h"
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
    , m_finishing(new FinishingBadge)
    , m_flash(new FlashBadge(store.flash().value_or(QString())))
    , m_toast(new UndoToast)
    , m_offlineHolder(new OverlayHolder(m_offline, Qt::TopEdge, {}, motion, area))
    , m_finishingHolder(new OverlayHolder(m_finishing, Qt::TopEdge, {}, motion, area))
    , m_flashHolder(new OverlayHolder(m_flash, Qt::TopEdge, flashShadowRoom, motion, area))
    , m_toastHolder(new OverlayHolder(m_toast, Qt::BottomEdge, {}, motion, area))
{
    m_offline->setObjectName(QStringLiteral("offlineBadge"));
    m_finishing->setObjectName(QStringLiteral("finishingBadge"));
    m_flash->setObjectName(QStringLiteral("flashBadge"));
    m_toast->setObjectName(QStringLiteral("undoToast"));
    for (QWidget *notice : {static_cast<QWidget *>(m_offline), static_cast<QWidget *>(m_finishing),
                            static_cast<QWidget *>(m_flash), static_cast<QWidget *>(m_toast)})
        markAsAnnouncer(notice);
    // A passing announcement floats over the filter chips and the editor's
    // title for a moment; it takes no clicks, so what lies under it stays usable.
    m_flashHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    area->installEventFilter(this);

    connect(&store, &Store::isOfflineChanged, this, &WindowOverlays::followOffline);
    connect(&store, &Store::queuedEditsChanged, this, &WindowOverlays::followOffline);
    connect(&store, &Store::lastSyncedAtChanged, this, &WindowOverlays::followOffline);
    connect(&store, &Store::isOfflineChanged, this, &WindowOverlays::followFinishing);
    connect(&store, &Store::finishingEarlierChangesChanged, this, &WindowOverlays::followFinishing);
    connect(&store, &Store::flashChanged, this, &WindowOverlays::followFlash);
    connect(&undo, &UndoCenter::offerChanged, this, &WindowOverlays::followOffer);
    connect(m_toast, &UndoToast::undoPressed, this, &WindowOverlays::undoPressed);
    // The announcement moves aside with the offline badge beside it.
    connect(m_offlineHolder, &OverlayHolder::progressChanged, this, &WindowOverlays::place);
    connect(m_finishingHolder, &OverlayHolder::progressChanged, this, &WindowOverlays::place);

    followOffline();
    followFinishing();
    followFlash();
    followOffer();
}

bool WindowOverlays::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_area || watched == m_lane || watched == m_badgeLane) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QObject::eventFilter(watched, event);
}

bool WindowOverlays::showHolder(OverlayHolder *holder, bool wanted)
{
    // A notice that comes to be shown is spoken by that alone; told again
    // it would be said twice.
    const bool before = holder->isVisible();
    holder->setWanted(wanted);
    return !before && holder->isVisible();
}

void WindowOverlays::followOffline()
{
    m_offline->setState(int(m_store.queuedEdits()), m_store.lastSyncedAt());
    place();
    const bool offline = m_store.isOffline();
    const bool shownNow = showHolder(m_offlineHolder, offline);
    // Said as it comes and as an edit is saved to it ("1 edit saved
    // locally"), not again for a new time of the last sync, which it does
    // not read. The saved edits going out are the way back online: said
    // then, it would tell the user they were offline as the service answers.
    const std::optional<QString> words = offline ? std::optional(m_offline->accessibleName()) : std::nullopt;
    const int queued = offline ? int(m_store.queuedEdits()) : 0;
    if (words && m_offlineSaid != words && !shownNow && queued > m_offlineQueued)
        announce(m_offline);
    m_offlineSaid = words;
    m_offlineQueued = queued;
}

void WindowOverlays::followFinishing()
{
    place();
    // Offline, the offline badge says what matters more: the edits wait for the network.
    showHolder(m_finishingHolder, m_store.isFinishingEarlierChanges() && !m_store.isOffline());
}

void WindowOverlays::followFlash()
{
    // A leaving badge keeps its last text while it fades.
    const std::optional<QString> &flash = m_store.flash();
    if (flash)
        m_flash->setMessage(*flash);
    place();
    const bool shownNow = showHolder(m_flashHolder, flash.has_value());
    if (flash && m_flashSaid != flash && !shownNow)
        announce(m_flash);
    m_flashSaid = flash;
}

void WindowOverlays::followOffer()
{
    const std::optional<QString> message = m_undo.message();
    if (message)
        m_toast->setMessage(*message);
    place();
    const bool shownNow = showHolder(m_toastHolder, message.has_value());
    if (message && m_offerSaid != message && !shownNow)
        announce(m_toast);
    m_offerSaid = message;
}

void WindowOverlays::setBadgeLane(QWidget *lane)
{
    if (m_badgeLane)
        m_badgeLane->removeEventFilter(this);
    m_badgeLane = lane;
    QWidget *host = lane && lane->parentWidget() ? lane->parentWidget() : m_area;
    for (OverlayHolder *holder : {m_offlineHolder, m_finishingHolder, m_flashHolder}) {
        holder->setParent(host);
        // Taken to another parent a widget hides: one on show shows again.
        if (holder->isWanted() || holder->progress() > 0) {
            holder->show();
            holder->raise();
        }
    }
    if (m_badgeLane)
        m_badgeLane->installEventFilter(this);
    place();
}

void WindowOverlays::placeBadges()
{
    QRect lane(0, 0, m_area->width(), topGap * 2 + m_offline->sizeHint().height());
    if (m_badgeLane)
        lane = m_badgeLane->geometry();
    const QSize laneSize = lane.size().expandedTo(QSize(0, 0));
    const QSize offline = m_offline->sizeHint().boundedTo(laneSize);
    const QSize finishing = m_finishing->sizeHint().boundedTo(laneSize);
    const QSize flash = m_flash->sizeHint().boundedTo(QSize(lane.width(), QWIDGETSIZE_MAX));
    const auto centredAt = [&lane](QSize size, int left) {
        return QRect(QPoint(left, lane.top() + (lane.height() - size.height()) / 2), size);
    };
    const int middle = lane.left() + lane.width() / 2;
    // The finishing badge takes the offline badge's place; the two never show together.
    const bool offlineShown = m_store.isOffline();
    const QSize status = offlineShown ? offline : finishing;
    // Side by side while both show and both fit; the announcement, brief,
    // otherwise lies over the badge, in the lane all the same.
    const bool both = (offlineShown || m_store.isFinishingEarlierChanges()) && m_store.flash().has_value();
    const int together = status.width() + badgeSpacing + flash.width();
    if (both && together <= lane.width()) {
        const int left = middle - together / 2;
        m_offlineHolder->setRestRect(centredAt(offline, left));
        m_finishingHolder->setRestRect(centredAt(finishing, left));
        m_flashHolder->setRestRect(centredAt(flash, left + status.width() + badgeSpacing));
        return;
    }
    m_offlineHolder->setRestRect(centredAt(offline, middle - offline.width() / 2));
    m_finishingHolder->setRestRect(centredAt(finishing, middle - finishing.width() / 2));
    m_flashHolder->setRestRect(centredAt(flash, middle - flash.width() / 2));
}

void WindowOverlays::place()
{
    const int width = m_area->width();
    placeBadges();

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
