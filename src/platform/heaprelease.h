#pragma once

namespace orvella {

// Hands the pages of freed heap memory back to the system. The C library
// keeps what a burst of work freed for its next allocations: the start,
// which reads and decodes the whole list, frees several times the list's
// size that a program sitting in the background for hours never needs
// again. Costs a few milliseconds; does nothing where the C library has no
// such call.
void releaseFreedHeap();

} // namespace orvella
