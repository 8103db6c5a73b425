/*
 * Carries a decoding failure's text, kept in UTF-8 as well so that what() can hand out a pointer
 * that lives as long as the error.
 */
#include "model/decodingerror.h"

namespace orvella {

DecodingError::DecodingError(Kind kind, QString description)
    : m_kind(kind)
    , m_description(std::move(description))
    , m_utf8(m_description.toUtf8())
{
}

DecodingError DecodingError::within(const QString &context) const
{
    // A description that starts with a path step joins directly: "WireItem" and ".priority: ..."
    // give "WireItem.priority: ...". Other text gets ": " in between.
    const bool nested = m_description.startsWith(u'.') || m_description.startsWith(u'[');
    return DecodingError(m_kind, context + (nested ? QString() : QStringLiteral(": ")) + m_description);
}

} // namespace orvella
