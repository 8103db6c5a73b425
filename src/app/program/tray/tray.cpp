#include "app/program/tray/tray.h"

#include "app/program/tray/traymenu.h"
#include "app/program/tray/traypanel.h"
#include "app/program/tray/traysymbol.h"
#include "platform/clock.h"
#include "platform/desktopcompositor.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

bool onWayland()
{
    return QGuiApplication::platformName() == u"wayland"_s;
}

} // namespace


Tray::Tray(Store &store, const Clock &clock, TrayActions actions, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_actions(std::move(actions))
    , m_menu(std::make_unique<QMenu>())
    , m_panel(std::make_unique<TrayPanel>(store, clock, m_actions))
    , m_icon(new QSystemTrayIcon(this))
{
    if (onWayland()) {
        // Wayland always composes: the panel's clear margin shows what lies under it.
        m_panel->setCastsShadow(true);
        m_panel->installEventFilter(this);
    } else {
        m_panel->setWindowFlags(Qt::Popup);
        // Without a compositor a clear margin shows black: the shadow only where one runs.
        m_panel->setCastsShadow(desktopComposes());
    }
    connect(m_panel.get(), &TrayPanel::commandRan, m_panel.get(), &QWidget::hide);

    m_icon->setToolTip(u"Orvella"_s);
    m_icon->setContextMenu(m_menu.get());
    // Opening the menu is opening the tray: the list is refreshed quietly.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        fillMenu(TrayView::of(m_store, m_clock.now()));
        spawn(&m_store, m_store.refresh(false));
    });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
        // After the chosen entry has run: the entries it belongs to stay until then.
        if (std::exchange(m_menuStale, false))
            scheduleUpdate();
    });
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        if (m_panel->isVisible())
            m_panel->hide();
        else
            openPanel();
    });
    for (const auto signal : {&Store::documentChanged, &Store::hasTokenChanged, &Store::isOfflineChanged,
                              &Store::isLoadingChanged, &Store::lastRefreshChanged})
        connect(&m_store, signal, this, &Tray::scheduleUpdate);
    update();
}

Tray::~Tray()
{
    m_icon->setContextMenu(nullptr);
}

void Tray::openPanel()
{
    m_panel->rebuild();
    if (onWayland()) {
        QWidget *owner = m_panelOwner ? m_panelOwner() : nullptr;
        openPanelOnWayland(owner && owner->isVisible() && !owner->isMinimized() ? owner : nullptr);
        return;
    }
    const QPoint cursor = QCursor::pos();
    const QRect icon = m_icon->geometry();
    QScreen *screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), m_panel->size());
    m_panel->move(trayPanelPosition(icon, cursor, m_panel->size(), area));
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

// Wayland gives a window no say in where it goes, but a popup goes where its
// window asks: while the main window is shown the panel hangs from its top
// right corner. Otherwise, or where the compositor turns the popup down (a
// popup needs the user's last action to have been in the program, and a
// click on the tray is another program's), the panel is a small window of its
// own, placed by the compositor, that goes once the user turns elsewhere.
void Tray::openPanelOnWayland(QWidget *owner)
{
    m_panel->hide();
    m_panel->setWindowFlags((owner ? Qt::Popup : Qt::Tool) | Qt::FramelessWindowHint);
    m_panel->winId();
    m_panel->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (owner) {
        const QPoint corner(owner->width() - m_panel->width(), 0);
        m_panel->move(owner->mapToGlobal(corner));
    }
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

bool Tray::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel.get())
        return QObject::eventFilter(watched, event);
    const bool popup = m_panel->windowType() == Qt::Popup;
    if (event->type() == QEvent::WindowDeactivate && !popup)
        m_panel->hide();
    // A popup the compositor closes before it was ever shown was turned down.
    if (event->type() == QEvent::Close && popup && !m_panel->windowHandle()->isExposed()) {
        event->ignore();
        QMetaObject::invokeMethod(
            m_panel.get(), [this] { openPanelOnWayland(nullptr); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

void Tray::scheduleUpdate()
{
    if (std::exchange(m_updateQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateQueued = false;
            update();
        },
        Qt::QueuedConnection);
}

void Tray::update()
{
    const TrayView view = TrayView::of(m_store, m_clock.now());
    if (view.symbol() != m_symbol || m_icon->icon().isNull()) {
        m_symbol = view.symbol();
        m_icon->setIcon(trayIcon(m_symbol));
    }
    // An open menu is not emptied and refilled under the pointer (the
    // refresh its opening starts would do just that): it catches up once closed.
    if (m_menu->isVisible()) {
        m_menuStale = true;
        return;
    }
    // Trays that show the menu without asking first show it current.
    fillMenu(view);
}

void Tray::fillMenu(const TrayView &view)
{
    fillTrayMenu(*m_menu, view, m_actions, [this](const Item &item) { toggle(item); });
}

void Tray::toggle(const Item &item)
{
    spawn(&m_store, m_store.toggle(item));
}

} // namespace orvella
