#include "store/offlinedisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString fileName = u"offline-snapshot.json"_s;

QString defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvella"_s;
}

} // namespace

OfflineDisk::OfflineDisk(std::optional<QString> directory)
    : m_filePath(directory.value_or(defaultDirectory()) + u'/' + fileName)
{
}

void OfflineDisk::save(const OfflineSnapshot &snapshot) const
{
    const QByteArray bytes = snapshot.encode();
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder))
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
}

void OfflineDisk::setAside() const
{
    const QString aside = m_filePath + u".unreadable"_s;
    QFile::remove(aside);
    QFile::rename(m_filePath, aside);
}

} // namespace orvella
