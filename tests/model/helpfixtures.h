#pragma once

// Long built-in texts are compared byte for byte with a file under data/ that
// holds the text exactly as it must read, without a trailing line feed.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace orvella::testsupport {

inline QByteArray fixtureBytes(const QString &relativePath)
{
    const QString path = QFINDTESTDATA(QStringLiteral("data/") + relativePath);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

} // namespace orvella::testsupport
