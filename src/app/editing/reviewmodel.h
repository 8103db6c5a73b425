#pragma once

// The rules of reviewing the agent's pending update, without any pixels: what
// the user struck and retyped, which lines can still be applied against the
// list as it is now, what the buttons and notes say, and what one press of
// the primary button sends.

#include "model/document.h"
#include "model/proposal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvella {

// The review's lines matched against one state of the list, with every text
// the pane shows that depends on it. Computed afresh on every change of the
// list or of the user's choices; never kept across them.
struct ReviewSnapshot
{
    // Not stale and of a kind this client knows, in the update's order.
    QList<ResolvedDelta> applicable;
    // The item or rule they name has left the list.
    QList<ResolvedDelta> skipped;
    // Of a kind this client does not know.
    QList<ResolvedDelta> unsupported;
    // Applicable and not struck.
    QList<ResolvedDelta> keeping;
    // Something was struck or typed, even on a line that has gone stale since.
    bool touched = false;
    // The header's count of what is left to apply, struck lines included.
    QString summary;
    // A newer update replaced the one under review (ReviewModel::replacedNote).
    std::optional<QString> replacedNote;

    enum class Tint { Accent, Muted };

    QString primaryLabel() const;
    // Muted only for "Reject all".
    Tint primaryTint() const;
    // The line at `index` of `applicable` opens a run of rule lines.
    bool isFirstRule(qsizetype index) const;
    // "2 suggestions skipped — …"; nothing when no line is stale.
    std::optional<QString> skippedNote() const;
    // "1 suggestion in a newer format — …"; nothing when every kind is known.
    std::optional<QString> newerFormatNote() const;
};

// What one press of the primary button asks for.
struct ReviewSubmission
{
    // False: nothing is sent and the pane is put aside, so lines of a newer
    // kind can still be answered elsewhere.
    bool sends = true;
    QList<ProposalDelta> accepted;
    QList<ProposalDelta> rejected;

    // What a reader hears once the service has taken it: "Applied 2
    // suggestions", or "Rejected 1 suggestion" when none was kept.
    QString doneNotice() const;
};

class ReviewModel
{
public:
    explicit ReviewModel(Proposal proposal);

    const Proposal &proposal() const { return m_proposal; }

    // The user's choices. Ids may name lines that have gone stale since.
    bool isStruck(const QString &id) const { return m_rejected.contains(id); }
    void toggleStruck(const QString &id);
    // What an add line's title field starts from: the start of a title the
    // agent may send at any length. Left as it is, it edits nothing, and the
    // whole title goes out.
    static QString fieldStart(const QString &title);
    // The whole text of the title field, exactly as typed; an empty text is kept.
    void setEdit(const QString &id, QString title);
    std::optional<QString> edit(const QString &id) const;

    // A review of `newer`, which replaced the update `earlier` reviewed: each
    // line struck or retitled there is struck or retitled here where the
    // newer update holds the same change (whatever reason the agent now gives).
    static ReviewModel replacing(const ReviewModel &earlier, Proposal newer);
    // Said above the lines once a newer update replaced the one under
    // review: that it did, and which choices it could not take over.
    std::optional<QString> replacedNote(const Document &document) const;

    ReviewSnapshot snapshot(const Document &document) const;
    // The same update with the same choices: its snapshots are the same.
    bool holdsTheSameAs(const ReviewModel &other) const;
    ReviewSubmission submission(const ReviewSnapshot &snapshot) const;

    // "<agent> suggests some changes".
    QString title() const;
    // The heading over a run of rule lines, in upper case.
    QString ruleHeading() const;

private:
    // A choice made on a line the newer update does not hold.
    struct LostChoice
    {
        ProposalDelta line;
        bool struck = false;
        QString title;
    };
    struct Replacement
    {
        bool carried = false;
        QList<LostChoice> lost;
    };

    Proposal m_proposal;
    QSet<QString> m_rejected;
    QHash<QString, QString> m_edits;
    std::optional<Replacement> m_replaced;
};

// The kind of a line by its wire name opens or continues a run of rule lines.
bool isRuleKind(const QString &kindName);

} // namespace orvella
