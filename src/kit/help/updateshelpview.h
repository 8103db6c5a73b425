#pragma once

// The help document of the Updates screen: what an update is, the kinds of
// line, how to read one, what each button does and why saying no counts.

#include "kit/help/helppage.h"

namespace orvella {

class UpdatesHelpView : public HelpPage
{
    Q_OBJECT

public:
    // The anchor of "What you can do", for `scrollTo`.
    static inline const QString actionsAnchor = QStringLiteral("actions");

    // `showsSwipes`: whether the document also explains swipe gestures (the
    // content is shared with a touch client); this program passes false.
    explicit UpdatesHelpView(bool showsSwipes, QWidget *parent = nullptr);
};

} // namespace orvella
