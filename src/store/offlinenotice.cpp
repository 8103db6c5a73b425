/*
 * Builds the sentences shown to the user when a stored file was damaged, replaced, moved or
 * unreadable. Each function works from its arguments alone, shares no state and touches no file,
 * so the caller does the moving first and then passes in the resulting path or count. Singular and
 * plural are written out as separate sentences chosen by branch.
 */
#include "store/offlinenotice.h"

using namespace Qt::StringLiterals;

namespace orvella::OfflineNotice {

QString damagedFileMoved(qsizetype keptChanges, const QString &where)
{
    QString kept;
    if (keptChanges == 0)
        kept = u"No unsent changes could be read from it."_s;
    else if (keptChanges == 1)
        kept = u"The 1 unsent change in it was kept and will be sent."_s;
    else
        kept = u"The %1 unsent changes in it were kept and will be sent."_s.arg(keptChanges);
    // The path is joined on with + after the count was filled in, so a folder name holding "%1" is
    // shown as it stands.
    return u"The list saved on this computer was damaged, so it will be loaded again from the service. "_s + kept +
        u" The damaged file was moved to "_s + where + u'.';
}

QString foreignLogMoved(const QString &where)
{
    return u"A file beside the list saved on this computer belonged to another program, so it was moved to "_s +
        where + u". The list was kept as it was."_s;
}

QString storeNotAFile(bool aLink)
{
    if (aLink)
        return u"The saved copy of the list was a link to another place, so it was set aside and a new copy started."_s;
    return u"The saved copy of the list was not a file, so it was set aside and a new copy started."_s;
}

QString companionsMoved(bool aLink, const QStringList &where)
{
    const QString what = aLink ? u"was a link to another place"_s : u"was not a file"_s;
    // The kind is named only for a single path; with several, one wording covers links and other
    // things alike and aLink changes nothing.
    if (where.size() == 1)
        return u"A file beside the list saved on this computer "_s + what + u", so it was moved to "_s +
            where.first() + u". The list was kept as it was."_s;
    return u"Files beside the list saved on this computer were links or not files, so they were moved to "_s +
        where.join(u", "_s) + u". The list was kept as it was."_s;
}

QString savedAfresh()
{
    return u"The list saved on this computer was deleted or moved while Orvella was open, so it was saved again "_s
           u"with every change kept."_s;
}

QString earlierChangesUnread(std::optional<qsizetype> count)
{
    // This tests whether a count is known, not whether it is zero: a known 0 goes on to the last
    // sentence and reads "0 changes".
    if (!count)
        return u"Changes saved earlier on this computer can't be read now and will be sent when they can."_s;
    if (*count == 1)
        return u"1 change saved earlier on this computer can't be read now and will be sent when it can."_s;
    return u"%1 changes saved earlier on this computer can't be read now and will be sent when they can."_s.arg(
        *count);
}

} // namespace orvella::OfflineNotice
