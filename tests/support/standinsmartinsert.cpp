// Smart Add as the stand-in service answers it: a small drafting rule in
// place of the service's AI, with the month's allowance counted.

#include "standinservice.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

// Counted in QString's UTF-16 units, so a character outside the basic plane, such as most emoji,
// takes two.
constexpr qsizetype readLimit = 1000;

QJsonArray linksIn(const QString &text)
{
    // An address runs up to the next whitespace, angle bracket or double quote. Being static, the
    // pattern is compiled once.
    static const QRegularExpression address(uR"(https?://[^\s<>"]+)"_s);
    QJsonArray links;
    // Stops after three links, taken in the order they appear; a repeated address counts each
    // time.
    for (auto it = address.globalMatch(text); it.hasNext() && links.size() < 3;) {
        const QString url = it.next().captured();
        links.append(QJsonObject {{u"label"_s, QUrl(url).host()}, {u"url"_s, url}});
    }
    return links;
}

// The first line is the title, the rest the details; a day written
// "yyyy-MM-dd" is the due day; "waiting for" makes it waiting, "urgent" or
// "asap" makes it high.
QJsonObject draftOf(const QString &text)
{
    // The text must hold at least one line that is not blank, since takeFirst needs a line to
    // take. The endpoint checks this before it calls.
    QStringList lines = text.split(u'\n');
    // Dropping blank lines first lets the title come from the first line with words in it, even
    // when the text opens with empty ones. Blank lines between details go too.
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    QJsonObject draft {{u"title"_s, lines.takeFirst().trimmed().left(120)}};
    if (!lines.isEmpty())
        draft.insert(u"details"_s, lines.join(u'\n').trimmed());
    // Searches the whole text, title included. The first match wins, and the day also stays where
    // it was written.
    static const QRegularExpression day(uR"(\b(\d{4}-\d{2}-\d{2})\b)"_s);
    if (const QRegularExpressionMatch match = day.match(text); match.hasMatch())
        draft.insert(u"when"_s, match.captured(1));
    // Matching on a lower-case copy makes "Urgent" and "ASAP" count while the title and details
    // keep their own case.
    const QString lower = text.toLower();
    draft.insert(u"section"_s, lower.contains(u"waiting for"_s) ? u"waiting"_s : u"action"_s);
    const bool urgent = lower.contains(u"urgent"_s) || lower.contains(u"asap"_s);
    draft.insert(u"priority"_s, urgent ? u"high"_s : u"medium"_s);
    draft.insert(u"links"_s, linksIn(text));
    return draft;
}

} // namespace

void installSmartInsertEndpoint(StandInService &service)
{
    StandInService *const owner = &service;
    service.route(u"POST"_s, u"api/ai/smart-insert"_s, [owner](const RecordedRequest &request) {
        const std::optional<QString> text = request.text(u"text"_s);
        if (!text)
            return StandInReply::error(400, u"text is required"_s);
        StandInAccount &account = owner->account();
        // The counts go into the reply before any check, so every refusal below also tells the
        // client where the allowance stands. A refused request does not use any of it.
        QJsonObject reply {{u"used"_s, account.smartInsertUsed}, {u"cap"_s, account.smartInsertCap}};
        const auto refuse = [&](const QString &reason) {
            reply.insert(u"ok"_s, false);
            reply.insert(u"reason"_s, reason);
            return StandInReply::json(reply);
        };
        if (!account.smartInsertConfigured)
            return refuse(u"not_configured"_s);
        if (account.smartInsertUsed >= account.smartInsertCap)
            return refuse(u"no_allowance"_s);
        // Everything after this works on the cut text: a day, link or "urgent" beyond the limit
        // has no effect on the draft. Testing the cut text for blankness is also what guarantees
        // draftOf a line for its title.
        const QString read = text->left(readLimit);
        if (read.trimmed().isEmpty())
            return refuse(u"failed"_s);
        // Replaces the count stored above with the new one. With 4 used of a cap of 5, the reply
        // says 5, and the next request is refused with no_allowance.
        reply.insert(u"used"_s, ++account.smartInsertUsed);
        reply.insert(u"ok"_s, true);
        // Compares the full text, not the cut one: 1000 units give false, 1001 give true.
        reply.insert(u"truncated"_s, text->size() > readLimit);
        reply.insert(u"draft"_s, draftOf(read));
        return StandInReply::json(reply);
    });
}

} // namespace orvella::testsupport
