#pragma once

// How a reader hears a help page: by passages. Each stretch of the page
// with no control in it (a note, a card, a step) is one text, its pieces
// read in the order they are laid out: a heading with the paragraph under
// it, a button's title with what it does. A passage of a word or two (a
// step's number beside a note with a button, a lone heading) is read at the
// head of the next one. Controls are read by themselves, as the keyboard
// reaches them.

#include <QList>

class QWidget;

namespace orvella {

void readInPassages(const QList<QWidget *> &blocks);

} // namespace orvella
