// The store endpoint: one remote-procedure call per edit of the list, the
// version check, and the proposal resolution that travels the same way.

#include "api/apiclient.h"
#include "model/wiredate.h"
#include "model/wirejson.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString storePath = u"api/store"_s;
const QString versionPath = u"api/store/version"_s;

QByteArray callBody(const QString &method, const QJsonArray &args)
{
    const QJsonObject call {{u"method"_s, method}, {u"args"_s, args}};
    return wirejson::write(call);
}

// Reading failures of a reply all surface as the same error, told from the
// place where reading stopped.
template<typename Read>
auto readReply(const QString &where, Read read)
{
    try {
        return read();
    } catch (const DecodingError &error) {
        throw APIError::decoding(where.isEmpty() ? error.description() : error.within(where).description());
    }
}

QJsonObject replyObject(const QByteArray &body)
{
    const QJsonValue reply = readReply(QString(), [&] { return wirejson::parse(body); });
    if (!reply.isObject())
        throw APIError::decoding(u"the reply is not a JSON object"_s);
    return reply.toObject();
}

std::optional<qint64> optionalVersion(const QJsonObject &reply)
{
    const QJsonValue version = reply.value(u"version"_s);
    if (version.isUndefined() || version.isNull())
        return std::nullopt;
    return readReply(u"version"_s, [&] { return WireCodec<qint64>::decode(version); });
}

QStringList decodeTextList(const QJsonValue &value)
{
    return WireCodec<QStringList>::decode(value);
}

QJsonArray positions(const QList<int> &list)
{
    QJsonArray array;
    for (const int position : list)
        array.append(position);
    return array;
}

// Text that says nothing is not sent: an empty note or source is no note or source.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonArray linkObjects(const QList<ItemLink> &links)
{
    QJsonArray array;
    for (const ItemLink &link : links)
        array.append(
            QJsonObject {{u"label"_s, link.label}, {u"url"_s, link.url.toString(QUrl::FullyEncoded)}});
    return array;
}

template<typename R>
R readResult(const QJsonValue &result)
{
    return readReply(u"result"_s, [&] { return WireCodec<R>::decode(result); });
}

} // namespace

APIClient::Envelope APIClient::readEnvelope(const QByteArray &body)
{
    const QJsonObject reply = replyObject(body);
    const QJsonValue result = reply.value(u"result"_s);
    if (result.isUndefined())
        throw APIError::decoding(u"the reply has no \"result\""_s);
    if (result.isNull())
        throw APIError::decoding(u"\"result\" is null"_s);
    return Envelope {result, optionalVersion(reply)};
}

QCoro::Task<QByteArray> APIClient::post(QString method, QJsonArray args)
{
    // Written before the token check runs, but sent only once it has passed.
    co_return co_await sendAuthorised(QByteArray("POST"), storePath, callBody(method, args));
}

QCoro::Task<QByteArray> APIClient::sendIgnoringResult(QString method, QJsonArray args)
{
    co_return co_await post(std::move(method), std::move(args));
}

QCoro::Task<APIClient::Envelope> APIClient::sendForEnvelope(QString method, QJsonArray args)
{
    const QByteArray body = co_await post(std::move(method), std::move(args));
    co_return readEnvelope(body);
}

QCoro::Task<qint64> APIClient::version()
{
    const QByteArray body = co_await sendAuthorised(QByteArray("GET"), versionPath, std::nullopt);
    const QJsonObject reply = replyObject(body);
    const QJsonValue version = reply.value(u"version"_s);
    if (version.isUndefined() || version.isNull())
        throw APIError::decoding(u"the reply has no \"version\""_s);
    co_return readReply(u"version"_s, [&] { return WireCodec<qint64>::decode(version); });
}

QCoro::Task<> APIClient::setRulePaused(QString id, bool paused)
{
    // Argument lists are built before the co_await: g++ 12 rejects a braced
    // list inside a coroutine's co_await expression.
    const QJsonObject fields {{u"status"_s, paused ? u"paused"_s : u"active"_s}};
    const QJsonArray args {id, fields};
    co_await sendIgnoringResult(u"updateRule"_s, args);
}

QCoro::Task<> APIClient::deleteRule(QString id)
{
    const QJsonArray args {id};
    co_await sendIgnoringResult(u"deleteRule"_s, args);
}

