#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <map>
#include <string>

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
