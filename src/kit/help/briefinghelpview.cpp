#include "kit/help/briefinghelpview.h"

#include "kit/help/helpcard.h"
#include "kit/help/helpdocument.h"
#include "kit/help/helpnoteview.h"
#include "model/briefinghelp.h"

namespace orvella {

BriefingHelpView::BriefingHelpView(bool showsSwipes, QWidget *parent)
    : HelpPage(parent)
{
    for (const BriefingHelp::Note &note : BriefingHelp::intro())
        addBlock(noteView(note));
    addDivider();
    addBlock(noteView(BriefingHelp::groupsHeading()));
    // One card per kind of finding, in the table's order; the kind itself is not shown.
    for (const BriefingHelp::Group &group : BriefingHelp::groups())
        addBlock(actionCard(new HelpNoteView(group.title, group.what), group.actions, showsSwipes));
    addDivider();
    if (showsSwipes)
        addBlock(noteView(BriefingHelp::swiping()));
    for (const BriefingHelp::Note &note : BriefingHelp::outro())
        addBlock(noteView(note));
}

} // namespace orvella
