#pragma once

#include <QString>

class QComboBox;

namespace orvella {

// Names a drop-down for assistive technology by what it chooses ("Sort"),
// with the choice it shows as its value. Qt's own reading of a drop-down on
// this desktop gives its current text as its name and drops the name set.
void nameChoiceBox(QComboBox *box, const QString &name);

} // namespace orvella
