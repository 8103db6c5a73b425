#include "store/offlinedisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString fileName = u"offline-snapshot.json"_s;

QString defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvella"_s;
}

// The list is private: the folder is made, or narrowed, to this user alone
// before any file of it is written, so not even a temporary file is ever
// readable by others.
bool makePrivateFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
            return false;
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !QFileInfo(folder).isDir())
            return false;
    }
    return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

} // namespace

OfflineDisk::OfflineDisk(std::optional<QString> directory)
    : m_filePath(directory.value_or(defaultDirectory()) + u'/' + fileName)
{
}

void OfflineDisk::save(const OfflineSnapshot &snapshot) const
{
    const QByteArray bytes = snapshot.encode();
    if (!makePrivateFolder(QFileInfo(m_filePath).absolutePath()))
        return;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

std::optional<QByteArray> OfflineDisk::read() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<OfflineSnapshot> OfflineDisk::load() const
{
    const auto bytes = read();
    if (!bytes)
        return std::nullopt;
    try {
        return OfflineSnapshot::decode(*bytes);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

void OfflineDisk::clear() const
{
    QFile::remove(m_filePath);
    QFile::remove(m_filePath + u".unreadable"_s);
    removeStaleTemporaries();
}

void OfflineDisk::removeStaleTemporaries() const
{
    // QSaveFile writes beside the file, under its name and six random characters.
    const QFileInfo target(m_filePath);
    const QDir folder = target.absoluteDir();
    const QRegularExpression temporary(u"^"_s + QRegularExpression::escape(target.fileName()) +
                                       u"\\.[A-Za-z0-9]{6}$"_s);
    for (const QString &name : folder.entryList({target.fileName() + u".*"_s}, QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

void OfflineDisk::setAside() const
{
    const QString aside = m_filePath + u".unreadable"_s;
    QFile::remove(aside);
    QFile::rename(m_filePath, aside);
}

} // namespace orvella
