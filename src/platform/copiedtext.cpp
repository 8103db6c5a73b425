#include "platform/copiedtext.h"

#include "platform/waylandclipboard.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orvella {

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct CloseConnection
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// Where the bytes end once a UTF-8 character cut in two at the end is left out.
qsizetype wholeUtf8(const QByteArray &bytes)
{
    qsizetype start = bytes.size();
    while (start > 0 && (uchar(bytes[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return bytes.size();
    const uchar lead = uchar(bytes[start - 1]);
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return bytes.size() - (start - 1) >= length ? bytes.size() : start - 1;
}

CopiedText fromBytes(QByteArray bytes, bool utf8, bool cut)
{
    if (utf8 && cut)
        bytes.truncate(wholeUtf8(bytes));
    return CopiedText {utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes), cut};
}

// One conversation with the X server about the CLIPBOARD or PRIMARY
// selection, on a connection of its own so that Qt's event handling never
// sees it.
class X11Selection
{
public:
    X11Selection(CopiedFrom from, qsizetype maxBytes)
        : m_maxBytes(maxBytes)
    {
        int screenNumber = 0;
        m_connection.reset(xcb_connect(nullptr, &screenNumber));
        if (xcb_connection_has_error(m_connection.get()))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get()));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem <= 0)
            return;
        const xcb_screen_t *screen = screens.data;
        m_window = xcb_generate_id(m_connection.get());
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection.get(), XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        m_selection = from == CopiedFrom::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : atom("CLIPBOARD");
        m_utf8 = atom("UTF8_STRING");
        m_incremental = atom("INCR");
        m_targets = atom("TARGETS");
        m_property = atom("ORVELLA_COPIED");
        m_usable = m_selection && m_utf8 && m_incremental && m_targets && m_property;
    }

    bool usable() const { return m_usable && !xcb_connection_has_error(m_connection.get()); }

    void ask(xcb_atom_t target)
    {
        m_target = target;
        xcb_convert_selection(m_connection.get(), m_window, m_selection, target, m_property,
                              XCB_CURRENT_TIME);
        xcb_flush(m_connection.get());
    }

    void start() { ask(m_utf8); }

    // Asks for the list of forms the owner offers, instead of the text.
    void startWithForms()
    {
        m_askingForms = true;
        ask(m_targets);
    }

    // Handles whatever the server has sent; true once the reading is over.
    bool handleEvents()
    {
        while (!done()) {
            const Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection.get()));
            if (!event)
                break;
            const uint8_t type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_NOTIFY)
                selectionArrived(*reinterpret_cast<const xcb_selection_notify_event_t *>(event.get()));
            else if (type == XCB_PROPERTY_NOTIFY)
                propertyChanged(*reinterpret_cast<const xcb_property_notify_event_t *>(event.get()));
        }
        if (!done() && xcb_connection_has_error(m_connection.get())) {
            m_result = fromBytes(m_received, isUtf8(), true);
            m_offersText = false;
        }
        return done();
    }

    // Whether a form of text was among those offered.
    bool offersText() const { return m_offersText.value_or(false); }

    // What was read when time ran out: cut, since more may have come.
    CopiedText soFar() const
    {
        return m_result.value_or(fromBytes(m_received, isUtf8(), !m_received.isEmpty()));
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection.get(), xcb_intern_atom(m_connection.get(), 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool isUtf8() const { return m_target == m_utf8; }

    bool done() const { return m_askingForms ? m_offersText.has_value() : m_result.has_value(); }

    void selectionArrived(const xcb_selection_notify_event_t &event)
    {
        if (event.requestor != m_window || m_incrementalRead)
            return;
        if (m_askingForms) {
            formsArrived(event);
            return;
        }
        if (event.property == XCB_ATOM_NONE) {
            // No UTF-8 on offer: the older Latin-1 text, once.
            if (m_target == m_utf8)
                ask(XCB_ATOM_STRING);
            else
                m_result = CopiedText {};
            return;
        }
        const Reply<xcb_get_property_reply_t> reply(readProperty(false));
        if (!reply) {
            m_result = CopiedText {};
            return;
        }
        if (reply->type == m_incremental) {
            // The owner says how much at least is coming; it sends it in
            // pieces, each once the last one is taken (the property deleted).
            if (xcb_get_property_value_length(reply.get()) >= 4) {
                quint32 announced = 0;
                std::memcpy(&announced, xcb_get_property_value(reply.get()), sizeof announced);
                m_announcedMore = qsizetype(announced) > m_maxBytes;
            }
            m_incrementalRead = true;
            xcb_delete_property(m_connection.get(), m_window, m_property);
            xcb_flush(m_connection.get());
            return;
        }
        append(*reply);
        xcb_delete_property(m_connection.get(), m_window, m_property);
        xcb_flush(m_connection.get());
        m_result = fromBytes(m_received, isUtf8(), reply->bytes_after > 0 || m_over);
    }

    // The forms are atoms; a list so long that it comes in pieces is not read
    // through, and says text is on offer: a paste reads only the start anyway.
    void formsArrived(const xcb_selection_notify_event_t &event)
    {
        if (event.property == XCB_ATOM_NONE) {
            m_offersText = false;
            return;
        }
        constexpr uint32_t mostForms = 1024;
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection.get(),
                                   xcb_get_property(m_connection.get(), 1, m_window, m_property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, mostForms),
                                   nullptr));
        xcb_flush(m_connection.get());
        if (!reply) {
            m_offersText = false;
            return;
        }
        if (reply->type == m_incremental) {
            m_offersText = true;
            return;
        }
        const int count = reply->type == XCB_ATOM_ATOM && reply->format == 32
            ? xcb_get_property_value_length(reply.get()) / 4
            : 0;
        const auto *forms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        m_offersText = std::any_of(forms, forms + count, [this](xcb_atom_t form) {
            return form == m_utf8 || form == XCB_ATOM_STRING;
        });
    }

    void propertyChanged(const xcb_property_notify_event_t &event)
    {
        if (!m_incrementalRead || event.window != m_window || event.atom != m_property ||
            event.state != XCB_PROPERTY_NEW_VALUE)
            return;
        // Taking the piece (deleting it) asks for the next one.
        const Reply<xcb_get_property_reply_t> reply(readProperty(true));
        if (!reply) {
            m_result = fromBytes(m_received, isUtf8(), true);
            return;
        }
        if (xcb_get_property_value_length(reply.get()) == 0) {
            m_result = fromBytes(m_received, isUtf8(), false);
            return;
        }
        append(*reply);
        xcb_flush(m_connection.get());
        // Enough: the rest is never asked for.
        if (m_over || reply->bytes_after > 0 || m_received.size() >= m_maxBytes)
            m_result = fromBytes(m_received, isUtf8(), m_over || reply->bytes_after > 0 || m_announcedMore);
    }

    // At most what is still wanted, and one byte more to tell whether there was more.
    xcb_get_property_reply_t *readProperty(bool take)
    {
        const qsizetype wanted = m_maxBytes - m_received.size() + 1;
        const auto words = uint32_t((wanted + 3) / 4);
        return xcb_get_property_reply(m_connection.get(),
                                      xcb_get_property(m_connection.get(), take ? 1 : 0, m_window, m_property,
                                                       XCB_GET_PROPERTY_TYPE_ANY, 0, words),
                                      nullptr);
    }

    void append(const xcb_get_property_reply_t &reply)
    {
        auto *mutableReply = const_cast<xcb_get_property_reply_t *>(&reply);
        const qsizetype bytes = qsizetype(xcb_get_property_value_length(mutableReply));
        const qsizetype room = m_maxBytes - m_received.size();
        m_received.append(static_cast<const char *>(xcb_get_property_value(mutableReply)),
                          std::min(bytes, room));
        m_over = m_over || bytes > room;
    }

    qsizetype m_maxBytes;
    std::unique_ptr<xcb_connection_t, CloseConnection> m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_target = XCB_ATOM_NONE;
    bool m_usable = false;
    bool m_incrementalRead = false;
    bool m_announcedMore = false;
    bool m_over = false;
    bool m_askingForms = false;
    QByteArray m_received;
    std::optional<CopiedText> m_result;
    std::optional<bool> m_offersText;
};

