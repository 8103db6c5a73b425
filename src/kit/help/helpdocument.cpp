/*
 * Turns help text records into widgets. Both functions return them without a parent, so the caller
 * must put them in a layout or page that adopts them.
 */
#include "kit/help/helpdocument.h"

#include "kit/help/helpactionrow.h"
#include "kit/help/helpcard.h"
#include "kit/help/helpnoteview.h"

namespace orvella {

HelpNoteView *noteView(const HelpNote &note)
{
    return new HelpNoteView(note.title, note.body);
}

HelpCard *actionCard(HelpNoteView *note, const QList<HelpAction> &actions, bool showsSwipes)
{
    QList<QWidget *> content;
    if (note)
        content << note;
    for (const HelpAction &action : actions)
        content << new HelpActionRow(action.label, action.does, showsSwipes ? action.swipe : std::nullopt);
    return new HelpCard(content);
}

} // namespace orvella
