#pragma once

#include "app/editing/reviewmodel.h"

#include <optional>

namespace orvella {

// What the user decided in a review (lines struck, titles typed), kept while
// another pane covers the review, so the next review of the same update
// starts from it. A newer update takes the choices over where it holds the
// same lines, and says what it could not take; "Later", the update resolved
// or gone lets them go.
class KeptReview
{
public:
    // The choices kept for `proposal`; those kept for the update it
    // replaced, carried over to it; or a fresh review of it.
    ReviewModel reviewOf(const Proposal &proposal) const
    {
        if (!m_review)
            return ReviewModel(proposal);
        if (m_review->proposal() == proposal)
            return *m_review;
        return ReviewModel::replacing(*m_review, proposal);
    }
    void keep(const ReviewModel &review) { m_review = review; }
    void forget() { m_review.reset(); }

private:
    std::optional<ReviewModel> m_review;
};

} // namespace orvella