QClipboard::Mode qtMode(CopiedFrom from)
{
    return from == CopiedFrom::Selection ? QClipboard::Selection : QClipboard::Clipboard;
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland"_s);
}

// Whether Qt's clipboard is to be asked: for what this program itself put
// there, and away from X11 and Wayland.
bool askQt(CopiedFrom from)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && (from == CopiedFrom::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard()))
        return true;
    return !onWayland() && QGuiApplication::platformName() != u"xcb"_s;
}

CopiedText fromQtClipboard(qsizetype maxBytes, CopiedFrom from)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(qtMode(from)) : nullptr;
    if (!data || !data->hasText())
        return {};
    const QString text = data->text();
    // Only the start is handed on, as on X11.
    const qsizetype keep = maxBytes / 3;
    if (text.size() <= keep)
        return CopiedText {text, false};
    return CopiedText {text.first(text.at(keep - 1).isHighSurrogate() ? keep - 1 : keep), true};
}

// Until the owner has answered or `wait` has passed. The owner may be slow
// or never answer: the loop keeps running, and time ends the wait.
template<typename Reading>
QCoro::Task<> answered(Reading &selection, std::chrono::milliseconds wait)
{
    QElapsedTimer clock;
    clock.start();
    while (!selection.handleEvents() && clock.elapsed() < wait.count())
        co_await QCoro::sleepFor(5ms);
}

} // namespace

