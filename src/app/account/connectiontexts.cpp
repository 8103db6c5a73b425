/*
 * Turns token records, counts and service descriptions into finished sentences for the pane, its
 * lists and its dialogs. The functions keep no state and build on each other: titles go through
 * countOfLimit, failure lines through cappedDescription, and the confirmation takes its button
 * text from the same label functions the lists use.
 */
#include "app/account/connectiontexts.h"

#include "model/abbreviateddate.h"
#include "model/servicetext.h"
#include "model/wiredate.h"

using namespace Qt::StringLiterals;

namespace orvella::ConnectionTexts {

namespace {

// Longer service texts (an error page, say) would bury the line they end.
constexpr qsizetype descriptionLimit = 2048;

// "3 of 10"; the count alone where the service lists more than its limit,
// which "20000 of 3" would state as if that were so.
QString countOfLimit(qsizetype count, qint64 max)
{
    // A count equal to the limit still shows both numbers: 3 of 3 stays, while 4 with a limit of 3
    // reads just 4.
    if (count > max)
        return QString::number(count);
    return QString::number(count) + u" of "_s + QString::number(max);
}

} // namespace

QString revokeLabel()
{
    return u"Revoke"_s;
}

QString signOutLabel()
{
    return u"Sign out"_s;
}

QString displayName(const TokenInfo &token)
{
    // A name is the service's text: made to read as one name on one line,
    // never as another device's.
    if (!token.name)
        return u"Untitled"_s;
    return ServiceText::shownLine(*token.name, ServiceText::nameLimit);
}

QString thisComputerBadge()
{
    return u"THIS COMPUTER"_s;
}

QString subtitleSeparator()
{
    return u" \u00B7 "_s;
}

QString subtitle(const TokenInfo &token, const QLocale &locale)
{
    QString created;
    if (const std::optional<QDateTime> at = WireDate::instant(token.createdAt))
        created = u"created "_s + abbreviatedDate(*at, locale);
    QString used = u"never used"_s;
    if (token.lastUsedAt) {
        if (const std::optional<QDateTime> at = WireDate::instant(*token.lastUsedAt))
            used = u"last used "_s + abbreviatedDate(*at, locale);
    }
    // The separator is put in even when the first part is empty, so the text keeps its break
    // point.
    return created + subtitleSeparator() + used;
}

QString revokeToolTip(const QString &label)
{
    // Compares the label's text, so a list has to be given exactly what revokeLabel returns; any
    // other label gets the device wording.
    return label == revokeLabel() ? u"Revoke this connection"_s : u"Sign this device out"_s;
}

RevokeConfirmation revokeConfirmation(const TokenInfo &token, qint64 unsentEdits)
{
    const bool connection = !token.isDevice();
    const QString name = token.name.value_or(QString());
    RevokeConfirmation confirmation;
    if (token.current)
        confirmation.title = u"Sign this computer out? The app will return to the sign-in screen."_s;
    else if (connection)
        confirmation.title = u"Revoke “"_s + name + u"”?"_s;
    else
        confirmation.title = u"Sign out “"_s + name + u"”?"_s;
    if (connection)
        confirmation.message = u"Whatever used this connection stops working immediately."_s;
    else if (token.current)
        confirmation.message = u"Your list stays on the service; sign in again to see it here."_s;
    else
        confirmation.message = u"That device asks for a sign-in next time it opens."_s;
    // Only this computer's own token brings the warning, as revoking another one leaves the local
    // queue alone. With nothing queued, no paragraph is added.
    if (token.current && unsentEdits > 0)
        confirmation.message += u"\n\n"_s + unsentEditsWarning(unsentEdits);
    confirmation.action = connection ? revokeLabel() : signOutLabel();
    return confirmation;
}

QString unsentEditsWarning(qint64 count)
{
    if (count == 1)
        return u"1 change not yet sent will be lost."_s;
    return QString::number(count) + u" changes not yet sent will be lost."_s;
}

QString cappedDescription(const QString &description)
{
    // Sizes count UTF-16 units, so 2048 units pass unchanged and 2049 are cut.
    if (description.size() <= descriptionLimit)
        return description;
    // If the unit at index 2047 is the first half of a pair, the cut moves back to 2047 and the
    // whole character is left out. The ellipsis comes on top of the limit.
    qsizetype cut = descriptionLimit;
    // Never split a surrogate pair.
    if (description.at(cut - 1).isHighSurrogate())
        --cut;
    return description.left(cut) + u"…"_s;
}

QString mintFailure(const QString &description)
{
    return u"Couldn't create the connection — "_s + cappedDescription(description);
}

QString revokeFailure(const TokenInfo &token, const QString &description)
{
    return u"Couldn't revoke “"_s + token.name.value_or(u"that connection"_s) + u"” — "_s +
        u"it is still active. "_s + cappedDescription(description);
}

QString alreadyRevoked(const TokenInfo &token)
{
    // Goes through displayName, so a token without a name is called Untitled here.
    return u"“"_s + displayName(token) + u"” was already revoked"_s;
}

QString connectionsTitle(qsizetype count, qint64 max)
{
    return u"AI connections — "_s + countOfLimit(count, max);
}

QString devicesTitle(qsizetype count, qint64 max)
{
    return u"Signed-in devices — "_s + countOfLimit(count, max);
}

QString slotsFullNotice(qint64 max)
{
    // One slot gets its own sentence, since the plural form would read "All 1".
    if (max == 1)
        return u"Your one AI connection slot is in use. Revoke it above to make room for a new one."_s;
    return u"All "_s + QString::number(max) +
        u" AI connection slots are in use. Revoke one above to make room."_s;
}

QString sheetTitle(const QString &name)
{
    return u"“"_s + name + u"” is connected"_s;
}

} // namespace orvella::ConnectionTexts
