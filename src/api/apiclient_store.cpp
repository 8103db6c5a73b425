// The store endpoint: one remote-procedure call per edit of the list, the
// version check, and the proposal resolution that travels the same way.

#include "api/apiclient.h"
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
    return QJsonDocument(call).toJson(QJsonDocument::Compact);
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

QCoro::Task<> APIClient::deleteItem(QString id)
{
    const QJsonArray args {u"item"_s, id};
    co_await sendIgnoringResult(u"softDelete"_s, args);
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

} // namespace orvella
