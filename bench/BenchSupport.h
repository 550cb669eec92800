#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace erp::bench {

// Prints Google Benchmark's usual table and remembers each run's time per iteration, so the
// program can print ratios between runs measured in the same process.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double seconds(const std::string& name) const {
        // Run names carry their arguments ("BM_X/min_time:2.000"): match the function's name.
        for (const auto& [runName, value] : seconds_) {
            if (runName == name || runName.rfind(name + "/", 0) == 0)
                return value;
        }
        return 0;
    }

private:
    std::map<std::string, double> seconds_;
};

// The machine may be shared with other work: each benchmark runs several times, interleaved
// with the others, and the ratios compare the medians of those runs.
class MedianReporter : public RecordingReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (Run run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                run.run_type = Run::RT_Iteration; // what the ratios read
                run.run_name.repetitions += "_median";
            }
            shown.push_back(std::move(run));
        }
        RecordingReporter::ReportRuns(shown);
    }
};

inline void medianOfFive(benchmark::internal::Benchmark* run) {
    run->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
}

// benchmark::Initialize with the runs of all benchmarks interleaved at random; a flag given on
// the command line still wins.
inline void initializeInterleaved(int argc, char** argv) {
    static std::vector<char*> arguments;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.assign(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

inline void printRatio(const RecordingReporter& reporter, const char* label, const std::string& measured,
                       const std::string& baseline, double limit) {
    const double a = reporter.seconds(measured);
    const double b = reporter.seconds(baseline);
    if (a <= 0 || b <= 0) {
        std::printf("%s: not measured\n", label);
        return;
    }
    std::printf("%s: %.3f ms against %.3f ms = ratio %.2f (goal at most %.2f)%s\n", label, a * 1e3, b * 1e3, a / b,
                limit, a / b <= limit ? "" : "  ABOVE GOAL");
}

} // namespace erp::bench
