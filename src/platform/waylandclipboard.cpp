#include "platform/waylandclipboard.h"

#include "platform/waylandqueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include "primary-selection-unstable-v1-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The forms of text a clipboard owner may offer, the best first; the last
// two are Latin-1.
constexpr const char *textForms[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};

void *waylandResource(const char *name)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForIntegration(name) : nullptr;
}

} // namespace

struct WaylandDataDeviceConnection : WaylandQueue
{
    // An offer of the clipboard (or of a drag passing), or of the selection.
    struct Offer
    {
        wl_data_offer *offer = nullptr;
        zwp_primary_selection_offer_v1 *selectionOffer = nullptr;
        QList<QByteArray> forms;

        ~Offer()
        {
            if (offer)
                wl_data_offer_destroy(offer);
            if (selectionOffer)
                zwp_primary_selection_offer_v1_destroy(selectionOffer);
        }

        const void *proxy() const
        {
            return offer ? static_cast<const void *>(offer) : static_cast<const void *>(selectionOffer);
        }

        void receive(const char *form, int fd) const
        {
            if (offer)
                wl_data_offer_receive(offer, form, fd);
            else
                zwp_primary_selection_offer_v1_receive(selectionOffer, form, fd);
        }
    };

    wl_seat *seat = nullptr;
    wl_callback *sync = nullptr;
    wl_data_device_manager *manager = nullptr;
    wl_data_device *device = nullptr;
    // The selection the middle button pastes, where the compositor keeps one.
    zwp_primary_selection_device_manager_v1 *selectionManager = nullptr;
    zwp_primary_selection_device_v1 *selectionDevice = nullptr;
    QList<Offer *> offers;
    QList<Offer *> selectionOffers;
    Offer *clipboard = nullptr;
    Offer *selection = nullptr;
    // Set once the compositor has told the device the clipboard's offer (or
    // that there is none), or that it offers no clipboard at all.
    bool known = false;

