#include "model/weburl.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

bool isLowerLetter(QChar c)
{
    return c >= u'a' && c <= u'z';
}

bool isDigitUnit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Characters every part of a URL keeps as they are when it is fully encoded.
bool isUnreserved(QChar c)
{
    return isLowerLetter(c) || (c >= u'A' && c <= u'Z') || isDigitUnit(c) || c == u'-' || c == u'.' ||
        c == u'_' || c == u'~';
}

// A host name in lower case letters, digits and single hyphens, its last
// label starting with a letter: one that no IP address, international
// name or length rule could read differently.
bool isPlainHost(QStringView host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    qsizetype labelStart = 0;
    while (labelStart <= host.size()) {
        qsizetype labelEnd = host.indexOf(u'.', labelStart);
        if (labelEnd < 0)
            labelEnd = host.size();
        const QStringView label = host.sliced(labelStart, labelEnd - labelStart);
        if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-' ||
            label.contains(u"--"))
            return false;
        for (QChar c : label) {
            if (!isLowerLetter(c) && !isDigitUnit(c) && c != u'-')
                return false;
        }
        if (labelEnd == host.size())
            return isLowerLetter(label.front());
        labelStart = labelEnd + 1;
    }
    return false;
}

// A path of unreserved characters and slashes with no "." or ".." segment.
bool isPlainPath(QStringView path)
{
    for (QChar c : path) {
        if (!isUnreserved(c) && c != u'/')
            return false;
    }
    for (const QStringView segment : path.tokenize(u'/')) {
        if (segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

// A query or fragment, not empty, of unreserved characters and the few
// delimiters a URL keeps as they are there.
bool isPlainTail(QStringView tail)
{
    if (tail.isEmpty())
        return false;
    for (QChar c : tail) {
        if (!isUnreserved(c) && c != u'/' && c != u'?' && c != u'=' && c != u'&')
            return false;
    }
    return true;
}

// Whether `text` is an http or https URL already written as its fully
// encoded form, in the narrow shape where that can be told without parsing.
// Anything else (other letter cases, ports, percent escapes, addresses by
// number, international names) is left to the URL parser.
bool isPlainWebAddress(QStringView text)
{
    qsizetype at = 0;
    if (text.startsWith(u"https://"))
        at = 8;
    else if (text.startsWith(u"http://"))
        at = 7;
    else
        return false;
    const QStringView rest = text.sliced(at);
    qsizetype hostEnd = 0;
    while (hostEnd < rest.size() && rest[hostEnd] != u'/' && rest[hostEnd] != u'?' && rest[hostEnd] != u'#')
        ++hostEnd;
    if (!isPlainHost(rest.first(hostEnd)))
        return false;
    QStringView tail = rest.sliced(hostEnd);
    const qsizetype fragmentAt = tail.indexOf(u'#');
    if (fragmentAt >= 0) {
        if (!isPlainTail(tail.sliced(fragmentAt + 1)))
            return false;
        tail = tail.first(fragmentAt);
    }
    const qsizetype queryAt = tail.indexOf(u'?');
    if (queryAt >= 0) {
        if (!isPlainTail(tail.sliced(queryAt + 1)))
            return false;
        tail = tail.first(queryAt);
    }
    return isPlainPath(tail);
}

} // namespace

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

std::optional<QString> webAddress(const QString &text)
{
    if (isPlainWebAddress(text))
        return text;
    if (const std::optional<QUrl> url = webUrl(text))
        return url->toString(QUrl::FullyEncoded);
    return std::nullopt;
}

} // namespace orvella
