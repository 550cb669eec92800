// What the product adds to the password checks of a login: opening the demo database with the
// demo user's password, and that login followed by enabling the role with its password (a second
// check), each against the owner's open (which checks no password) followed by the same Argon2id
// verifications done bare with libsodium, against the very digests the database stores. The cost
// of one check is the strength the digests are made with; it is printed, and judged by nothing
// here: what the product controls is how much it spends around them.
#include "BenchSupport.h"

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/Security.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace erp;

namespace {

const QString kPassword = QStringLiteral("senha-do-comprador");
const QString kRolePassword = QStringLiteral("PAPELDEMEDICAO1234567890ABCD");
QString g_folder;
QByteArray g_userDigest; // as stored in the catalogue
QByteArray g_roleDigest;

QByteArray storedDigest(const char* sql, const QString& name) {
    sqlite3* db = nullptr;
    QByteArray digest;
    if (sqlite3_open_v2((g_folder + QStringLiteral("/SYS.db")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray key = name.toUtf8();
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            digest = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (!digest.startsWith("$argon2id$"))
        throw std::runtime_error("no Argon2id digest stored for: " + std::string(sql));
    return digest;
}

void verifyBare(const QByteArray& digest, const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    if (crypto_pwhash_str_verify(digest.constData(), utf8.constData(),
                                 static_cast<unsigned long long>(utf8.size())) != 0)
        throw std::runtime_error("the stored digest does not verify its password");
}

void BM_OpenAsOwner(benchmark::State& state) {
    for (auto _ : state) {
        dataset::Connection connection;
        erp::bench::openAsOwner(connection, g_folder);
    }
}

void BM_OpenAsOwnerAndCheckBare(benchmark::State& state) {
    for (auto _ : state) {
        dataset::Connection connection;
        erp::bench::openAsOwner(connection, g_folder);
        verifyBare(g_userDigest, kPassword);
        if (state.range(0))
            verifyBare(g_roleDigest, kRolePassword);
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

// The login against its bare counterpart, and what one check costs on this machine.
void printLogin(const erp::bench::MedianReporter& reporter, const char* label, const std::string& args,
                int checks) {
    erp::bench::printRatio(reporter, label, "BM_OpenWithPassword/" + args, "BM_OpenAsOwnerAndCheckBare/" + args,
                           1.2);
    const double bare = reporter.seconds("BM_OpenAsOwnerAndCheckBare/" + args);
    const double owner = reporter.seconds("BM_OpenAsOwner");
    if (bare > 0 && owner > 0)
        std::printf("%s: one Argon2id check costs %.1f ms here\n", label, (bare - owner) * 1e3 / checks);
}

} // namespace

BENCHMARK(BM_OpenAsOwner)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenWithPassword)->Arg(0)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenWithPassword)->Arg(1)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenAsOwnerAndCheckBare)->Arg(0)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenAsOwnerAndCheckBare)->Arg(1)->Apply(erp::bench::medianOfFive);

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
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    g_userDigest = storedDigest("SELECT PASSWORD_HASH FROM DB_USERS WHERE USERNAME = ?", erpdb::kDemoUser);
    g_roleDigest = storedDigest("SELECT PASSWORD_HASH FROM DB_ROLES WHERE ROLE = ?", QStringLiteral("VELDO_USER"));

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printLogin(reporter, "Login with a password, against the owner's open and one bare check", "0", 1);
    printLogin(reporter, "Login with a password and SET ROLE, against the owner's open and two bare checks", "1", 2);
    benchmark::Shutdown();
    return 0;
}
