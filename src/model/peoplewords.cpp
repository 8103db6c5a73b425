#include "model/peoplewords.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvella::PeopleWords {

QString inviteURL(const QString &origin, const QString &code)
{
    QStringView base(origin);
    while (base.endsWith(u'/'))
        base.chop(1);
    QString link = base.toString();
    link.append(invitePath);
    // The code is one path segment whatever it holds: a slash, "?" or "#"
    // from the service must not turn the link into another address.
    link.append(QString::fromLatin1(QUrl::toPercentEncoding(code)));
    return link;
}

QString inviteMessage(const QString &url)
{
    return u"I'd like to connect on Orvella so we can send each other things to do.\n"_s + url;
}

QString connectedLine(const QString &date, bool invitedByMe)
{
    return u"Connected "_s + date +
        (invitedByMe ? u" \u00B7 you invited them"_s : u" \u00B7 they invited you"_s);
}

} // namespace orvella::PeopleWords