    ~WaylandDataDeviceConnection()
    {
        qDeleteAll(offers);
        qDeleteAll(selectionOffers);
        if (sync)
            wl_callback_destroy(sync);
        if (device) {
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(device)) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
                wl_data_device_release(device);
            else
                wl_data_device_destroy(device);
        }
        if (manager)
            wl_data_device_manager_destroy(manager);
        if (selectionDevice)
            zwp_primary_selection_device_v1_destroy(selectionDevice);
        if (selectionManager)
            zwp_primary_selection_device_manager_v1_destroy(selectionManager);
        if (seat)
            wl_seat_destroy(seat);
    }

    // A request of the display's own (a sync) on this queue: its answer
    // comes after every event the compositor sent before it.
    void syncThen()
    {
        auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
        sync = wl_display_sync(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        wl_callback_add_listener(sync, &syncListener, this);
    }

    void start()
    {
        queue = wl_display_create_queue(display);
        auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
        registry = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        wl_registry_add_listener(registry, &registryListener, this);
        syncThen();
        wl_display_flush(display);
    }

    static void synced(void *data, wl_callback *callback, uint32_t)
    {
        auto *self = static_cast<WaylandDataDeviceConnection *>(data);
        wl_callback_destroy(callback);
        self->sync = nullptr;
        if (self->device || !self->manager || !self->seat) {
            // The device's first events are in: the compositor names the
            // clipboard's offer to a new device of the window with the keyboard.
            self->known = true;
            return;
        }
        self->device = wl_data_device_manager_get_data_device(self->manager, self->seat);
        wl_data_device_add_listener(self->device, &deviceListener, self);
        if (self->selectionManager) {
            self->selectionDevice =
                zwp_primary_selection_device_manager_v1_get_device(self->selectionManager, self->seat);
            zwp_primary_selection_device_v1_add_listener(self->selectionDevice, &selectionDeviceListener,
                                                         self);
        }
        self->syncThen();
        wl_display_flush(self->display);
    }

    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
    {
        auto *self = static_cast<WaylandDataDeviceConnection *>(data);
        if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && !self->manager)
            self->manager = static_cast<wl_data_device_manager *>(
                wl_registry_bind(registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
        else if (std::strcmp(interface, zwp_primary_selection_device_manager_v1_interface.name) == 0 &&
                 !self->selectionManager)
            self->selectionManager = static_cast<zwp_primary_selection_device_manager_v1 *>(
                wl_registry_bind(registry, name, &zwp_primary_selection_device_manager_v1_interface, 1));
        // The seat Qt takes is the first named; a compositor without input
        // (weston's headless one) names none.
        else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat)
            self->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
    static void globalRemoved(void *, wl_registry *, uint32_t) {}

    // Handles what has come for this queue; false once the connection failed.
    bool dispatch() { return wl_display_dispatch_queue_pending(display, queue) >= 0; }

    static void offered(void *data, wl_data_device *, wl_data_offer *offer)
    {
        auto *self = static_cast<WaylandDataDeviceConnection *>(data);
        auto *kept = new Offer {offer, nullptr, {}};
        self->offers.append(kept);
        wl_data_offer_add_listener(offer, &offerListener, kept);
    }
    static void selectionOffered(void *data, zwp_primary_selection_device_v1 *,
                                 zwp_primary_selection_offer_v1 *offer)
    {
        auto *self = static_cast<WaylandDataDeviceConnection *>(data);
        auto *kept = new Offer {nullptr, offer, {}};
        self->selectionOffers.append(kept);
        zwp_primary_selection_offer_v1_add_listener(offer, &selectionOfferListener, kept);
    }
    static void form(void *data, wl_data_offer *, const char *mimeType)
    {
        static_cast<Offer *>(data)->forms.append(QByteArray(mimeType));
    }
    static void selectionForm(void *data, zwp_primary_selection_offer_v1 *, const char *mimeType)
    {
        static_cast<Offer *>(data)->forms.append(QByteArray(mimeType));
    }
    static void sourceActions(void *, wl_data_offer *, uint32_t) {}
    static void action(void *, wl_data_offer *, uint32_t) {}
    static void enter(void *, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t, wl_data_offer *) {}
    static void leave(void *, wl_data_device *) {}
    static void motion(void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t) {}
    static void drop(void *, wl_data_device *) {}
    // The offer that is now the clipboard's (or the selection's), or none;
    // earlier offers (an older clipboard, a drag that passed) are over.
    static Offer *keepOnly(QList<Offer *> &offers, const void *current)
    {
        Offer *chosen = nullptr;
        QList<Offer *> kept;
        for (Offer *known : std::as_const(offers)) {
            if (current && known->proxy() == current) {
                chosen = known;
                kept.append(known);
            } else {
                delete known;
            }
        }
        offers = kept;
        return chosen;
    }
    static void selected(void *data, wl_data_device *, wl_data_offer *offer)
    {
        auto *self = static_cast<WaylandDataDeviceConnection *>(data);
        self->clipboard = keepOnly(self->offers, offer);
    }
    static void selectionSelected(void *data, zwp_primary_selection_device_v1 *,
                                  zwp_primary_selection_offer_v1 *offer)
    {
        auto *self = static_cast<WaylandDataDeviceConnection *>(data);
        self->selection = keepOnly(self->selectionOffers, offer);
    }

    static constexpr wl_registry_listener registryListener {global, globalRemoved};
    static constexpr wl_callback_listener syncListener {synced};
    static constexpr wl_data_device_listener deviceListener {offered, enter, leave, motion, drop, selected};
    static constexpr wl_data_offer_listener offerListener {form, sourceActions, action};
    static constexpr zwp_primary_selection_device_v1_listener selectionDeviceListener {selectionOffered,
                                                                                       selectionSelected};
    static constexpr zwp_primary_selection_offer_v1_listener selectionOfferListener {selectionForm};
};

namespace {

std::unique_ptr<WaylandDataDeviceConnection> startedDevice()
{
    auto *display = static_cast<wl_display *>(waylandResource("wl_display"));
    if (!display || wl_display_get_error(display) != 0)
        return nullptr;
    auto device = std::make_unique<WaylandDataDeviceConnection>();
    device->display = display;
    device->start();
    return device;
}

} // namespace

WaylandDataDevice::WaylandDataDevice(std::unique_ptr<WaylandDataDeviceConnection> connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
    setObjectName(u"waylandDataDevice"_s);
}

WaylandDataDevice::~WaylandDataDevice() = default;

void WaylandDataDevice::keepFor(QCoreApplication &application)
{
    if (of(application))
        return;
    auto connection = startedDevice();
    if (!connection)
        return;
    // Once before any window shows (as Qt's own start waits on the
    // compositor): the globals, then the device, in place before the
    // keyboard first comes.
    for (int step = 0; step < 2 && !connection->known; ++step) {
        if (wl_display_roundtrip_queue(connection->display, connection->queue) < 0)
            return;
    }
    new WaylandDataDevice(std::move(connection), &application);
}

WaylandDataDevice *WaylandDataDevice::of(QCoreApplication &application)
{
    return application.findChild<WaylandDataDevice *>(u"waylandDataDevice"_s, Qt::FindDirectChildrenOnly);
}

WaylandClipboard::WaylandClipboard(qsizetype maxBytes, CopiedFrom from)
    : m_maxBytes(maxBytes)
    , m_from(from)
{
    if (!waylandResource("wl_display"))
        return;
    if (WaylandDataDevice *kept = WaylandDataDevice::of(*QCoreApplication::instance())) {
        m_device = &kept->connection();
        return;
    }
    m_ownDevice = startedDevice();
    m_device = m_ownDevice.get();
}

WaylandClipboard::~WaylandClipboard()
{
    if (m_pipe >= 0)
        ::close(m_pipe);
}

bool WaylandClipboard::usable() const
{
    return m_device && wl_display_get_error(m_device->display) == 0 &&
        (m_from == CopiedFrom::Clipboard || m_device->selectionManager);
}

void WaylandClipboard::start(bool formsOnly)
{
    m_formsOnly = formsOnly;
}

bool WaylandClipboard::handleEvents()
{
    if (m_done)
        return true;
    // Qt reads the connection; the events for this queue wait to be handled here.
    if (!m_device->dispatch()) {
        m_cut = !m_received.isEmpty();
        m_done = true;
        return true;
    }
    if (m_pipe < 0 && m_device->known)
        offerKnown();
    if (m_pipe >= 0)
        m_done = readPipe();
    return m_done;
}

void WaylandClipboard::offerKnown()
{
    const WaylandDataDeviceConnection::Offer *offer =
        m_from == CopiedFrom::Selection ? m_device->selection : m_device->clipboard;
    const char *chosen = nullptr;
    for (const char *form : textForms) {
        if (offer && offer->forms.contains(QByteArray(form))) {
            chosen = form;
            break;
        }
    }
    m_offersText = chosen != nullptr;
    if (!chosen || m_formsOnly) {
        m_done = true;
        return;
    }
    m_utf8 = std::strcmp(chosen, "STRING") != 0 && std::strcmp(chosen, "TEXT") != 0;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_done = true;
        return;
    }
    // The owner writes into its end; ours is read only as far as needed.
    offer->receive(chosen, ends[1]);
    wl_display_flush(m_device->display);
    ::close(ends[1]);
    m_pipe = ends[0];
}

bool WaylandClipboard::readPipe()
{
    char piece[65536];
    for (;;) {
        // At most what is still wanted, and one byte more to tell whether there was more.
        const qsizetype wanted = std::min<qsizetype>(qsizetype(sizeof piece), m_maxBytes - m_received.size() + 1);
        const ssize_t read = ::read(m_pipe, piece, size_t(wanted));
        if (read > 0) {
            const qsizetype room = m_maxBytes - m_received.size();
            m_received.append(piece, std::min<qsizetype>(read, room));
            if (read > room) {
                m_cut = true;
                break;
            }
            continue;
        }
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        // The end, or an owner that went away: what came is what there is.
        m_cut = read < 0 && !m_received.isEmpty();
        break;
    }
    // Enough: the rest is never asked for, and the owner sees its end closed.
    ::close(m_pipe);
    m_pipe = -1;
    return true;
}

} // namespace orvella
