// Resolving from other processes: two users at once, and a user whose process is killed at a
// random moment of the run. The stored data must hold exactly one resolution, or none, and
// never anything in between.
#include "tests/support/db/DatabaseDump.h"
#include "tests/support/db/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <random>
#include <sqlite3.h>

using erp::test::TestDatabase;

namespace {

// Occurrence 1 with four items: a partial delivery to accept, a quantity to correct on the
// order, a physical divergence released for adjustments, and the order's payment terms to
// bring to the invoice's (the order has no installments yet, so they surely change).
const char* const kTypes = "6,3,12,5";

class ConcurrentResolve : public ::testing::Test {
protected:
    TestDatabase original;
    std::vector<std::unique_ptr<QTemporaryDir>> copies;

    void SetUp() override {
        original.exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1");
        int key = 9001;
        original.exec("DELETE FROM VELDO_MAT.ORDEM_COMPRA_PARCELA WHERE ANO_ORDEM_COMPRA = 2026 AND "
                      "NUMERO_ORDEM_COMPRA = 101");
        for (const char* kind : {"NO", "NO", "NF", "NO"})
            original.exec(
                QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                               " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA,"
                               " SITUACAO) VALUES (%1, 1, 1, '%2', 'P')")
                    .arg(key++)
                    .arg(QLatin1String(kind)));
    }

    // A fresh copy of the prepared database, private as the original.
    QString copy() {
        copies.push_back(std::make_unique<QTemporaryDir>());
        const QString folder = copies.back()->path();
        const QDir from(original.folder());
        for (const QString& file : from.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(from.filePath(file), folder + QLatin1Char('/') + file))
                << file.toStdString();
        return folder;
    }

    // The stored data with the moments written today (closing and approval dates, history)
    // made alike, so that two resolutions compare equal. The items' archived reports are left
    // out: each is stored after the resolution's commit, in a statement of its own, and a PDF
    // carries the moment it was made.
    static QStringList normalised(const QString& folder) {
        static const QRegularExpression now(QDate::currentDate().toString("yyyy-MM-dd") +
                                            R"( \d\d:\d\d:\d\d)");
        static const QString items = QStringLiteral("VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM|");
        const int report = reportColumn(folder);
        QStringList lines = erp::test::dumpDatabase(folder);
        for (QString& line : lines) {
            line.replace(now, QStringLiteral("<agora>"));
            if (line.startsWith(items)) {
                QStringList fields = line.split(QLatin1Char('|'));
                fields[report] = QStringLiteral("<relatório>");
                line = fields.join(QLatin1Char('|'));
            }
        }
        return lines;
    }
    // Where PDF_RELATORIO stands in a dumped item line (the table's name comes first).
    static int reportColumn(const QString& folder) {
        sqlite3* db = nullptr;
        int position = -1;
        if (sqlite3_open_v2((folder + QStringLiteral("/VELDO_MAT.db")).toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(
                db,
                "SELECT cid FROM pragma_table_info('NOTA_ENTRADA_OCORR_ITEM') WHERE name = 'PDF_RELATORIO'",
                -1, &stmt, nullptr);
            if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
                position = sqlite3_column_int(stmt, 0) + 1;
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return position;
    }

    static std::unique_ptr<QProcess> child(const QString& folder) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", folder); // where the resolution leaves its reports
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(ERP_RESOLVE_CHILD), {folder, QString::fromLatin1(kTypes)});
        return process;
    }
    static bool waitFor(QProcess& process, const QByteArray& word) {
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (!process.canReadLine() && !process.waitForReadyRead(100) &&
                process.state() != QProcess::Running)
                break;
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line == word)
                    return true;
            }
        }
        ADD_FAILURE() << "the child never said " << word.constData() << ": "
                      << process.readAllStandardError().constData();
        return false;
    }
};

} // namespace

