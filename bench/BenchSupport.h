#pragma once

#include <benchmark/benchmark.h>

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QString>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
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

// Opens `connection` on the database in `folder` as the owner's local tools do: the demo
// login, the role enabled, no password.
inline void openAsOwner(dataset::Connection& connection, const QString& folder) {
    connection.settings().database = QStringLiteral("sqlite:") + folder;
    connection.settings().userName = erpdb::kDemoUser;
    connection.settings().engineOptions.insert(QLatin1String(sqlite::SqliteEngine::kTrustedLocalOption),
                                               true);
    connection.open();
}

// Creates a generated database in `folder`: `occurrences` occurrences, the first pending in
// company 1 (invoice 1 against order 2026/1), whose invoices carry `itemsPerInvoice` items.
inline void createGenerated(const QString& folder, int occurrences, int itemsPerInvoice) {
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Generated;
    options.occurrences = occurrences;
    options.itemsPerInvoice = itemsPerInvoice;
    erpdb::createDatabase(folder, options);
}

// openAsOwner, then `company` made the connection's current company.
inline void openAsOwnerInCompany(dataset::Connection& connection, const QString& folder, int company) {
    openAsOwner(connection, folder);
    dataset::Query set(connection);
    set.setSql(QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(%1); END;").arg(company));
    set.execSQL();
}

inline void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The baseline of the benchmarks: steps a prepared statement to its end reading every value
// (text as text: its bytes, not just its length), and gives the number of rows.
inline int readEveryRow(sqlite3_stmt* stmt) {
    int rows = 0;
    size_t bytes = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(stmt, column) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, column));
                bytes += size_t(sqlite3_column_bytes(stmt, column));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, column));
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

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
    std::printf("%s: %.3f ms against %.3f ms = ratio %.2f (goal at most %.2f)%s\n", label, a * 1e3, b * 1e3,
                a / b, limit, a / b <= limit ? "" : "  ABOVE GOAL");
}

} // namespace erp::bench
