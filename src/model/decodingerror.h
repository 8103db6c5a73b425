#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace orvella {

// A JSON value that does not read as the record or value expected.
// The kind tells a value of the wrong JSON type from a value of the
// right type whose content is not acceptable.
class DecodingError : public std::exception
{
public:
    enum class Kind {
        TypeMismatch,
        DataCorrupted,
        KeyNotFound,
        ValueNotFound,
    };

    DecodingError(Kind kind, QString description);

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // The same error, told from one level further out ("WireItem.priority: ...").
    DecodingError within(const QString &context) const;

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_utf8;
};

} // namespace orvella