QCoro::Task<std::optional<qint64>> APIClient::deleteItem(QString id)
{
    const QJsonArray args {u"item"_s, id};
    const QByteArray body = co_await sendIgnoringResult(u"softDelete"_s, args);
    // The delete stands whatever the body says; only its version is of use.
    try {
        co_return readEnvelope(body).version;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> APIClient::restore(QString id)
{
    const QJsonArray args {u"item"_s, id};
    co_await sendIgnoringResult(u"restore"_s, args);
}

QCoro::Task<QStringList> APIClient::setFocus(QStringList terms)
{
    QJsonArray args;
    args.append(QJsonArray::fromStringList(terms));
    co_return co_await send<QStringList>(u"setFocus"_s, args, decodeTextList);
}

QCoro::Task<> APIClient::resolveProposal(QString createdAt, QList<int> accepted, QList<int> rejected,
                                         QMap<QString, QString> titleEdits)
{
    QJsonObject resolution;
    resolution.insert(u"created_at"_s, createdAt);
    resolution.insert(u"accepted"_s, positions(accepted));
    resolution.insert(u"rejected"_s, positions(rejected));
    if (!titleEdits.isEmpty()) {
        QJsonObject edits;
        for (auto it = titleEdits.cbegin(); it != titleEdits.cend(); ++it)
            edits.insert(it.key(), it.value());
        resolution.insert(u"title_edits"_s, edits);
    }
    QJsonArray args;
    args.append(resolution);
    co_await post(u"resolveProposal"_s, args);
}

QCoro::Task<Document> APIClient::load()
{
    const LoadResult result = co_await loadForSync();
    co_return result.document;
}

QCoro::Task<APIClient::LoadResult> APIClient::loadForSync()
{
    const QJsonArray args {false};
    const QByteArray body = co_await post(u"load"_s, args);
    co_return readLoad(body);
}

namespace {

// The envelope of the list as read, faults kept until the whole reply has
// been read, to be told in the order readEnvelope() and readResult() tell them.
struct LoadReply
{
    enum class Result { Missing, Null, Read, Failed };
    bool isObject = false;
    Result result = Result::Missing;
    std::optional<WireDocument> document;
    std::optional<DecodingError> documentFault;
    std::optional<qint64> version;
    std::optional<DecodingError> versionFault;
};

LoadReply readLoadReply(JsonReader &in)
{
    LoadReply reply;
    if (in.peek() != JsonReader::Kind::Object) {
        in.skipValue();
        return reply;
    }
    reply.isObject = true;
    JsonReader::RawString key;
    // A repeated key counts with its last value.
    for (bool more = in.beginObject(key); more; more = in.nextMember(key)) {
        if (key.equals("result")) {
            reply.document.reset();
            reply.documentFault.reset();
            if (in.peek() == JsonReader::Kind::Null) {
                in.readNull();
                reply.result = LoadReply::Result::Null;
                continue;
            }
            try {
                reply.document = wirejson::readValue<WireDocument>(in);
                reply.result = LoadReply::Result::Read;
            } catch (const DecodingError &fault) {
                reply.documentFault = fault;
                reply.result = LoadReply::Result::Failed;
            }
        } else if (key.equals("version")) {
            reply.version.reset();
            reply.versionFault.reset();
            if (in.peek() == JsonReader::Kind::Null) {
                in.readNull();
                continue;
            }
            try {
                reply.version = wirejson::readValue<qint64>(in);
            } catch (const DecodingError &fault) {
                reply.versionFault = fault;
            }
        } else {
            in.skipValue();
        }
    }
    return reply;
}

} // namespace

APIClient::LoadResult APIClient::readLoad(const QByteArray &body)
{
    // The list is read straight from the bytes, as readEnvelope() and
    // readResult() would read it through Qt's document: it is the largest
    // reply there is, and it comes with every sync.
    const LoadReply reply = readReply(QString(), [&] { return wirejson::readDocument(body, readLoadReply); });
    if (!reply.isObject)
        throw APIError::decoding(u"the reply is not a JSON object"_s);
    if (reply.result == LoadReply::Result::Missing)
        throw APIError::decoding(u"the reply has no \"result\""_s);
    if (reply.result == LoadReply::Result::Null)
        throw APIError::decoding(u"\"result\" is null"_s);
    if (reply.versionFault)
        throw APIError::decoding(reply.versionFault->within(u"version"_s).description());
    if (reply.documentFault)
        throw APIError::decoding(reply.documentFault->within(u"result"_s).description());
    const WireDocument &wire = *reply.document;
    return LoadResult {Document::fromWire(wire), encodeRecordBytes(wire), reply.version.value_or(0)};
}

QCoro::Task<std::optional<qint64>> APIClient::setDone(QString id, bool done)
{
    const QJsonArray args {id, done};
    const Envelope envelope = co_await sendForEnvelope(u"setItemStatus"_s, args);
    readResult<WireItem>(envelope.result);
    co_return envelope.version;
}

QCoro::Task<std::optional<qint64>> APIClient::setFlagged(QString id, bool flagged)
{
    const QJsonArray args {id, QJsonObject {{u"flagged"_s, flagged}}};
    const Envelope envelope = co_await sendForEnvelope(u"updateItem"_s, args);
    readResult<WireItem>(envelope.result);
    co_return envelope.version;
}

QCoro::Task<QString> APIClient::add(QString title, std::optional<QString> note, Section section,
                                    std::optional<QDate> due, std::optional<QString> source,
                                    Priority priority, QList<ItemLink> links)
{
    const AddedItem added = co_await addItem(std::move(title), std::move(note), section, due,
                                             std::move(source), priority, std::move(links));
    co_return added.id;
}

QCoro::Task<APIClient::AddedItem> APIClient::addItem(QString title, std::optional<QString> note,
                                                     Section section, std::optional<QDate> due,
                                                     std::optional<QString> source, Priority priority,
                                                     QList<ItemLink> links)
{
    QJsonObject item {{u"title"_s, title},
                      {u"section"_s, rawValue(section)},
                      {u"channel"_s, rawValue(Channel::Self)},
                      {u"priority"_s, rawValue(priority)}};
    if (const auto text = nonEmpty(note))
        item.insert(u"note"_s, *text);
    if (due)
        item.insert(u"due"_s, WireDate::formatDay(*due));
    if (const auto text = nonEmpty(source))
        item.insert(u"source"_s, *text);
    if (!links.isEmpty())
        item.insert(u"links"_s, linkObjects(links));
    const QJsonArray args {item};
    const Envelope envelope = co_await sendForEnvelope(u"addItem"_s, args);
    co_return AddedItem {readResult<WireItem>(envelope.result).id, envelope.version};
}

QCoro::Task<std::optional<qint64>> APIClient::update(QString id, QString title, std::optional<QString> note,
                                                     std::optional<QString> source, std::optional<QDate> due,
                                                     Priority priority, QList<ItemLink> links)
{
    const QJsonObject fields {
        {u"title"_s, title},
        {u"note"_s, orNull(nonEmpty(note))},
        {u"source"_s, orNull(nonEmpty(source))},
        {u"due"_s, due ? QJsonValue(WireDate::formatDay(*due)) : QJsonValue(QJsonValue::Null)},
        {u"priority"_s, rawValue(priority)},
        {u"links"_s, linkObjects(links)}};
    const QJsonArray args {id, fields};
    const Envelope envelope = co_await sendForEnvelope(u"updateItem"_s, args);
    readResult<WireItem>(envelope.result);
    co_return envelope.version;
}

QCoro::Task<WireRule> APIClient::createRule(RuleAction action, RuleField field, RuleOp op, QString value,
                                            std::optional<Section> target, QString reason)
{
    const QJsonObject condition {
        {u"field"_s, rawValue(field)}, {u"op"_s, rawValue(op)}, {u"value"_s, QJsonArray {value}}};
    const QJsonObject match {{u"op"_s, rawValue(MatchOp::All)}, {u"conditions"_s, QJsonArray {condition}}};
    QJsonObject params;
    // Only a re-sorting rule says where items go; "note" when the caller named no section.
    if (action == RuleAction::Recategorize)
        params.insert(u"section"_s, rawValue(target.value_or(Section::Note)));
    const QJsonObject origin {
        {u"from"_s, rawValue(RuleOriginKind::Manual)}, {u"rejection_ids"_s, QJsonArray {}}, {u"count"_s, 0}};
    const QJsonObject rule {{u"action"_s, rawValue(action)},
                            {u"match"_s, match},
                            {u"params"_s, params},
                            {u"reason"_s, reason},
                            {u"origin"_s, origin}};
    const QJsonArray args {rule};
    const Envelope envelope = co_await sendForEnvelope(u"addRule"_s, args);
    co_return readResult<WireRule>(envelope.result);
}

QCoro::Task<> APIClient::updateSettings(bool hideDone)
{
    const QJsonArray args {QJsonObject {{u"hide_done"_s, hideDone}}};
    const Envelope envelope = co_await sendForEnvelope(u"updateSettings"_s, args);
    readResult<WireSettings>(envelope.result);
}

QCoro::Task<std::optional<Proposal>> APIClient::loadProposal()
{
    const QByteArray body = co_await post(u"loadProposal"_s, QJsonArray {});
    const QJsonDocument reply = QJsonDocument::fromJson(body);
    if (!reply.isObject() || !reply.object().contains(u"result"_s))
        throw APIError::decoding(u"loadProposal reply was not an object"_s);
    const QJsonValue result = reply.object().value(u"result"_s);
    if (result.isNull())
        co_return std::nullopt;
    const QJsonObject object = result.toObject();
    const QJsonValue deltas = object.value(u"deltas"_s);
    if (!result.isObject() || object.isEmpty() || !deltas.isArray())
        throw APIError::decoding(u"proposal had no deltas array"_s);

    Proposal proposal;
    const QJsonArray lines = deltas.toArray();
    proposal.deltas.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            proposal.deltas.append(ProposalDelta::decode(lines.at(i), i));
        } catch (const DecodingError &error) {
            throw APIError::decoding(u"delta "_s + QString::number(i) + u": "_s + error.description());
        }
    }
    if (const QJsonValue createdAt = object.value(u"created_at"_s); createdAt.isString()) {
        proposal.createdAtRaw = createdAt.toString();
        proposal.createdAt = WireDate::instant(*proposal.createdAtRaw);
    }
    if (const QJsonValue agent = object.value(u"agent"_s); agent.isString())
        proposal.agent = agent.toString();
    if (const QJsonValue summary = object.value(u"summary"_s); summary.isString())
        proposal.summary = summary.toString();
    co_return proposal;
}

} // namespace orvella
