// Smart Add: copied text sent to the service, which drafts a task from it or
// says why it did not.

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "model/cappedtext.h"
#include "model/weburl.h"
#include "model/whitespace.h"
#include "model/wiredate.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

struct SmartLink
{
    QString label;
    QString url;

    static constexpr std::string_view wireName = "Link";
    static constexpr auto fields = std::tuple {
        field("label", &SmartLink::label),
        field("url", &SmartLink::url),
    };
};

// Section and priority travel as free text here, so that a word the client
// does not know falls back instead of failing the reply.
struct SmartDraftReply
{
    QString title;
    std::optional<QString> details {};
    std::optional<QString> who {};
    std::optional<QString> when {};
    QString section;
    QString priority;
    std::optional<QList<SmartLink>> links {};

    static constexpr std::string_view wireName = "Draft";
    static constexpr auto fields = std::tuple {
        field("title", &SmartDraftReply::title),     field("details", &SmartDraftReply::details),
        field("who", &SmartDraftReply::who),         field("when", &SmartDraftReply::when),
        field("section", &SmartDraftReply::section), field("priority", &SmartDraftReply::priority),
        field("links", &SmartDraftReply::links),
    };
};

struct SmartInsertReply
{
    bool ok;
    std::optional<QString> reason {};
    std::optional<SmartDraftReply> draft {};
    std::optional<bool> truncated {};
    std::optional<qint64> used {};
    std::optional<qint64> cap {};

    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {
        field("ok", &SmartInsertReply::ok),       field<SentenceText>("reason", &SmartInsertReply::reason),
        field("draft", &SmartInsertReply::draft), field("truncated", &SmartInsertReply::truncated),
        field<CountNumber>("used", &SmartInsertReply::used),   field<CountNumber>("cap", &SmartInsertReply::cap),
    };
};

// Only the first three entries are looked at; of those, the ones with an
// http or https address and a label that is more than horizontal white space
// (any space character, the no-break and ideographic ones among them) stay.
QList<ItemLink> draftLinks(const QList<SmartLink> &links)
{
    QList<ItemLink> kept;
    for (const SmartLink &link : links.mid(0, 3)) {
        if (Whitespace::trimmedHorizontally(link.label).isEmpty())
            continue;
        if (std::optional<QUrl> url = webUrl(link.url))
            kept.append(ItemLink {link.label, *url});
    }
    return kept;
}

SmartDraft draftOf(const SmartDraftReply &reply)
{
    return SmartDraft {
        reply.title,
        reply.details,
        reply.who,
        reply.when ? WireDate::parseDay(*reply.when) : std::nullopt,
        fromRawValue<Section>(reply.section).value_or(Section::Action),
        fromRawValue<Priority>(reply.priority).value_or(Priority::Medium),
        draftLinks(reply.links.value_or(QList<SmartLink>())),
    };
}

SmartInsertOutcome outcomeOf(const SmartInsertReply &reply)
{
    const qint64 used = reply.used.value_or(0);
    const qint64 cap = reply.cap.value_or(0);
    if (!reply.ok || !reply.draft) {
        const SmartInsertRefusal refusal = reply.reason
            ? fromRawValue<SmartInsertRefusal>(*reply.reason).value_or(SmartInsertRefusal::Failed)
            : SmartInsertRefusal::Failed;
        return SmartRefused {refusal, used, cap};
    }
    return SmartDrafted {draftOf(*reply.draft), reply.truncated.value_or(false), used, cap};
}

} // namespace

QCoro::Task<APIClient::SmartInsertOutcome> APIClient::smartInsert(QString text)
{
    const QJsonObject body {{u"text"_s, text}};
    // The service refuses inside a successful reply; any other status is an error.
    const QByteArray reply = co_await sendAuthorised("POST", u"api/ai/smart-insert"_s, wirejson::write(body));
    co_return outcomeOf(endpoint::read<SmartInsertReply>(reply));
}

} // namespace orvella
