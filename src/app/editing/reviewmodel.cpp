/*
 * Keeps the user's strikes and typed titles for one proposal, keyed by line id, and works out from
 * them what the review shows and sends. A snapshot resolves the proposal against a document, sorts
 * its lines into applicable, skipped and unsupported, and picks those still kept. The submission
 * is then built from that snapshot together with the choices, so both must come from the same
 * moment. When a newer proposal arrives, a fresh review is built from the old one, and choices
 * that find no equal line are remembered for the note.
 */
#include "app/editing/reviewmodel.h"

#include "model/graphemes.h"
#include "model/proposalreview.h"
#include "model/servicetext.h"
#include "model/updateshelp.h"
#include "model/whitespace.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The same change to the list: the agent's reason for it may read otherwise.
WireDelta withoutReason(WireDelta delta)
{
    // The delta came in by value, so only this copy loses its reason. Kinds without a reason field
    // pass through unchanged, as the requires test is settled at compile time for each kind.
    std::visit(
        [](auto &change) {
            if constexpr (requires { change.reason; })
                change.reason.reset();
        },
        delta.value);
    return delta;
}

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
    // With five applicable lines and two struck, keeping holds three and the label ends in " (3)".
    // A typed title alone also sets touched, so the wording changes while the count stays.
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
    // The same case that labels the button "reject all": there are lines to decide and every one
    // is struck. With nothing applicable the tint stays Accent.
    return !applicable.isEmpty() && keeping.isEmpty() ? Tint::Muted : Tint::Accent;
}

bool ReviewSnapshot::isFirstRule(qsizetype index) const
{
    if (index < 0 || index >= applicable.size())
        return false;
    if (!isRuleKind(applicable.at(index).wire().kindName()))
        return false;
    // For the kinds add, rule, rule, add, rule this holds at indexes 1 and 4. Struck lines count
    // too, since applicable includes them, so striking a line does not move a heading.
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
    // remove() tells whether the id was there, so one call both tests and unstrikes. The id is not
    // checked against the proposal.
    if (!m_rejected.remove(id))
        m_rejected.insert(id);
}

QString ReviewModel::fieldStart(const QString &title)
{
    // Shown clean; left as it was, it sends the title as the agent wrote it.
    return ServiceText::oneLine(Graphemes::leading(title, ServiceText::lineLimit));
}

void ReviewModel::setEdit(const QString &id, QString title)
{
    m_edits.insert(id, std::move(title));
}

ReviewModel ReviewModel::replacing(const ReviewModel &earlier, Proposal newer)
{
    ReviewModel review(std::move(newer));
    Replacement replaced;
    // What an update before the earlier one could not hand on stays said.
    if (earlier.m_replaced)
        replaced.lost = earlier.m_replaced->lost;
    // Runs parallel to the newer proposal's deltas; an entry turns true once that line has
    // received a choice.
    QList<bool> taken(review.m_proposal.deltas.size(), false);
    for (const ProposalDelta &line : earlier.m_proposal.deltas) {
        const bool struck = earlier.isStruck(line.id);
        const std::optional<QString> title = earlier.edit(line.id);
        if (!struck && !title)
            continue;
        // Each line of the newer update takes the choice of one earlier line:
        // two equal lines struck stay two.
        const WireDelta change = withoutReason(line.wire);
        // The first free equal line wins, and -1 means none was found. Lines of an unknown kind
        // are passed over, so a choice is never carried onto one.
        qsizetype match = -1;
        for (qsizetype i = 0; i < review.m_proposal.deltas.size() && match < 0; ++i) {
            const ProposalDelta &candidate = review.m_proposal.deltas.at(i);
            if (!taken.at(i) && !candidate.wire.isUnknown() && withoutReason(candidate.wire) == change)
                match = i;
        }
        if (match < 0) {
            replaced.lost.append({line, struck, title.value_or(QString())});
            continue;
        }
        taken[match] = true;
        // Choices are stored under the newer line's own id, since the match was made on content
        // and line.id belongs to the earlier proposal.
        const QString &id = review.m_proposal.deltas.at(match).id;
        if (struck)
            review.m_rejected.insert(id);
        if (title)
            review.m_edits.insert(id, *title);
        replaced.carried = true;
    }
    // Carried stays set through a chain of replacements, even when this round had no choice to
    // hand on.
    if (earlier.m_replaced && earlier.m_replaced->carried)
        replaced.carried = true;
    review.m_replaced = std::move(replaced);
    return review;
}

