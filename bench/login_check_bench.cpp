// What checking passwords adds to opening the demo database: a login with the demo user's
// password, and that login followed by enabling the role with its password (a second check),
// each against the same open by the owner's tools, which check no password.
#include "BenchSupport.h"

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/Security.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace erp;

namespace {

const QString kPassword = QStringLiteral("senha-do-comprador");
const QString kRolePassword = QStringLiteral("PAPELDEMEDICAO1234567890ABCD");
QString g_folder;

void BM_OpenAsOwner(benchmark::State& state) {
    for (auto _ : state) {
        dataset::Connection connection;
        erp::bench::openAsOwner(connection, g_folder);
    }
}

void BM_OpenWithPassword(benchmark::State& state) {
    for (auto _ : state) {
        dataset::Connection connection;
        connection.settings().database = QStringLiteral("sqlite:") + g_folder;
        connection.settings().userName = erpdb::kDemoUser;
        connection.settings().password = kPassword;
        connection.open();
        if (state.range(0)) {
            dataset::Query role(connection);
            role.setSql(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") + kRolePassword);
            role.execSQL();
        }
    }
}

// Also keeps each run's processor time: on a shared machine the wall clock counts the waits
// for a core, and a password check is all computation.
class CpuRecordingReporter : public erp::bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0)
                cpuSeconds_[run.run_name.function_name +
                            (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.cpu_accumulated_time / double(run.iterations);
        }
        MedianReporter::ReportRuns(runs);
    }
    double cpuSeconds(const std::string& name) const {
        const auto found = cpuSeconds_.find(name);
        return found == cpuSeconds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> cpuSeconds_;
};

// The ratio of a login to the owner's open, and what one password check adds to it.
void printCheckCost(const CpuRecordingReporter& reporter, const char* label, const std::string& function,
                    const std::string& args, int checks) {
    constexpr double kGoalMs = 50; // a login may cost a few tens of milliseconds, no more
    const double wall = reporter.seconds(function + "/" + args);
    const double owner = reporter.seconds("BM_OpenAsOwner");
    const double cpu = reporter.cpuSeconds(function + "/" + args);
    const double ownerCpu = reporter.cpuSeconds("BM_OpenAsOwner");
    if (wall <= 0 || owner <= 0 || cpu <= 0 || ownerCpu <= 0) {
        erp::bench::printResultLine(label, 0, kGoalMs, "ms cpu", 1.0);
        std::printf("%s: not measured\n", label);
        return;
    }
    const double checkCpuMs = (cpu - ownerCpu) * 1e3 / checks;
    erp::bench::printResultLine((std::string(label) + ": one password check against its budget").c_str(),
                                checkCpuMs, kGoalMs, "ms cpu", 1.0);
    std::printf("%s: %.1f ms against %.1f ms for the owner's open = ratio %.1f; one password check: %.1f ms "
                "of processor time (goal at most %.0f ms)%s\n",
                label, wall * 1e3, owner * 1e3, wall / owner, checkCpuMs, kGoalMs,
                checkCpuMs <= kGoalMs ? "" : "  ABOVE GOAL");
}

} // namespace

BENCHMARK(BM_OpenAsOwner)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenWithPassword)->Arg(0)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenWithPassword)->Arg(1)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir dir;
    g_folder = dir.filePath("erp");
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Demo;
    erpdb::createDatabase(g_folder, options);
    erpdb::setUserPassword(g_folder, erpdb::kDemoUser, kPassword);
    erpdb::setRolePassword(g_folder, kRolePassword);

    erp::bench::initializeInterleaved(argc, argv);
    CpuRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printCheckCost(reporter, "Login with a password", "BM_OpenWithPassword", "0", 1);
    printCheckCost(reporter, "Login with a password and SET ROLE", "BM_OpenWithPassword", "1", 2);
    benchmark::Shutdown();
    return 0;
}
