// SPDX-License-Identifier: LicenseRef-Proprietary
#include "PairTable.h"

#include <cstdio>

namespace {

// Built at the first call and shared by the whole process, so rows can be added before any
// reporter object exists.
std::vector<PairTable::Row> &rows()
{
    static std::vector<PairTable::Row> all;
    return all;
}

// Fewer decimals as the value grows: 0.05 gives "0.0500 ms", 2.5 gives "2.500 ms" and 120 gives
// "120.0 ms".
std::string milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, ms < 0.1 ? "%.4f ms" : ms < 10 ? "%.3f ms" : "%.1f ms", ms);
    return text;
}

// The format must take exactly one double. Text beyond 31 characters is cut.
std::string number(const char *format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

void PairTable::add(Row row)
{
    rows().push_back(std::move(row));
}

void PairTable::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Of the aggregates only the median is kept; mean, deviation and the like would otherwise
        // overwrite the figure.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        Figure figure;
        // The adjusted time is in the benchmark's own unit. Dividing by the multiplier gives
        // seconds and 1e3 turns them into ms: 250 us is 250 / 1e6 * 1e3 = 0.25 ms.
        figure.ms = (m_cpuTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime())
            / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        figure.median = median;
        figure.failed = run.error_occurred;
        figure.counters = run.counters;
        // The run name has no aggregate suffix, so a median lands on the entry of its own
        // repetitions.
        const std::string name = run.run_name.str();
        bool replaced = false;
        for (auto &[known, kept] : m_figures) {
            // The median stands for the repetitions; without one, the last repetition.
            if (known == name && (median || !kept.median)) {
                kept = figure;
                replaced = true;
            } else if (known == name) {
                // A single run arriving after the median is dropped, but still counts as handled
                // so that no second entry is appended.
                replaced = true;
            }
        }
        if (!replaced)
            m_figures.emplace_back(name, figure);
    }
    ConsoleReporter::ReportRuns(runs);
}

// A failed benchmark looks the same as one that never ran. The pointer leads into m_figures and
// holds only until another figure is appended.
const PairTable::Figure *PairTable::find(const std::string &name) const
{
    for (const auto &[known, figure] : m_figures) {
        if (known == name && !figure.failed)
            return &figure;
    }
    return nullptr;
}

void PairTable::Finalize()
{
    ConsoleReporter::Finalize();
    std::FILE *out = stdout;
    if (m_cpuTime)
        std::fprintf(out, "\nCPU times (QUORVEL_BENCH_CPU_TIME is set):\n");
    std::fprintf(out,
                 "\n| Measurement | Quorvel | Yardstick | Ratio | Target |\n"
                 "|---|---|---|---|---|\n");
    for (const Row &row : rows()) {
        const Figure *ours = find(row.ours);
        const Figure *yardstick = row.yardstick.empty() ? nullptr : find(row.yardstick);
        if (!ours || (!row.yardstick.empty() && !yardstick))
            continue; // filtered out or skipped (the real catalogue absent)
        std::string measured = milliseconds(ours->ms);
        if (auto count = ours->counters.find("rows"); count != ours->counters.end())
            measured += number(" (%.0f rows)", count->second.value);
        std::string against = yardstick ? milliseconds(yardstick->ms) : std::string();
        std::string ratio;
        std::string target;
        bool met = false;
        // The first three goals read the yardstick without a check, so their rows must name one.
        switch (row.goal) {
        case Goal::FasterBy:
            // With 8 ms against 2 ms this prints "4.0 x faster" and meets a limit of 4. The
            // verdict uses the unrounded times, so 3.96 also prints as 4.0 but is not met.
            ratio = number("%.1f x faster", yardstick->ms / ours->ms);
            target = number("at least %.0f x faster", row.limit);
            met = yardstick->ms >= row.limit * ours->ms;
            break;
        case Goal::WithinTimes:
            ratio = number("%.2f x", ours->ms / yardstick->ms);
            target = number("at most %.1f x", row.limit);
            met = ours->ms <= row.limit * yardstick->ms;
            break;
        case Goal::WithinMsOf:
            // 180 ms against 140 ms prints "+40.0 ms" and meets a limit of 50.
            ratio = number("+%.1f ms", ours->ms - yardstick->ms);
            target = number("at most +%.0f ms", row.limit);
            met = ours->ms - yardstick->ms <= row.limit;
            break;
        case Goal::AtMostMs:
            target = number("at most %g ms", row.limit);
            met = ours->ms <= row.limit;
            break;
        case Goal::AtMostCounter: {
            // A row whose counter was not reported is left out: the continue below belongs to the
            // loop over the rows. Otherwise the counter's value replaces the time in the table.
            const auto value = ours->counters.find(row.counter);
            if (value == ours->counters.end())
                continue;
            measured = number("%.0f ", value->second.value) + row.counter;
            target = number("at most %.0f", row.limit);
            met = value->second.value <= row.limit;
            break;
        }
        }
        std::fprintf(out, "| %s | %s | %s | %s | %s: %s |\n", row.caption.c_str(), measured.c_str(),
                     against.c_str(), ratio.c_str(), target.c_str(), met ? "met" : "not met");
    }
    std::fflush(out);
}
