#pragma once

#include <QByteArray>
#include <QIODevice>

namespace orvella {

// A request body that can be read through once and is rewound only when
// allowed. Qt's network layer sends a request again by itself when the
// connection closes before any answer, rewinding the body to do so; with this
// body it cannot, and the request ends with QNetworkReply::ContentReSendError
// instead. Whether the service acted on the first copy is unknown, so it must
// not get a second.
class SingleUseBody : public QIODevice
{
    Q_OBJECT

public:
    explicit SingleUseBody(QByteArray bytes, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Rewinds only once allowed: a resend Qt decides on alone must fail.
    bool reset() override;

    // A redirect is the service's word that it did not act and where to send
    // the request instead: the body may then be read once more, once.
    void allowRewind() { m_rewindAllowed = true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
    qsizetype m_read = 0;
    bool m_rewindAllowed = false;
};

} // namespace orvella
