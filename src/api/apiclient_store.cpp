// The store endpoint: one remote-procedure call per edit of the list, the
// version check, and the proposal resolution that travels the same way.

#include "api/apiclient.h"
#include "api/failurelog.h"
#include "api/proposalreply.h"
#include "model/wiredate.h"
#include "model/wirejson.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Turns edits and reads of the list into POSTs of a method name and positional arguments to one
// path, and decodes the replies. Callers build the arguments, post() serialises and sends them,
// and sendForEnvelope() also splits the reply into a result and a version. Calls such as setDone
// decode the returned record even though they hand back only the version, while deleteItem and
// restore accept a body that does not read. The version check stands apart, as a GET on its own
// path.
const QString storePath = u"api/store"_s;
const QString versionPath = u"api/store/version"_s;

// Arguments are positional, so their order in the array matters: deleteRule with id "r1" becomes
// {"method": "deleteRule", "args": ["r1"]}.
QByteArray callBody(const QString &method, const QJsonArray &args)
{
    const QJsonObject call {{u"method"_s, method}, {u"args"_s, args}};
    return wirejson::write(call);
}

QStringList decodeTextList(const QJsonValue &value)
{
    return WireCodec<QStringList>::decode(value);
}

// Keeps the order and any duplicates; an empty list gives an empty array, not a missing value.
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
    // Only the length is tested, so text made of spaces counts as text and is sent.
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

// Gives an explicit JSON null, so that the key stays in the object instead of vanishing from it.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonArray linkObjects(const QList<ItemLink> &links)
{
    QJsonArray array;
    for (const ItemLink &link : links)
        array.append(QJsonObject {{u"label"_s, link.label}, {u"url"_s, link.address}});
    return array;
}

} // namespace

// The decoded wire document is used twice: once to build the Document, once encoded again as
// record bytes, which are therefore not the reply's own bytes. A reply without a version yields 0,
// which the caller cannot tell from a version of 0 that was sent.
APIClient::LoadResult APIClient::readLoad(const QByteArray &body)
{
    const LoadEnvelope reply = readLoadEnvelope(body);
    return LoadResult {Document::fromWire(reply.document), encodeRecordBytes(reply.document),
                       reply.version.value_or(0)};
}

APIClient::Envelope APIClient::readEnvelope(const QByteArray &body)
{
    return readReplyEnvelope(body);
}

// Parameters are taken by value because a coroutine may outlive its caller's temporaries; a
// reference could dangle after the first suspension.
QCoro::Task<QByteArray> APIClient::post(QString method, QJsonArray args, qint64 replyLimit)
{
    // Written before the token check runs, but sent only once it has passed.
    co_return co_await sendAuthorised(QByteArray("POST"), storePath, callBody(method, args), replyLimit);
}

