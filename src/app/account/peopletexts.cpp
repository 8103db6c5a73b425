#include "app/account/peopletexts.h"

#include "model/peoplewords.h"
#include "model/whitespace.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvella::PeopleTexts {

namespace {

// The locale's long date without its weekday and with short month names:
// the nearest the locale data come to an abbreviated style.
QString abbreviatedPattern(const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(u"d{4}[^dMy]*"_s);
    pattern.remove(weekday);
    pattern.replace(u"MMMM"_s, u"MMM"_s);
    return pattern.trimmed();
}

} // namespace

QString abbreviatedDate(const QDateTime &when, const QLocale &locale)
{
    return locale.toString(when.toLocalTime().date(), abbreviatedPattern(locale));
}

QString connectedLine(const Person &person, const QLocale &locale)
{
    return PeopleWords::connectedLine(abbreviatedDate(person.connectedAt, locale), person.invitedByMe);
}

QString expiresLine(const OutstandingInvite &invite, const QLocale &locale)
{
    return u"Expires "_s + abbreviatedDate(invite.expiresAt, locale);
}

QString lifetimeLine(qint64 ttlDays)
{
    return u"Works once \u00B7 lasts %1 days"_s.arg(ttlDays);
}

QString removeTitle(const QString &name)
{
    return u"Remove "_s + name + u"?"_s;
}

QString prefilledName(const QString &field, const PeopleProfile &profile)
{
    if (!field.isEmpty())
        return field;
    return profile.displayName.value_or(profile.suggestion);
}

bool hasText(const QString &field)
{
    return !Whitespace::trimmedHorizontally(field).isEmpty();
}

QString incomingLine(const QString &from, const std::optional<QString> &message)
{
    if (!message)
        return from + u" sent this"_s;
    return from + u" \u2014 "_s + *message;
}

QString returnedLine(const QString &from)
{
    return from + u" says this is done"_s;
}

} // namespace orvella::PeopleTexts
