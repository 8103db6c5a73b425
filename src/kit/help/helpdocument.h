#pragma once

// Builds the blocks help documents share from the help text records.

#include "model/helpnote.h"

#include <QList>

namespace orvella {

class HelpCard;
class HelpNoteView;

HelpNoteView *noteView(const HelpNote &note);

// A card of one optional note followed by one row per action. Swipe captions
// show only when `showsSwipes` is true.
HelpCard *actionCard(HelpNoteView *note, const QList<HelpAction> &actions, bool showsSwipes);

} // namespace orvella
