/*
 * Points a text at the equal copy already kept, so QString's implicit sharing gives repeats one
 * buffer.
 */
#include "model/repeatedtexts.h"

namespace orvella {

void RepeatedTexts::share(QString &text)
{
    const auto kept = m_kept.constFind(text);
    if (kept == m_kept.constEnd())
        m_kept.insert(text);
    else
        text = *kept;
}

void RepeatedTexts::share(std::optional<QString> &text)
{
    if (text)
        share(*text);
}

} // namespace orvella