std::optional<QString> ReviewModel::replacedNote(const Document &document) const
{
    if (!m_replaced)
        return std::nullopt;
    QString note = u"A newer update replaced the one you were reviewing."_s;
    // Three endings are possible: the bare sentence when there were no choices, the carried-over
    // sentence when all found a place, and otherwise the list of lost ones, which does not mention
    // those carried.
    if (m_replaced->lost.isEmpty()) {
        if (m_replaced->carried)
            note += u" Your choices were carried over to it."_s;
        return note;
    }
    QStringList lost;
    for (const LostChoice &choice : m_replaced->lost) {
        Proposal alone;
        alone.deltas = {choice.line};
        // The line is resolved alone, as it is no longer part of the proposal under review. If
        // resolving yields nothing, the unresolved line stands in, so there is still something to
        // describe.
        const ResolvedDelta line = ProposalReview::resolve(alone, document).value(0, ResolvedDelta {choice.line});
        // A line both struck and retitled is named once, by its rejection.
        if (choice.struck) {
            const QString shown = UpdatesHelp::verb(line.wire().kindName()) + u": "_s + ProposalReview::describe(line);
            lost << u"your rejection of \u201C"_s + ServiceText::capped(shown, ServiceText::lineLimit) + u'\u201D';
        } else {
            lost << u"your title \u201C"_s + ServiceText::capped(choice.title, ServiceText::lineLimit) + u'\u201D';
        }
    }
    return note + u" It does not hold these, so they were not carried over: "_s + lost.join(u"; "_s) + u'.';
}

std::optional<QString> ReviewModel::edit(const QString &id) const
{
    // Keeps "never typed" (nullopt) apart from "typed and then emptied" (an empty string). The
    // second still counts as a choice when a newer update arrives.
    const auto found = m_edits.constFind(id);
    if (found == m_edits.constEnd())
        return std::nullopt;
    return *found;
}

ReviewSnapshot ReviewModel::snapshot(const Document &document) const
{
    ReviewSnapshot snapshot;
    QList<ResolvedDelta> resolved = ProposalReview::resolve(m_proposal, document);
    // Must run before the sorting below, which moves the lines out of resolved.
    snapshot.summary = ProposalReview::summarise(resolved);
    // An update of thousands of lines: a line is hundreds of bytes, so the
    // lists share one copy where they can, and otherwise each line is moved
    // to where it goes, into lists made as long as they can get.
    const bool allApplicable = std::none_of(resolved.cbegin(), resolved.cend(), [](const ResolvedDelta &line) {
        return line.unsupported() || line.stale;
    });
    if (allApplicable) {
        snapshot.applicable = std::move(resolved);
    } else {
        snapshot.applicable.reserve(resolved.size());
        for (ResolvedDelta &line : resolved) {
            // Unsupported is asked first, so a line that is also stale lands in that list alone.
            if (line.unsupported())
                snapshot.unsupported.append(std::move(line));
            else if (line.stale)
                snapshot.skipped.append(std::move(line));
            else
                snapshot.applicable.append(std::move(line));
        }
    }
    if (m_rejected.isEmpty()) {
        // QList shares its data implicitly, so this copies no lines until one of the two lists is
        // changed.
        snapshot.keeping = snapshot.applicable;
    } else {
        snapshot.keeping.reserve(snapshot.applicable.size());
        for (const ResolvedDelta &line : std::as_const(snapshot.applicable)) {
            if (!m_rejected.contains(line.id()))
                snapshot.keeping.append(line);
        }
    }
    // Undoing the last strike clears its share of this, but an entry in m_edits stays even when
    // the text is put back, so a review once typed in remains touched.
    snapshot.touched = !m_rejected.isEmpty() || !m_edits.isEmpty();
    snapshot.replacedNote = replacedNote(document);
    return snapshot;
}

bool ReviewModel::holdsTheSameAs(const ReviewModel &other) const
{
    // A review that replaced another never compares equal, not even to its own copy. The proposal
    // comes last because the cheaper tests can settle the answer first.
    return !m_replaced && !other.m_replaced && m_rejected == other.m_rejected && m_edits == other.m_edits &&
        m_proposal == other.m_proposal;
}

ReviewSubmission ReviewModel::submission(const ReviewSnapshot &snapshot) const
{
    ReviewSubmission submission;
    // Only unsupported lines, with or without stale ones, means nothing can be decided here. If
    // some lines are applicable, the submission goes out and the unsupported and stale ones appear
    // in neither list.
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
        // On any kind but an add, as() gives null and a stored title is ignored.
        if (add && typed && !startLeft && !Whitespace::trimmedHorizontally(*typed).isEmpty())
            submission.accepted.append(ProposalReview::withEditedTitle(line.delta, *typed));
        else
            submission.accepted.append(line.delta);
    }
    // Reads the strikes as they are now, while keeping was fixed when the snapshot was taken. A
    // line struck in between would end up both accepted and rejected.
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
    // The parentheses put the whole sentence, agent's name included, through toUpper().
    return (u"Suggested rules \u2014 these change what "_s + m_proposal.agentNameLowercased() +
            u" may suggest in future"_s)
        .toUpper();
}

} // namespace orvella
