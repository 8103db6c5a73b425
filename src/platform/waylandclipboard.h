#pragma once

// The Wayland clipboard (or the selection the middle button pastes) read as
// far as needed: a data device of the program's own on Qt's connection and
// seat, on an event queue of its own, whose offer is received into a pipe
// that is read only up to a limit and then closed. Qt's clipboard would take
// the whole offer first.

#include "platform/copiedtext.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <optional>

class QCoreApplication;

namespace orvella {

struct WaylandDataDeviceConnection;

// The program's own data devices on the seat (the clipboard's, and the
// selection's where the compositor keeps one), kept for the whole run. A
// compositor names the clipboard's offer to the devices of the program whose
// window has the keyboard, when the keyboard comes and when the clipboard
// changes; weston names nothing to a device made later, until the keyboard
// comes again.
class WaylandDataDevice : public QObject
{
    Q_OBJECT

public:
    // Made for `application` before its first window shows; nothing away
    // from Wayland. A paste then finds it there.
    static void keepFor(QCoreApplication &application);
    static WaylandDataDevice *of(QCoreApplication &application);

    ~WaylandDataDevice() override;
    WaylandDataDeviceConnection &connection() { return *m_connection; }

private:
    explicit WaylandDataDevice(std::unique_ptr<WaylandDataDeviceConnection> connection, QObject *parent);

    std::unique_ptr<WaylandDataDeviceConnection> m_connection;
};

class WaylandClipboard
{
public:
    // `maxBytes`: the most that is read.
    WaylandClipboard(qsizetype maxBytes, CopiedFrom from);
    ~WaylandClipboard();
    WaylandClipboard(const WaylandClipboard &) = delete;
    WaylandClipboard &operator=(const WaylandClipboard &) = delete;

    // False away from Wayland, or where the compositor offers no clipboard
    // (or no selection, when that is asked for).
    bool usable() const;

    // Asks for the text (or, with `formsOnly`, only whether text is offered).
    void start(bool formsOnly);

    // Handles what has arrived, reads what the pipe holds; true once over.
    bool handleEvents();

    bool offersText() const { return m_offersText.value_or(false); }
    // The bytes read; whether they are UTF-8; whether more was offered.
    const QByteArray &received() const { return m_received; }
    bool utf8() const { return m_utf8; }
    bool cut() const { return m_cut; }

private:
    void offerKnown();
    bool readPipe();

    qsizetype m_maxBytes;
    CopiedFrom m_from;
    // The program's kept device, or one of the read's own where none is kept.
    WaylandDataDeviceConnection *m_device = nullptr;
    std::unique_ptr<WaylandDataDeviceConnection> m_ownDevice;
    bool m_formsOnly = false;
    bool m_done = false;
    bool m_utf8 = true;
    bool m_cut = false;
    std::optional<bool> m_offersText;
    int m_pipe = -1;
    QByteArray m_received;
};

} // namespace orvella
