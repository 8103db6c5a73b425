#pragma once

// The help document of the briefing screen: what a briefing is, the four kinds
// of finding it sorts things into, and the buttons each kind earns.

#include "kit/help/helppage.h"

namespace orvella {

class BriefingHelpView : public HelpPage
{
    Q_OBJECT

public:
    // `showsSwipes`: whether the document also explains swipe gestures (the
    // content is shared with a touch client); this program passes false.
    explicit BriefingHelpView(bool showsSwipes, QWidget *parent = nullptr);
};

} // namespace orvella
