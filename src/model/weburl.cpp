#include "model/weburl.h"

using namespace Qt::StringLiterals;

namespace orvella {

std::optional<QUrl> webUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl keeps schemes lower case, but say so rather than rely on it.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    return url;
}

} // namespace orvella
