#pragma once

#include <QUrl>

namespace orvella {

// The one way the program opens a web link. Only http and https links with a
// host are ever handed on; anything else (file:, javascript:, custom schemes,
// relative or broken URLs) is refused, whatever shows it.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;

    static bool isOpenable(const QUrl &url);

    // True when the link was handed to the browser.
    bool open(const QUrl &url);

protected:
    // Receives only links that passed isOpenable.
    virtual bool launch(const QUrl &url) = 0;
};

// Opens links in the user's default browser.
class DesktopLinkOpener final : public LinkOpener
{
protected:
    bool launch(const QUrl &url) override;
};

} // namespace orvella
