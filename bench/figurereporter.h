#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvella::bench {

// Prints what the console reporter prints and keeps the median of every
// benchmark (by its registered name, in its own time unit) for the summary:
// the library's median of the repetitions, or of the runs it was shown.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that a log or a pipe gets plain lines.
    FigureReporter();

    void ReportRuns(const std::vector<Run> &runs) override;

    std::optional<double> median(const std::string &name) const;

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_runs;
};

} // namespace orvella::bench
