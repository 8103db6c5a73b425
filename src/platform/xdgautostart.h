#pragma once

#include "platform/loginitem.h"

#include <QString>

#include <optional>

namespace orvella {

// Starting at login through the XDG autostart folder: an entry
// "<app id>.desktop" in $XDG_CONFIG_HOME/autostart (~/.config/autostart),
// written whole or not at all, or removed.
class XdgAutostart final : public LoginItem
{
public:
    // `executable` is the absolute path the entry starts.
    XdgAutostart(QString appId, QString executable);

    // The entry's path for this user.
    QString entryPath() const;

    std::optional<QString> setRegistered(bool registered) override;

    // True when an entry exists whose Exec line starts something other than
    // `executable` (the program moved since it was registered).
    bool isStale() const override;

    // One argument of an Exec line, quoted by the Desktop Entry rules: inside
    // double quotes with " ` $ \ escaped, "%" doubled for the field codes,
    // then the string-value escapes.
    static QString execArgument(const QString &argument);
    // The Exec value that starts `executable`. GLib looks for the program
    // before it turns "%%" back into "%", so a path with a "%" never starts
    // there; such a path goes to /usr/bin/env as its argument instead.
    static QString execValue(const QString &executable);
    // The whole entry as written.
    static QByteArray entryText(const QString &appId, const QString &executable);

    // What the entry should start for a program running as `applicationFile`.
    // An AppImage runs from the folder it mounts ($APPDIR) and names its
    // image in $APPIMAGE; that name is believed only when $APPDIR is set as
    // well and the program runs from inside it, since anything that started
    // us could have set $APPIMAGE to have something else started at login.
    static QString executableFor(const QString &applicationFile, const QString &appImage,
                                 const QString &appDir);

private:
    QString m_appId;
    QString m_executable;
};

} // namespace orvella
