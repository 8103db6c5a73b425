#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvella {

// The one way the program opens a web link. Only http and https links with a
// host are ever handed on; anything else (file:, javascript:, custom schemes,
// relative or broken URLs) is refused, whatever shows it.
class LinkOpener
{
public:
    // Told, once and possibly a while later, that a link handed on opened
    // nothing: the desktop had no browser to give it to.
    using Failure = std::function<void()>;

    virtual ~LinkOpener() = default;

    static bool isOpenable(const QUrl &url);

    // False when the link was refused or could not be handed on at all. A
    // failure the desktop reports afterwards goes to `failed`, or, without
    // one, to the opener's own failure handler (see setFailureHandler).
    bool open(const QUrl &url, Failure failed = {});

    // Where failures go that the caller did not ask to hear about, so that a
    // click on a link that opens nothing is still answered.
    void setFailureHandler(std::function<void(const QUrl &)> handler) { m_unheard = std::move(handler); }

protected:
    // Receives only links that passed isOpenable; `failed` is never empty.
    virtual bool launch(const QUrl &url, Failure failed) = 0;

private:
    std::function<void(const QUrl &)> m_unheard;
};

// Opens links in the user's default browser: through the desktop portal's
// OpenURI where a portal runs (its answer says whether a browser took the
// link), else through the launcher program (xdg-open), whose exit status
// says so. Either way the answer comes later; a failure reaches `failed`.
class DesktopLinkOpener final : public LinkOpener
{
public:
    explicit DesktopLinkOpener(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString launcher = QStringLiteral("xdg-open"));
    ~DesktopLinkOpener() override;

protected:
    bool launch(const QUrl &url, Failure failed) override;

private:
    QDBusConnection m_bus;
    QString m_launcher;
    // Owns the launches still waiting for an answer.
    QObject m_launches;
};

} // namespace orvella
