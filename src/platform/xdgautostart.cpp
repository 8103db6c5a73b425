/*
 * Keeps one desktop entry in the user's autostart folder and builds its text. setRegistered()
 * writes or removes the entry, and isStale() compares its Exec line with the one execValue() would
 * give now, so both go through the same quoting. executableFor() stands apart: it needs no object
 * and picks the path a caller can hand to the constructor.
 */
#include "platform/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orvella {

XdgAutostart::XdgAutostart(QString appId, QString executable)
    : m_appId(std::move(appId))
    , m_executable(std::move(executable))
{
}

QString XdgAutostart::entryPath() const
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when unset.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + u"/autostart/"_s + m_appId + u".desktop"_s;
}

QString XdgAutostart::execArgument(const QString &argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 8);
    for (const QChar c : argument) {
        // The path /opt/a$b becomes /opt/a\$b here and /opt/a\\$b in the second pass; a single
        // backslash ends up as four.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    // The string-value level comes on top of the quoting level: each
    // backslash is doubled again, and a line break cannot end the line.
    QString escaped;
    escaped.reserve(quoted.size() + 2);
    for (const QChar c : std::as_const(quoted)) {
        if (c == u'\\')
            escaped += u"\\\\"_s;
        else if (c == u'\n')
            escaped += u"\\n"_s;
        else if (c == u'\r')
            escaped += u"\\r"_s;
        else if (c == u'\t')
            escaped += u"\\t"_s;
        else
            escaped += c;
    }
    return u'"' + escaped + u'"';
}

QString XdgAutostart::execValue(const QString &executable)
{
    // With /opt/50%/app the value reads /usr/bin/env "/opt/50%%/app".
    if (executable.contains(u'%'))
        return u"/usr/bin/env "_s + execArgument(executable);
    return execArgument(executable);
}

QByteArray XdgAutostart::entryText(const QString &appId, const QString &executable)
{
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Name=Orvella\n"
                         u"Exec="_s +
        execValue(executable) +
        u"\n"
        u"Icon="_s +
        appId +
        u"\n"
        u"Terminal=false\n"
        u"X-GNOME-Autostart-enabled=true\n"_s;
    return text.toUtf8();
}

QString XdgAutostart::executableFor(const QString &applicationFile, const QString &appImage,
                                   const QString &appDir)
{
    // Without both AppImage values, or with a relative image path, the running file itself is
    // used.
    if (appImage.isEmpty() || appDir.isEmpty() || !QDir::isAbsolutePath(appImage))
        return applicationFile;
    // Links resolved on both sides: a link inside the folder may lead out of it.
    const QString program = QFileInfo(applicationFile).canonicalFilePath();
    const QString folder = QFileInfo(appDir).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. The added slash stops
    // /tmp/mount1 from matching a program in /tmp/mount10.
    if (program.isEmpty() || folder.isEmpty() || folder == u"/"_s || !program.startsWith(folder + u'/'))
        return applicationFile;
    return appImage;
}

std::optional<QString> XdgAutostart::setRegistered(bool registered)
{
    const QString path = entryPath();
    if (!registered) {
        QFile entry(path);
        // An entry that is already gone counts as removed; an empty optional means success
        // throughout this method.
        if (!entry.exists() || entry.remove())
            return std::nullopt;
        return entry.errorString();
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return u"cannot create the folder "_s + folder;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure on the
    // way leaves an earlier entry as it was.
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly))
        return entry.errorString();
    const QByteArray text = entryText(m_appId, m_executable);
    if (entry.write(text) != text.size()) {
        const QString reason = entry.errorString();
        entry.cancelWriting();
        return reason;
    }
    if (!entry.commit())
        return entry.errorString();
    return std::nullopt;
}

bool XdgAutostart::isStale() const
{
    QFile entry(entryPath());
    // A missing entry, or one that cannot be read, is not stale.
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    const QString expected = u"Exec="_s + execValue(m_executable);
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        // The first Exec line decides. trimmed() has removed the line break that would otherwise
        // make the comparison fail.
        if (line.startsWith(u"Exec="_s))
            return line != expected;
    }
    // An entry without an Exec line starts nothing: it needs rewriting too.
    return true;
}

} // namespace orvella
