#include "model/wirecompat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace orvella::WireCompat {

std::optional<WireDocument> decodeDocument(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;

    QJsonObject object = json.object();
    try {
        return decodeRecord<WireDocument>(object);
    } catch (const DecodingError &) {
        // Fall through to the reading that fills in what older copies lack.
    }

    if (!object.contains(u"settings"_s))
        object.insert(u"settings"_s, QJsonObject {{u"hide_done"_s, false}});
    if (!object.contains(u"focus"_s))
        object.insert(u"focus"_s, QJsonArray());
    try {
        return decodeRecord<WireDocument>(object);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace orvella::WireCompat
