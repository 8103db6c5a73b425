#pragma once

#include "platform/linkopener.h"

#include <QList>

namespace orvella::testsupport {

// Stands in for the browser: remembers every link that got past the checks.
class RecordingLinkOpener final : public LinkOpener
{
public:
    QList<QUrl> launched;
    // As a desktop with no browser to hand a link to.
    bool refuses = false;

protected:
    bool launch(const QUrl &url, Failure failed) override
    {
        Q_UNUSED(failed);
        launched.append(url);
        return !refuses;
    }
};

} // namespace orvella::testsupport