TEST_F(ConcurrentResolve, TwoUsersResolvingAtOnceApplyOneResolution) {
    const QString reference = copy();
    {
        auto alone = child(reference);
        ASSERT_TRUE(waitFor(*alone, "ready"));
        alone->write("go\n");
        alone->waitForFinished(30000);
        ASSERT_EQ(alone->exitCode(), 0);
    }
    const QStringList oneResolution = normalised(reference);

    const QString shared = copy();
    auto first = child(shared);
    auto second = child(shared);
    ASSERT_TRUE(waitFor(*first, "ready"));
    ASSERT_TRUE(waitFor(*second, "ready"));
    first->write("go\n");
    second->write("go\n");
    ASSERT_TRUE(first->waitForFinished(30000));
    ASSERT_TRUE(second->waitForFinished(30000));
    const QString said = QString::fromUtf8(first->readAllStandardOutput() + second->readAllStandardOutput());
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(second->exitCode(), 0);

    // The later one waited for the earlier one's commit, found the occurrence resolved and said so.
    EXPECT_EQ(said.count("A ocorrência foi alterada por outro usuário."), 1) << said.toStdString();
    EXPECT_EQ(erp::test::integrityOf(shared), "ok");
    EXPECT_EQ(normalised(shared), oneResolution);
}

TEST_F(ConcurrentResolve, AProcessKilledAnywhereLeavesTheDataBeforeOrAfter) {
    const QStringList before = normalised(original.folder());
    // The length of a run, from the click to "done", and of its part before the resolution
    // commits: the shortest of three, since the first run pays for a cold start that the later
    // ones do not, and moments drawn past the end of a warm run would only kill finished
    // processes.
    qint64 runMicroseconds = std::numeric_limits<qint64>::max();
    qint64 commitMicroseconds = std::numeric_limits<qint64>::max();
    QStringList after;
    for (int calibration = 0; calibration < 3; ++calibration) {
        const QString reference = copy();
        auto alone = child(reference);
        ASSERT_TRUE(waitFor(*alone, "ready"));
        QElapsedTimer run;
        run.start();
        alone->write("go\n");
        ASSERT_TRUE(waitFor(*alone, "committing"));
        commitMicroseconds = std::min(commitMicroseconds, run.nsecsElapsed() / 1000);
        ASSERT_TRUE(waitFor(*alone, "done"));
        runMicroseconds = std::min(runMicroseconds, run.nsecsElapsed() / 1000);
        alone->waitForFinished(30000);
        const QStringList resolvedHere = normalised(reference);
        if (calibration > 0) {
            ASSERT_EQ(resolvedHere, after);
        }
        after = resolvedHere;
    }
    ASSERT_NE(before, after);

    // Half the moments fall before the commit (the writes of the resolution), half anywhere in
    // the run (the archive of its reports comes after the commit and takes most of it).
    std::mt19937 random(20261215);
    std::uniform_int_distribution<qint64> beforeCommit(0, commitMicroseconds);
    std::uniform_int_distribution<qint64> anywhere(0, runMicroseconds);
    int untouched = 0;
    int resolved = 0;
    int midRun = 0; // killed after it began the click and before it said it was done
    QElapsedTimer total;
    total.start();
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(run);
        const QString folder = copy();
        auto victim = child(folder);
        ASSERT_TRUE(waitFor(*victim, "ready"));
        const qint64 delay = run % 2 == 0 ? beforeCommit(random) : anywhere(random);
        victim->write("go\n");
        victim->waitForBytesWritten(1000);
        QThread::usleep(quint64(delay));
        ::kill(pid_t(victim->processId()), SIGKILL);
        victim->waitForFinished(10000);
        const QByteArray said = victim->readAllStandardOutput();
        if (said.contains("running") && !said.contains("done"))
            ++midRun;

        ASSERT_EQ(erp::test::integrityOf(folder), "ok");
        const QStringList now = normalised(folder);
        if (now == before)
            ++untouched;
        else if (now == after)
            ++resolved;
        else
            ADD_FAILURE() << "killed after " << delay << " us: the data is neither as before nor as after";
        copies.pop_back();
    }
    std::cout << "[ killed ] 50 runs in " << total.elapsed() << " ms, resolve " << runMicroseconds
              << " us, commit after " << commitMicroseconds << " us: " << midRun << " killed mid-run, "
              << untouched << " left as before, " << resolved << " resolved" << std::endl;
    // Most kills must land inside a run, and many before its commit, or the test says nothing
    // about a kill during the writes.
    EXPECT_GE(midRun, 25);
    EXPECT_GE(untouched, 10);
    EXPECT_EQ(untouched + resolved, 50);
}
