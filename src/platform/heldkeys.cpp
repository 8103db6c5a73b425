#include "platform/heldkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

xcb_connection_t *xConnection()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return nullptr;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

bool isKeyEvent(const xcb_generic_event_t &event)
{
    const quint8 type = event.response_type & ~0x80;
    return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
}

} // namespace

void HeldKeys::holdFor(QWindow &blocked, QWindow &dialog)
{
    if (!xConnection())
        return;
    // One at a time for a window: a later dialog takes over what waits.
    if (auto *held = blocked.findChild<HeldKeys *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (held->m_dialog)
            disconnect(held->m_dialog, nullptr, held, nullptr);
        held->m_dialog = &dialog;
        held->m_holding = true;
        connect(&dialog, &QWindow::visibleChanged, held, &HeldKeys::dialogShown);
        return;
    }
    new HeldKeys(blocked, dialog);
}

HeldKeys::HeldKeys(QWindow &blocked, QWindow &dialog)
    : QObject(&blocked)
    , m_blocked(&blocked)
    , m_dialog(&dialog)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &HeldKeys::focusMoved);
    connect(&dialog, &QWindow::visibleChanged, this, &HeldKeys::dialogShown);
}

HeldKeys::~HeldKeys()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool HeldKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_holding || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (!isKeyEvent(*event))
        return false;
    // Qt hands a key to the window it last saw take the keyboard: the
    // blocked one, until the dialog has it.
    if (!m_blocked || !m_dialog || !m_dialog->isVisible() || QGuiApplication::focusWindow() != m_blocked)
        return false;
    static_assert(sizeof(xcb_key_press_event_t) == std::tuple_size_v<decltype(m_held)::value_type>);
    std::array<char, 32> held;
    std::memcpy(held.data(), message, held.size());
    m_held.append(held);
    return true;
}

void HeldKeys::focusMoved(QWindow *now)
{
    if (now && now == m_dialog) {
        // From here on the keys are the dialog's; what was held waits for the window.
        m_holding = false;
        return;
    }
    if (now && now == m_blocked && (!m_dialog || !m_dialog->isVisible()))
        giveBack();
}

void HeldKeys::dialogShown(bool visible)
{
    if (visible)
        return;
    m_holding = false;
    // Gone before the window manager gave it the keyboard: the window still has it.
    if (QGuiApplication::focusWindow() == m_blocked)
        giveBack();
}

void HeldKeys::giveBack()
{
    m_holding = false;
    xcb_connection_t *connection = xConnection();
    if (connection && m_blocked) {
        // Sent to the window as the X server sent them first; Qt hands them
        // to the window that has the keyboard, this one now.
        const xcb_window_t window = xcb_window_t(m_blocked->winId());
        for (const std::array<char, 32> &held : m_held) {
            xcb_key_press_event_t key;
            std::memcpy(&key, held.data(), sizeof key);
            key.event = window;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&key));
        }
        xcb_flush(connection);
    }
    m_held.clear();
    deleteLater();
}

} // namespace orvella
