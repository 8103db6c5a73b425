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
    return u"The list saved on this computer was damaged, so it will be loaded again from the service. "_s + kept +
        u" The damaged file was moved to "_s + where + u'.';
}

QString foreignLogMoved(const QString &where)
{
    return u"A file beside the list saved on this computer belonged to another program, so it was moved to "_s +
        where + u". The list was kept as it was."_s;
}

} // namespace orvella::OfflineNotice
