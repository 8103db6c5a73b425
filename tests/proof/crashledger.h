#pragma once

// What a killed and restarted driver said about its edits, and the check of
// the service's final list against the edits it acknowledged.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orvella::proof {

struct CrashFigures
{
    int runs = 0;
    int tried = 0;
    int acknowledged = 0;
    // Adds the list showed while their call ran: acknowledged from then on.
    int shownBeforeAnswer = 0;
    int lost = 0;
    int unreadable = 0;
    int madeTwice = 0;
    int conflicts = 0;
    int setAside = 0;
    QStringList faults;
};

class CrashLedger
{
public:
    // Reads one run's output; a line cut short by the kill is not read.
    void readRun(const QByteArray &output);

    // Compares the service's items (deleted ones included) with the edits.
    CrashFigures check(const QList<QJsonObject> &serviceItems) const;

    const CrashFigures &counts() const { return m_counts; }

private:
    struct Edit
    {
        QString value;
        bool acknowledged = false;
    };
    // Per title, per field, every edit in the order it was tried.
    QHash<QString, QHash<QString, QList<Edit>>> m_edits;
    QSet<QString> m_setAsideTitles;
    CrashFigures m_counts;
};

} // namespace orvella::proof