QCoro::Task<CopiedText> readCopiedText(qsizetype maxBytes, CopiedFrom from, std::chrono::milliseconds wait)
{
    // What this program copied is already here: Qt hands it over as it is.
    if (askQt(from))
        co_return fromQtClipboard(maxBytes, from);
    if (onWayland()) {
        WaylandClipboard clipboard(maxBytes, from);
        if (!clipboard.usable())
            co_return fromQtClipboard(maxBytes, from);
        clipboard.start(false);
        co_await answered(clipboard, wait);
        // Time ran out while more may have come: what came is cut.
        const bool over = clipboard.handleEvents();
        // Weston hands a client's offer on to one data device only, Qt's:
        // ours is then closed unwritten, and Qt's clipboard is all there is.
        if (over && clipboard.offersText() && clipboard.received().isEmpty() && !clipboard.cut())
            co_return fromQtClipboard(maxBytes, from);
        co_return fromBytes(clipboard.received(), clipboard.utf8(),
                            clipboard.cut() || (!over && !clipboard.received().isEmpty()));
    }
    X11Selection selection(from, maxBytes);
    if (!selection.usable())
        co_return fromQtClipboard(maxBytes, from);
    selection.start();
    co_await answered(selection, wait);
    co_return selection.soFar();
}

QCoro::Task<bool> offersCopiedText(CopiedFrom from, std::chrono::milliseconds wait)
{
    if (!askQt(from) && onWayland()) {
        WaylandClipboard clipboard(0, from);
        if (clipboard.usable()) {
            clipboard.start(true);
            co_await answered(clipboard, wait);
            co_return clipboard.offersText();
        }
    } else if (!askQt(from)) {
        X11Selection selection(from, 0);
        if (selection.usable()) {
            selection.startWithForms();
            co_await answered(selection, wait);
            co_return selection.offersText();
        }
    }
    // Elsewhere Qt knows the forms without reading the text; the text of our
    // own copy is at hand, and an empty one offers nothing to paste.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(qtMode(from)) : nullptr;
    const bool ours = QGuiApplication::platformName() == u"xcb"_s && askQt(from);
    co_return data && data->hasText() && (!ours || !data->text().isEmpty());
}

} // namespace orvella
