#pragma once

// How every screen names and marks sections and channels. Symbols are the
// names the icon table knows (kit/drawing/icons.h).

#include "model/wireenums.h"

#include <QString>

namespace orvella {

QString sectionLabel(Section section);
QString sectionPlural(Section section);
QString sectionSymbol(Section section);

QString channelLabel(Channel channel);
QString channelSymbol(Channel channel);

} // namespace orvella
