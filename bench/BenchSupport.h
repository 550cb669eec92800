#pragma once

#include <benchmark/benchmark.h>

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"
#include "report/Layout.h"
#include "report/TextMetrics.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace erp::bench {

// Prints Google Benchmark's usual table and remembers each run's processor time per iteration,
// so the program can print ratios between runs measured in the same process. Processor time,
// not the clock: on a shared machine the clock also counts the waits for a core.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.cpu_accumulated_time / double(run.iterations);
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

// One result as scripts/bench.sh reads it: a tab-separated line that starts with "@result".
inline void printResultLine(const char* label, double measured, double baseline, const char* unit,
                            double goal) {
    const double ratio = measured > 0 && baseline > 0 ? measured / baseline : 0;
    std::printf("@result\t%s\t%.3f\t%.3f\t%s\t%.3f\t%.2f\n", label, measured, baseline, unit, ratio, goal);
}

// A measured figure against its baseline, for people (with ABOVE GOAL when the ratio is above
// `limit`) and for scripts/bench.sh.
inline void printComparison(const char* label, double measured, double baseline, const char* unit,
                            double limit) {
    printResultLine(label, measured, baseline, unit, limit);
    if (measured <= 0 || baseline <= 0) {
        std::printf("%s: not measured\n", label);
        return;
    }
    const double ratio = measured / baseline;
    std::printf("%s: %.3f %s against %.3f %s = ratio %.2f (goal at most %.2f)%s\n", label, measured, unit,
                baseline, unit, ratio, limit, ratio <= limit ? "" : "  ABOVE GOAL");
}

inline void printRatio(const RecordingReporter& reporter, const char* label, const std::string& measured,
                       const std::string& baseline, double limit) {
    printComparison(label, reporter.seconds(measured) * 1e3, reporter.seconds(baseline) * 1e3, "ms", limit);
}

// What a report costs at the least: every element of a laid-out document drawn straight with
// QPainter into a QPdfWriter, at the same positions; the size of the PDF.
inline qsizetype drawBare(const report::Document& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF());
    writer.setResolution(1200);
    QPainter painter(&writer);
    const double perMm = 1200 / 25.4;
    for (int page = 1; page <= document.pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        for (const report::Placed& item : document.items) {
            if (item.page != page)
                continue;
            const QRectF box(item.box.left() * perMm, item.box.top() * perMm, item.box.width() * perMm,
                             item.box.height() * perMm);
            if (item.kind == report::ElementKind::Label) {
                if (item.background)
                    painter.fillRect(box, *item.background);
                painter.setFont(report::qtFont(item.font));
                painter.drawText(box, int(item.alignment | Qt::AlignTop), item.text);
            } else if (item.kind == report::ElementKind::Line) {
                painter.setPen(QPen(Qt::black, item.penPoints * 1200 / 72));
                painter.drawLine(box.topLeft(), box.topRight());
            } else if (item.kind == report::ElementKind::Rectangle) {
                if (item.fill)
                    painter.fillRect(box, *item.fill);
                if (item.penPoints > 0) {
                    painter.setPen(QPen(Qt::black, item.penPoints * 1200 / 72));
                    painter.drawRect(box);
                }
            } else if (item.kind == report::ElementKind::Image) {
                painter.drawImage(box, item.picture);
            }
        }
    }
    painter.end();
    return bytes.size();
}

} // namespace erp::bench
