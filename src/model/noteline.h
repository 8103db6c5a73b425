#pragma once

#include <QString>

namespace orvella {

// The display form of a note: every web link written as [label](address)
// whose address is http or https shows as its label alone; everything else,
// line breaks included, stays as written.
QString noteLine(const QString &text);

} // namespace orvella
