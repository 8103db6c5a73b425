/*
 * Lays out a help document through a run of addBlock calls, whose order is the reading order. With
 * `showsSwipes` false the action rows lose their swipe captions and the note on swiping is left
 * out.
 */
#include "kit/help/updateshelpview.h"

#include "kit/help/helpcard.h"
#include "kit/help/helpdocument.h"
#include "kit/help/helpnoteview.h"
#include "model/updateshelp.h"

namespace orvella {

UpdatesHelpView::UpdatesHelpView(bool showsSwipes, QWidget *parent)
    : HelpPage(parent)
{
    for (const UpdatesHelp::Note &note : UpdatesHelp::intro())
        addBlock(noteView(note));
    addDivider();
    addBlock(noteView(UpdatesHelp::kindsHeading()));
    // The kinds are badges, never gestures.
    QList<HelpAction> kinds;
    for (const UpdatesHelp::Kind &kind : UpdatesHelp::kinds())
        kinds << HelpAction {kind.verb, kind.body, std::nullopt};
    addBlock(actionCard(nullptr, kinds, false));
    for (const UpdatesHelp::Note &note : UpdatesHelp::reading())
        addBlock(noteView(note));
    addDivider();
    // The anchor is on the heading rather than the card below it, so scrolling there keeps the
    // heading in view.
    addBlock(noteView(UpdatesHelp::actionsHeading()), actionsAnchor);
    addBlock(actionCard(nullptr, UpdatesHelp::actions(), showsSwipes));
    if (showsSwipes)
        addBlock(noteView(UpdatesHelp::swiping()));
    addDivider();
    for (const UpdatesHelp::Note &note : UpdatesHelp::outro())
        addBlock(noteView(note));
}

} // namespace orvella
