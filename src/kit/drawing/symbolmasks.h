#pragma once

// The symbols the main window's first frame draws, at the pixel sizes it
// draws them, drawn from their SVGs at build time (symbolmaskmaker.cpp,
// listed in firstframesymbols.txt): the first frame then needs no SVG
// renderer, which loads only when some other symbol or size is drawn.

#include <span>
#include <string_view>

namespace orvella {

struct SymbolMask
{
    std::string_view symbol;
    int width;
    int height;
    // width × height coverage values, row by row: the drawing in black.
    const unsigned char *alpha;
};

std::span<const SymbolMask> prerenderedSymbolMasks();

} // namespace orvella
