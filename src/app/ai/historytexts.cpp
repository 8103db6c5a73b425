/*
 * Sums critical, chase and drop findings into one count and keeps observations apart. A count of
 * exactly 1 drops the plural s, so 0 reads "0 findings" and 1 reads "1 finding".
 */
#include "app/ai/historytexts.h"

using namespace Qt::StringLiterals;

namespace orvella::HistoryTexts {

namespace {

QString counted(qsizetype n, const QString &noun)
{
    return QString::number(n) + u' ' + noun + (n == 1 ? QString() : u"s"_s);
}

} // namespace

QString summary(const Briefing &briefing)
{
    if (!briefing.body)
        return u"Couldn't be read"_s;
    const BriefingBody &body = *briefing.body;
    const qsizetype findings = body.critical.size() + body.chase.size() + body.drop.size();
    return counted(findings, u"finding"_s) + u" · "_s + counted(body.observations.size(), u"observation"_s);
}

} // namespace orvella::HistoryTexts
