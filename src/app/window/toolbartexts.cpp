/*
 * Chooses the toolbar's wording from plain values and keeps no state. The AI texts differ in what
 * they test: the label and its tint need a proposal with lines, while the help and the tab need
 * only a proposal.
 */
#include "app/window/toolbartexts.h"
#include "model/shorttime.h"

using namespace Qt::StringLiterals;

namespace orvella::ToolbarTexts {

QString aiLabel(const std::optional<Proposal> &proposal)
{
    // A true answer also proves that the proposal is set, which the dereference below relies on.
    if (aiLabelTinted(proposal))
        return u"%1 suggested"_s.arg(proposal->deltas.size());
    return u"AI Assistant"_s;
}

bool aiLabelTinted(const std::optional<Proposal> &proposal)
{
    return proposal && !proposal->deltas.isEmpty();
}

QString aiHelp(const std::optional<Proposal> &proposal)
{
    if (!proposal)
        return u"Briefings, updates, credits and tuning"_s;
    return proposal->agent.value_or(u"Your AI agent"_s) + u" suggests some changes"_s;
}

AIPaneTab aiTab(const std::optional<Proposal> &proposal)
{
    // A proposal without lines still opens the updates, though the label then reads "AI
    // Assistant".
    return proposal ? AIPaneTab::Updates : AIPaneTab::Briefing;
}

QString refreshHelp(const std::optional<QDateTime> &lastRefresh, const QLocale &locale)
{
    if (!lastRefresh)
        return QString::fromUtf16(refresh);
    return u"Last refreshed "_s + shortTime(locale, lastRefresh->toLocalTime().time());
}

QString detailsLabel(bool paneOpen)
{
    return paneOpen ? u"Hide details"_s : u"Show details"_s;
}

QString detailsHelp(bool paneOpen)
{
    return paneOpen ? u"Hide the details pane"_s : u"Show the details pane"_s;
}

} // namespace orvella::ToolbarTexts
