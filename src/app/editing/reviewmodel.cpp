#include "app/editing/reviewmodel.h"

#include "model/graphemes.h"
#include "model/proposalreview.h"
#include "model/servicetext.h"
#include "model/updateshelp.h"
#include "model/whitespace.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QString suggestions(qsizetype n)
{
    return QString::number(n) + u" suggestion"_s + (n == 1 ? QString() : u"s"_s);
}

} // namespace

bool isRuleKind(const QString &kindName)
{
    return kindName.endsWith(u"_rule"_s);
}

QString ReviewSnapshot::primaryLabel() const
{
    if (applicable.isEmpty())
        return UpdatesHelp::Labels::close;
    if (keeping.isEmpty())
        return UpdatesHelp::Labels::rejectAll;
    const QString count = u" ("_s + QString::number(keeping.size()) + u')';
    return (touched ? UpdatesHelp::Labels::accept : UpdatesHelp::Labels::acceptAll) + count;
}

QString ReviewSubmission::doneNotice() const
{
    if (accepted.isEmpty())
        return u"Rejected "_s + suggestions(rejected.size());
    return u"Applied "_s + suggestions(accepted.size());
}

ReviewSnapshot::Tint ReviewSnapshot::primaryTint() const
{
    return !applicable.isEmpty() && keeping.isEmpty() ? Tint::Muted : Tint::Accent;
}

bool ReviewSnapshot::isFirstRule(qsizetype index) const
{
    if (index < 0 || index >= applicable.size())
        return false;
    if (!isRuleKind(applicable.at(index).wire().kindName()))
        return false;
    return index == 0 || !isRuleKind(applicable.at(index - 1).wire().kindName());
}

std::optional<QString> ReviewSnapshot::skippedNote() const
{
    if (skipped.isEmpty())
        return std::nullopt;
    return suggestions(skipped.size()) + u" skipped \u2014 those items are no longer here."_s;
}

std::optional<QString> ReviewSnapshot::newerFormatNote() const
{
    if (unsupported.isEmpty())
        return std::nullopt;
    const qsizetype n = unsupported.size();
    return suggestions(n) + u" in a newer format \u2014 review on the website; deciding here will skip "_s +
        (n == 1 ? u"it"_s : u"them"_s) + u'.';
}

ReviewModel::ReviewModel(Proposal proposal)
    : m_proposal(std::move(proposal))
{
}

void ReviewModel::toggleStruck(const QString &id)
{
    if (!m_rejected.remove(id))
        m_rejected.insert(id);
}

QString ReviewModel::fieldStart(const QString &title)
{
    return Graphemes::leading(title, ServiceText::lineLimit);
}

void ReviewModel::setEdit(const QString &id, QString title)
{
    m_edits.insert(id, std::move(title));
}

std::optional<QString> ReviewModel::edit(const QString &id) const
{
    const auto found = m_edits.constFind(id);
    if (found == m_edits.constEnd())
        return std::nullopt;
    return *found;
}

ReviewSnapshot ReviewModel::snapshot(const Document &document) const
{
    ReviewSnapshot snapshot;
    const QList<ResolvedDelta> resolved = ProposalReview::resolve(m_proposal, document);
    for (const ResolvedDelta &line : resolved) {
        if (line.unsupported())
            snapshot.unsupported.append(line);
        else if (line.stale)
            snapshot.skipped.append(line);
        else {
            snapshot.applicable.append(line);
            if (!m_rejected.contains(line.id()))
                snapshot.keeping.append(line);
        }
    }
    snapshot.touched = !m_rejected.isEmpty() || !m_edits.isEmpty();
    snapshot.summary = ProposalReview::summarise(resolved);
    return snapshot;
}

ReviewSubmission ReviewModel::submission(const ReviewSnapshot &snapshot) const
{
    ReviewSubmission submission;
    if (snapshot.applicable.isEmpty() && !snapshot.unsupported.isEmpty()) {
        submission.sends = false;
        return submission;
    }
    for (const ResolvedDelta &line : snapshot.keeping) {
        const std::optional<QString> typed = edit(line.id());
        const auto *add = line.wire().as<WireDelta::Add>();
        // Blank means "no edit": the proposed title goes out. So does the
        // start of a longer title the field was given, typed back as it was.
        // Anything else goes out exactly as typed, spaces and all.
        const bool startLeft = add && typed && typed->size() < add->item.title.size() &&
            *typed == fieldStart(add->item.title);
        if (add && typed && !startLeft && !Whitespace::trimmedHorizontally(*typed).isEmpty())
            submission.accepted.append(ProposalReview::withEditedTitle(line.delta, *typed));
        else
            submission.accepted.append(line.delta);
    }
    for (const ResolvedDelta &line : snapshot.applicable) {
        if (m_rejected.contains(line.id()))
            submission.rejected.append(line.delta);
    }
    return submission;
}

QString ReviewModel::title() const
{
    return m_proposal.agentName() + u" suggests some changes"_s;
}

QString ReviewModel::ruleHeading() const
{
    return (u"Suggested rules \u2014 these change what "_s + m_proposal.agentNameLowercased() +
            u" may suggest in future"_s)
        .toUpper();
}

} // namespace orvella
