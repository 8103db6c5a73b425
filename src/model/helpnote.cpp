#include "model/helpnote.h"

namespace orvella {

size_t qHash(const HelpNote &note, size_t seed) noexcept
{
    return qHashMulti(seed, note.title, note.body);
}

size_t qHash(const HelpAction &action, size_t seed) noexcept
{
    // An absent swipe must not hash like any present text, the empty one included.
    return qHashMulti(seed, action.label, action.does, action.swipe.has_value(),
                      action.swipe.value_or(QString()));
}

} // namespace orvella
