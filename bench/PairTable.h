// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

// After the run, prints every measurement beside its yardstick and its target as one Markdown
// table, the table of docs/PERFORMANCE.md. Each row takes the median of the repetitions when there
// are several, else the one figure.
class PairTable : public benchmark::ConsoleReporter
{
public:
    enum class Goal {
        FasterBy, // the yardstick takes at least `limit` times as long
        WithinTimes, // at most `limit` times the yardstick
        WithinMsOf, // at most `limit` ms more than the yardstick
        AtMostMs, // at most `limit` ms, no yardstick
        AtMostCounter, // the counter `counter` at most `limit`, no yardstick
    };
    struct Row
    {
        std::string caption;
        std::string ours;
        std::string yardstick; // empty without one
        Goal goal;
        double limit;
        std::string counter = {};
    };

    static void add(Row row);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Figure
    {
        double ms = 0;
        bool median = false;
        bool failed = false;
        benchmark::UserCounters counters;
    };
    const Figure *find(const std::string &name) const;

    std::vector<std::pair<std::string, Figure>> m_figures;
    bool m_cpuTime = std::getenv("QUORVEL_BENCH_CPU_TIME") != nullptr;
};
