#pragma once

namespace orvella {

// Hands the pages of freed heap memory back to the system. The C library
// keeps what a burst of work freed for its next allocations: the start,
// which reads and decodes the whole list, frees several times the list's
// size that a program sitting in the background for hours never needs
// again. One system call per free stretch of the heap, during which every
// allocation waits: tens to hundreds of milliseconds after the start, so it
// belongs where nobody waits on the program. Does nothing where the C
// library has no such call.
void releaseFreedHeap();

} // namespace orvella
