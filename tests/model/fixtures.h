/*
 * Finds a named data file, reads it whole and parses it on request; a file that cannot be opened
 * ends the test program.
 */
#pragma once

// Reading the small JSON files of tests/model/data.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#define ORVELLA_FIXTURE(name) orvella::testsupport::readFixture(QFINDTESTDATA(QStringLiteral("data/") + name))

namespace orvella::testsupport {

inline QByteArray readFixture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(path));
    return file.readAll();
}

inline QJsonObject jsonObject(const QByteArray &bytes)
{
    // Malformed text or a top-level array gives an empty object, not an error.
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace orvella::testsupport
