#include "app/ai/historytexts.h"

#include "model/briefinghelp.h"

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

QString recordLine(const std::optional<QString> &disposition, const std::optional<Item> &item)
{
    std::optional<QString> word;
    if (disposition)
        word = BriefingHelp::historyWord(*disposition);
    const QString line = word.value_or(u"No action"_s);
    if (!item)
        return line;
    return line + u" · "_s + (item->isDone() ? u"done since"_s : u"still open"_s);
}

} // namespace orvella::HistoryTexts