// Hands back the body undecoded. The rule calls drop it, while deleteItem and restore try to read
// a version from it; exceptions from post() still pass through.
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
    co_return readVersionReply(body);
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
    // Kept outside the try block: a failed send must reach the caller, and only a body that does
    // not read is forgiven.
    const QByteArray body = co_await sendIgnoringResult(u"softDelete"_s, args);
    // The delete stands whatever the body says; only its version is of use.
    try {
        // An empty result therefore has two causes, a reply without a version and a reply that did
        // not read; in both the item is deleted.
        co_return readEnvelope(body).version;
    } catch (const std::exception &error) {
        qCWarning(lcApi).noquote() << "a delete's reply did not read:" << loggedReason(error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<qint64>> APIClient::restore(QString id)
{
    // The record kind goes first, then the id, as in deleteItem: id "a1" gives ["item", "a1"].
    const QJsonArray args {u"item"_s, id};
    const QByteArray body = co_await sendIgnoringResult(u"restore"_s, args);
    // The restore stands whatever the body says; only its version is of use.
    try {
        co_return readEnvelope(body).version;
    } catch (const std::exception &error) {
        qCWarning(lcApi).noquote() << "a restore's reply did not read:" << loggedReason(error);
        co_return std::nullopt;
    }
}

QCoro::Task<QStringList> APIClient::setFocus(QStringList terms)
{
    QJsonArray args;
    // append() nests the list as a single argument: the terms "x" and "y" give [["x", "y"]], not
    // ["x", "y"].
    args.append(QJsonArray::fromStringList(terms));
    co_return co_await send<QStringList>(u"setFocus"_s, args, decodeTextList);
}

QCoro::Task<> APIClient::resolveProposal(QString createdAt, QList<int> accepted, QList<int> rejected,
                                         QMap<QString, QString> titleEdits)
{
    // The two position lists are sent even when empty, but "title_edits" only when there is an
    // edit. With accepted 0 and 2, rejected 1 and no edits, the object holds "created_at", [0, 2]
    // and [1]. The reply body is not looked at.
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
    // The whole document comes back here, so this call passes its own reply limit instead of the
    // default.
    const QByteArray body = co_await post(u"load"_s, args, loadReplyLimit);
    co_return readLoad(body);
}

QCoro::Task<std::optional<qint64>> APIClient::setDone(QString id, bool done)
{
    const QJsonArray args {id, done};
    const Envelope envelope = co_await sendForEnvelope(u"setItemStatus"_s, args);
    // Decoded for the check alone, and the item is dropped. A failure here comes after the service
    // has answered, so the edit may already stand.
    readEnvelopeResult<WireItem>(envelope.result);
    co_return envelope.version;
}

QCoro::Task<std::optional<qint64>> APIClient::setFlagged(QString id, bool flagged)
{
    // Names only the one field to change, through the same method that update() uses for a whole
    // edit.
    const QJsonArray args {id, QJsonObject {{u"flagged"_s, flagged}}};
    const Envelope envelope = co_await sendForEnvelope(u"updateItem"_s, args);
    readEnvelopeResult<WireItem>(envelope.result);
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
    // Optional fields are left out when they have no value, unlike in update(), which sends null
    // for them. The channel is fixed to Self.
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
    co_return AddedItem {readEnvelopeResult<WireItem>(envelope.result).id, envelope.version};
}

QCoro::Task<std::optional<qint64>> APIClient::update(QString id, QString title, std::optional<QString> note,
                                                     std::optional<QString> source, std::optional<QDate> due,
                                                     Priority priority, QList<ItemLink> links)
{
    // Every field listed is sent on every call, so a caller must pass the current values of those
    // it does not mean to change. An empty note goes out as "note": null and no links as an empty
    // array, which tells a cleared field from one not mentioned. The section is not among them.
    const QJsonObject fields {
        {u"title"_s, title},
        {u"note"_s, orNull(nonEmpty(note))},
        {u"source"_s, orNull(nonEmpty(source))},
        {u"due"_s, due ? QJsonValue(WireDate::formatDay(*due)) : QJsonValue(QJsonValue::Null)},
        {u"priority"_s, rawValue(priority)},
        {u"links"_s, linkObjects(links)}};
    const QJsonArray args {id, fields};
    const Envelope envelope = co_await sendForEnvelope(u"updateItem"_s, args);
    readEnvelopeResult<WireItem>(envelope.result);
    co_return envelope.version;
}

QCoro::Task<WireRule> APIClient::createRule(RuleAction action, RuleField field, RuleOp op, QString value,
                                            std::optional<Section> target, QString reason)
{
    // A rule made here has exactly one condition, yet the value is wrapped in an array and the
    // condition in a list under All, so value "x" is sent as ["x"].
    const QJsonObject condition {
        {u"field"_s, rawValue(field)}, {u"op"_s, rawValue(op)}, {u"value"_s, QJsonArray {value}}};
    const QJsonObject match {{u"op"_s, rawValue(MatchOp::All)}, {u"conditions"_s, QJsonArray {condition}}};
    // Stays an empty object for other actions, and is still sent; a target passed with those is
    // ignored.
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
    // Returns the rule as decoded from the reply, not the one built above; the envelope's version
    // is dropped.
    co_return readEnvelopeResult<WireRule>(envelope.result);
}

QCoro::Task<> APIClient::updateSettings(bool hideDone)
{
    const QJsonArray args {QJsonObject {{u"hide_done"_s, hideDone}}};
    const Envelope envelope = co_await sendForEnvelope(u"updateSettings"_s, args);
    // Checks that the reply holds settings, then drops both them and the version.
    readEnvelopeResult<WireSettings>(envelope.result);
}

QCoro::Task<std::optional<Proposal>> APIClient::loadProposal()
{
    const QByteArray body = co_await post(u"loadProposal"_s, QJsonArray {});
    // This reply goes to its own reader as a raw body, without passing through readEnvelope().
    co_return readProposalReply(body);
}

} // namespace orvella
