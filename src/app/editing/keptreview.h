#pragma once

#include "app/editing/reviewmodel.h"

#include <optional>

namespace orvella {

// What the user decided in a review (lines struck, titles typed), kept while
// another pane covers the review, so the next review of the same update
// starts from it. Another update, "Later" or the update resolved lets it go.
class KeptReview
{
public:
    // The choices kept for `proposal`, or a fresh review of it.
    ReviewModel reviewOf(const Proposal &proposal) const
    {
        if (m_review && m_review->proposal() == proposal)
            return *m_review;
        return ReviewModel(proposal);
    }
    void keep(const ReviewModel &review) { m_review = review; }
    void forget() { m_review.reset(); }

private:
    std::optional<ReviewModel> m_review;
};

} // namespace orvella
