#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Kept apart from the test's class: moc misreads raw strings that hold \".
namespace orvella::snapshotcases {

struct Case
{
    QString name;
    QByteArray bytes;
};

QList<Case> cases();

} // namespace orvella::snapshotcases
