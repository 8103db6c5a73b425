#pragma once

#include <QObject>
#include <QUrl>

namespace orvella {

// Where links on the program's own scheme arrive, whichever launch brought
// them: the browser ends a sign-in by opening "orvella:…?code=…", and the
// sign-in screen listens here. Links on any other scheme are refused. A
// callback carries a one-time code, so nothing here writes a link anywhere.
class CallbackRouter : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView scheme {"orvella"};

    using QObject::QObject;

    // True when the link was on our scheme and was handed on.
    bool route(const QUrl &url);

Q_SIGNALS:
    void callbackReceived(const QUrl &url);
};

} // namespace orvella
