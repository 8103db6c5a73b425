// A reply of the service as the client reads it before its record: the status
// that decides between body and error, the store endpoint's envelope, the
// version endpoint's reply and the records a store call reads from "result".
// The first byte picks the status; the rest is the body. Bad input may only
// ever end in the client's own APIError.

#include "api/apierror.h"
#include "api/replyenvelope.h"
#include "fuzzcheck.h"
#include "model/wiredocument.h"

#include <array>

using namespace orvella;

namespace {

constexpr std::array statuses {200, 201, 204, 299, 0, 100, 199, 300, 301, 304, 400, 401, 403, 404, 408, 409, 429,
                               500, 502, 503, 599, 999};

template<typename Read>
void readingEndsInAPIError(Read read, const char *promise)
{
    try {
        read();
    } catch (const APIError &error) {
        if (error.kind() != APIError::Kind::Decoding || error.errorDescription().isEmpty())
            fuzz::broken(promise);
    }
}

template<typename... Records>
void readResultAs(const QJsonValue &result)
{
    (readingEndsInAPIError([&] { (void)readEnvelopeResult<Records>(result); },
                           "a result that does not read is a decoding error with a text"),
     ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int status = statuses[data[0] % statuses.size()];
    const QByteArray body = fuzz::bytesOf(data + 1, size - 1);

    try {
        if (successBody(status, body) != body)
            fuzz::broken("a 2xx reply's body is handed on as it came");
        if (status < 200 || status > 299)
            fuzz::broken("only a 2xx reply has a body to read");
    } catch (const APIError &error) {
        if ((status == 401) != (error.kind() == APIError::Kind::Unauthorised))
            fuzz::broken("401, and only 401, reads as unauthorised");
        if (error.kind() == APIError::Kind::Server && (error.status() != status || error.errorDescription().isEmpty()))
            fuzz::broken("a refusal keeps its status and has a text");
    }

    readingEndsInAPIError([&] { (void)readVersionReply(body); },
                          "a version reply that does not read is a decoding error with a text");

    // The list's reply is read straight from the bytes; it must agree with
    // the envelope read through Qt's document, in what it reads and in how it
    // fails.
    std::optional<LoadEnvelope> load;
    QString loadFault;
    try {
        load = readLoadEnvelope(body);
    } catch (const APIError &error) {
        loadFault = error.errorDescription();
    }

    std::optional<ReplyEnvelope> envelope;
    try {
        envelope = readReplyEnvelope(body);
    } catch (const APIError &error) {
        if (error.kind() != APIError::Kind::Decoding || error.errorDescription().isEmpty())
            fuzz::broken("an envelope that does not read is a decoding error with a text");
        if (load || loadFault != error.errorDescription())
            fuzz::broken("the list's reply fails as its envelope fails");
        return 0;
    }
    if (envelope->result.isUndefined() || envelope->result.isNull())
        fuzz::broken("an envelope that reads has a result");
    try {
        const WireDocument document = readEnvelopeResult<WireDocument>(envelope->result);
        if (!load || !(load->document == document) || load->version != envelope->version)
            fuzz::broken("the list's reply reads as its envelope and result read");
    } catch (const APIError &error) {
        if (load || loadFault != error.errorDescription())
            fuzz::broken("the list's reply fails as its result fails");
    }
    readResultAs<WireItem, WireRule, WireSettings, QStringList>(envelope->result);
    return 0;
}
