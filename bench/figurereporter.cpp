/*
 * Prints runs as the console reporter does and stores their times by name, so that median can
 * answer once the benchmarks have run; a name it has not seen gives no value.
 */
#include "figurereporter.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace orvella::bench {

FigureReporter::FigureReporter()
    : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
{
}

void FigureReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    // Keyed by the function name alone, since the full run name adds parts such as a real_time
    // suffix that callers do not pass.
    for (const Run &run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        else if (run.run_type == Run::RT_Iteration)
            m_runs[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
}

std::optional<double> FigureReporter::median(const std::string &name) const
{
    if (const auto found = m_medians.find(name); found != m_medians.end())
        return found->second;
    // A single repetition reports no aggregates: its own runs are all there is.
    const auto runs = m_runs.find(name);
    if (runs == m_runs.end() || runs->second.empty())
        return std::nullopt;
    // Sorts a copy, as this method is const. Times 3, 5, 8 and 10 give 6.5.
    std::vector<double> times = runs->second;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

} // namespace orvella::bench
