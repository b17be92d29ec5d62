#pragma once
// The one machine-readable result line every benchmark program prints after its usual table,
// read by scripts/bench.sh:
//
//   BENCH <name> <figure_ms> <floor_ms or -> <target or ->
//
// name: dotted, no spaces (grid.group_two_columns); figure and floor: milliseconds of wall
// time per iteration, measured in the same run; target: as the issue states it ("<=30",
// "<500", ">=250pages/s"), or "-".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchline {

struct Figure {
    const char* name;      // the line's name
    const char* benchmark; // the benchmark giving the figure (name up to the first '/')
    const char* floor;     // the benchmark giving its floor, or nullptr
    const char* target;    // or nullptr
};

// Prints the usual console table and keeps each benchmark's wall time per iteration.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            double ms = r.GetAdjustedRealTime();
            switch (r.time_unit) {
            case benchmark::kNanosecond:
                ms /= 1e6;
                break;
            case benchmark::kMicrosecond:
                ms /= 1e3;
                break;
            case benchmark::kMillisecond:
                break;
            case benchmark::kSecond:
                ms *= 1e3;
                break;
            }
            std::string name = r.benchmark_name();
            m_ms[name.substr(0, name.find('/'))] = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool has(const char* benchmark) const { return m_ms.count(benchmark) > 0; }
    double ms(const char* benchmark) const { return m_ms.at(benchmark); }

private:
    std::map<std::string, double> m_ms;
};

inline void printLine(const char* name, double figureMs, double floorMs, const char* target) {
    char floor[32] = "-";
    if (floorMs >= 0)
        std::snprintf(floor, sizeof floor, "%.3f", floorMs);
    std::printf("BENCH %s %.3f %s %s\n", name, figureMs, floor, target ? target : "-");
}

inline void print(const Collector& c, const std::vector<Figure>& figures) {
    for (const Figure& f : figures) {
        if (!c.has(f.benchmark))
            continue; // filtered out or failed
        printLine(f.name, c.ms(f.benchmark), f.floor && c.has(f.floor) ? c.ms(f.floor) : -1.0,
                  f.target);
    }
    std::fflush(stdout);
}

// Runs the benchmarks selected on the command line, then prints the BENCH lines.
inline void run(int& argc, char** argv, const std::vector<Figure>& figures) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    print(collector, figures);
}

} // namespace benchline
