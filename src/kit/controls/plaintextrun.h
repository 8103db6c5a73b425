#pragma once

#include <algorithm>

namespace orvella {

// The run of like-formatted text around `offset` in a plain text of `count`
// characters: the whole text, as nothing in it is formatted apart. A screen
// reader on this desktop speaks a line run by run, up to the end of the last
// run it is given; an empty run at each offset (Qt's answer for its line
// fields) has it drop the line's last letter. An offset outside the text
// has an empty run where the text ends or begins.
inline void plainTextRun(int offset, int count, int *start, int *end)
{
    if (offset < 0 || offset >= count) {
        *start = *end = std::clamp(offset, 0, std::max(count, 0));
        return;
    }
    *start = 0;
    *end = count;
}

} // namespace orvella
