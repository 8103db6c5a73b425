#include "crashledger.h"

#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella::proof {

namespace {

// The service's value of one field of an item, as the driver writes it.
QString valueOf(const QJsonObject &item, const QString &field)
{
    if (field == u"done")
        return item.value(u"status"_s) == u"done"_s ? u"1"_s : u"0"_s;
    if (field == u"flagged")
        return item.value(u"flagged"_s).toBool() ? u"1"_s : u"0"_s;
    if (field == u"note")
        return item.value(u"note"_s).toString();
    if (field == u"deleted")
        return item.contains(u"deleted_at"_s) ? u"1"_s : u"0"_s;
    return u"1"_s; // added: it is there
}

} // namespace

void CrashLedger::readRun(const QByteArray &output)
{
    ++m_counts.runs;
    // Edit numbers start again in every run.
    // Each edit by its number: its title, field and place among that field's edits.
    struct Tried
    {
        QString title;
        QString field;
        qsizetype index;
    };
    QHash<QString, Tried> tried;
    const QList<QByteArray> lines = output.split('\n');
    // The last piece has no line break: either empty or cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList words = QString::fromUtf8(lines.at(i)).split(u' ');
        const QString &what = words.first();
        if (what == u"try" && words.size() == 5) {
            QList<Edit> &edits = m_edits[words.at(2)][words.at(3)];
            tried.insert(words.at(1), {words.at(2), words.at(3), edits.size()});
            edits.append(Edit {words.at(4), false});
            ++m_counts.tried;
        } else if ((what == u"ack" || what == u"shown") && words.size() == 2 && tried.contains(words.at(1))) {
            // An add the list showed counts as much as one whose call returned.
            const Tried place = tried.value(words.at(1));
            Edit &edit = m_edits[place.title][place.field][place.index];
            if (what == u"shown")
                ++m_counts.shownBeforeAnswer;
            if (!edit.acknowledged)
                ++m_counts.acknowledged;
            edit.acknowledged = true;
        } else if (what == u"refused" && words.size() == 2 && tried.contains(words.at(1))) {
            const Tried place = tried.value(words.at(1));
            Edit &edit = m_edits[place.title][place.field][place.index];
            if (edit.acknowledged)
                --m_counts.acknowledged;
            edit.acknowledged = false;
        } else if (what == u"unreadable") {
            ++m_counts.unreadable;
        } else if (what == u"conflict") {
            ++m_counts.conflicts;
            QStringList before;
            for (qsizetype j = std::max<qsizetype>(0, i - 4); j < i; ++j)
                before << QString::fromUtf8(lines.at(j));
            m_counts.faults
                << u"conflict in run %1 after: %2"_s.arg(m_counts.runs).arg(before.join(u" | "_s));
        } else if (what == u"setaside" && words.size() == 2) {
            m_setAsideTitles.insert(words.at(1));
            ++m_counts.setAside;
        }
    }
}

CrashFigures CrashLedger::check(const QList<QJsonObject> &serviceItems) const
{
    CrashFigures figures = m_counts;
    QHash<QString, QList<QJsonObject>> byTitle;
    for (const QJsonObject &item : serviceItems)
        byTitle[item.value(u"title"_s).toString()].append(item);
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it) {
        if (it.value().size() > 1) {
            ++figures.madeTwice;
            figures.faults << u"made %1 times: %2"_s.arg(it.value().size()).arg(it.key());
        }
    }

    for (auto title = m_edits.cbegin(); title != m_edits.cend(); ++title) {
        // A queued edit given up after its strikes was announced to the user.
        if (m_setAsideTitles.contains(title.key()))
            continue;
        const QList<QJsonObject> found = byTitle.value(title.key());
        const bool deletedThere = !found.isEmpty() && found.first().contains(u"deleted_at"_s);
        for (auto field = title.value().cbegin(); field != title.value().cend(); ++field) {
            const QList<Edit> &edits = field.value();
            qsizetype last = -1;
            for (qsizetype i = 0; i < edits.size(); ++i) {
                if (edits.at(i).acknowledged)
                    last = i;
            }
            if (last < 0)
                continue;
            // The last acknowledged value, or one of an edit tried after it
            // whose answer the kill cut off.
            QSet<QString> allowed;
            for (qsizetype i = last; i < edits.size(); ++i)
                allowed.insert(edits.at(i).value);
            // Nothing but existence and deletion is asked of a deleted item.
            if (deletedThere && field.key() != u"deleted" && field.key() != u"added")
                continue;
            const QString actual = found.isEmpty() ? QString() : valueOf(found.first(), field.key());
            if (!allowed.contains(actual)) {
                ++figures.lost;
                figures.faults << u"lost: %1 %2 is \"%3\", acknowledged \"%4\""_s.arg(
                    title.key(), field.key(), actual, edits.at(last).value);
            }
        }
    }
    return figures;
}

} // namespace orvella::proof
