#pragma once
// The one machine-readable result line every benchmark program prints after its usual table,
// read by scripts/bench.sh:
//
//   BENCH <name> <figure_ms> <floor_ms or -> <target or ->
//
// name: dotted, no spaces (grid.group_two_columns); figure and floor: milliseconds of wall
// time per iteration (manual time where the benchmark sets it), measured in the same run;
// target: as stated for the figure ("<=30", "<500"), or "-". A Figure names its benchmarks as
// "BM_X" (its one run, or one of its runs) or "BM_X/7" (the run with argument 7).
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
            m_ms[key(r.benchmark_name())] = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // "BM_X/7" names one argument; plain "BM_X" a run of the family.
    bool has(const char* benchmark) const { return find(benchmark) != m_ms.end(); }
    double ms(const char* benchmark) const { return find(benchmark)->second; }

private:
    // The name without run options: BM_X/7/iterations:5/manual_time -> BM_X/7
    static std::string key(const std::string& name) {
        std::string out;
        size_t start = 0;
        while (start <= name.size()) {
            size_t end = name.find('/', start);
            if (end == std::string::npos)
                end = name.size();
            const std::string part = name.substr(start, end - start);
            static const char* options[] = {"iterations:", "repeats:",    "min_time:",   "threads:",
                                            "real_time",   "manual_time", "process_time"};
            bool option = false;
            for (const char* o : options)
                option = option || part.rfind(o, 0) == 0;
            if (!option)
                out += (out.empty() ? "" : "/") + part;
            start = end + 1;
        }
        return out;
    }
    std::map<std::string, double>::const_iterator find(const std::string& benchmark) const {
        auto it = m_ms.find(benchmark);
        if (it != m_ms.end() || benchmark.find('/') != std::string::npos)
            return it;
        for (it = m_ms.begin(); it != m_ms.end(); ++it)
            if (it->first.rfind(benchmark + "/", 0) == 0)
                return it;
        return m_ms.end();
    }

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
