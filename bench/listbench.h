#pragma once

#include "model/wiredocument.h"

namespace orvella::bench {

#include <memory>

struct ListBench;
struct ListBenchDeleter
{
    void operator()(ListBench *bench) const;
};
// The list column the benchmarks share, made when the first of them runs;
// it must go before the application does.
using ListBenchSlot = std::unique_ptr<ListBench, ListBenchDeleter>;

// The item list over a generated list: a keystroke in the search field, and
// a change of one item, each until the list has repainted.
void registerListBenchmarks(const WireDocument &document, ListBenchSlot &slot);

} // namespace orvella::bench
