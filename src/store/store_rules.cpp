#include "store/store.h"

namespace orvella {

void Store::appendRule(Rule rule)
{
    // A change in place: it always notifies.
    m_document.rules.append(std::move(rule));
    Q_EMIT documentChanged();
}

} // namespace orvella
