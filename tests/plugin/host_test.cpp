/*
 * Tests the plugin from outside, through its C entry points. The HostTest fixture writes the
 * settings and role password files for a test database, starts a host program as a child process
 * and hands back its exit code and output for the tests to check. Two tests instead load the
 * library into the test process with dlopen, because they look at process-wide state or at the
 * error left by each single call. There the error text is read straight after the call it belongs
 * to, and an empty text means success.
 */
#include "connection/RolePassword.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

using erp::test::TestDatabase;

namespace {

struct Outcome {
    // Stays -1 for a process that crashed, so a crash matches none of the codes the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

class HostTest : public ::testing::Test {
protected:
    TestDatabase db;
    QTemporaryDir files;

    // Written readable by its owner only, as secrets must be.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The permissions are narrowed before the content goes in, so the password is never in a
        // file that others may read. The file is closed when `file` leaves scope, which puts the
        // content on disk before a child process opens the path.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(content);
        return path;
    }

    // The default company is 1, so a test that passes `--company 2` makes a real change of
    // company.
    QByteArray settings(const QString& password) const {
        return ("SERVER NAME=" + db.databaseText() + "\r\nUSER NAME=" + erp::erpdb::kDemoUser + "\r\nPASSWORD=" +
                password + "\r\nDEFAULT COMPANY=1\r\n")
            .toLocal8Bit();
    }

    // Runs `program` (erp-host unless told) on the offscreen platform, or with `display` as
    // its only way to show windows when one is given.
    Outcome host(const QStringList& arguments, const QString& display = {},
                 const QString& program = QStringLiteral(ERP_HOST_PATH)) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The role file is written again for each run under the fixed name "role"; a test's own
        // files need other names.
        environment.insert(erp::connection::kRolePasswordFileVariable,
                           writeFile("role", TestDatabase::kRolePassword.toLatin1() + "\n"));
        if (display.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            // Both variables are removed because an inherited value could let Qt show windows
            // without `display`, and the unreachable display would then go unnoticed.
            environment.remove("QT_QPA_PLATFORM");
            environment.remove("WAYLAND_DISPLAY");
            environment.insert("DISPLAY", display);
        }
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // A child that reads its standard input gets end of file at once instead of waiting for
        // the time limit.
        process.closeWriteChannel();
        process.waitForFinished(60000);
        // QProcess gives a meaningful exit code only after a normal exit. The output is read as
        // UTF-8, which the comparisons with accented messages depend on.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
};

} // namespace

TEST_F(HostTest, LoadsThePluginConnectsChangesCompanyAndExits) {
    const QString file = writeFile("settings.txt", settings(TestDatabase::kPassword));
    const Outcome outcome = host({"--plugin", ERP_PLUGIN_PATH, "--settings", file, "--company", "2", "--connect-only"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.contains(QString::fromUtf8("Conexão"))) << outcome.out.toStdString();
}

TEST_F(HostTest, AWrongPasswordEndsWithTheDatabaseMessage) {
    const QString file = writeFile("settings.txt", settings("errada"));
    const Outcome outcome = host({"--settings", file, "--connect-only"});
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.contains("ORA-01017")) << outcome.err.toStdString();
    // The rejected password must not be repeated in the error output.
    EXPECT_FALSE(outcome.err.contains("errada"));
}

TEST_F(HostTest, ADisplayThatCannotBeReachedStopsOnlyTheConsoleAndWithAClearError) {
    const QString file = writeFile("settings.txt", settings(TestDatabase::kPassword));
    const QString unreachable = QStringLiteral(":97"); // no X server listens there
    // Both runs use the same unreachable display and settings, so `--connect-only` alone accounts
    // for the different results.
    const Outcome connectOnly = host({"--settings", file, "--connect-only"}, unreachable);
    EXPECT_EQ(connectOnly.exitCode, 0) << connectOnly.err.toStdString();

    const Outcome console = host({"--settings", file}, unreachable);
    EXPECT_EQ(console.exitCode, 1) << console.err.toStdString();
    EXPECT_TRUE(console.err.contains(QString::fromUtf8("Não há tela disponível"))) << console.err.toStdString();
}

TEST_F(HostTest, AHostWithoutAGuiApplicationConnectsAndIsToldWhyNoConsoleOpens) {
    const QString file = writeFile("settings.txt", settings(TestDatabase::kPassword));
    const Outcome outcome = host({ERP_PLUGIN_PATH, file}, {}, QStringLiteral(ERP_CORE_HOST_PATH));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The core host prints the last error after each entry point's name, so nothing between the
    // colon and the line end means that the call succeeded.
    EXPECT_TRUE(outcome.out.contains("DBSyncXE: \n")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains(QString::fromUtf8("Ex_F_RConsoleDivergenciasCompras: O programa hospedeiro não "
                                                       "tem uma aplicação gráfica")))
        << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains("LibExit: \n")) << outcome.out.toStdString();
}

TEST_F(HostTest, UnloadingTheLibraryWithoutLibExitLeavesTheHostsExitClean) {
    const QString file = writeFile("settings.txt", settings(TestDatabase::kPassword));
    const Outcome outcome =
        host({ERP_PLUGIN_PATH, file, "--unload-without-libexit"}, {}, QStringLiteral(ERP_CORE_HOST_PATH));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out.toStdString() << outcome.err.toStdString();
    // The whole output is compared, so any extra line on standard output fails the test. The exit
    // code above also covers what runs after dlclose, such as the destruction of the application
    // object.
    EXPECT_EQ(outcome.out, "DBSyncXE: \ndlclose: 0\n");
}

TEST_F(HostTest, SettingsThatCannotBeUsedEndWithAClearError) {
    // A folder given for the settings file, and a folder of files that are not the ones they
    // should be: a clear message and a plain failure, never an abort or a false success.
    const Outcome folder = host({"--settings", files.path(), "--connect-only"});
    EXPECT_EQ(folder.exitCode, 2) << folder.err.toStdString();
    EXPECT_TRUE(folder.err.contains(files.path() + ": it is a folder")) << folder.err.toStdString();

    const QString mat = db.folder() + "/VELDO_MAT.db";
    const QString ven = db.folder() + "/VELDO_VEN.db";
    // The swap goes through a third name because QFile::rename does not overwrite an existing
    // file. The && keeps the three steps in order and stops at the first that fails.
    ASSERT_TRUE(QFile::rename(mat, mat + ".x") && QFile::rename(ven, mat) && QFile::rename(mat + ".x", ven));
    const QString file = writeFile("settings.txt", settings(TestDatabase::kPassword));
    const Outcome swapped = host({"--settings", file, "--connect-only"});
    EXPECT_EQ(swapped.exitCode, 1);
    // The message must give the path as configured and the name of the file really found there,
    // here VELDO_VEN.db under the VELDO_MAT.db path.
    EXPECT_TRUE(swapped.err.contains(mat + QString::fromUtf8(" contém o arquivo VELDO_VEN.db")))
        << swapped.err.toStdString();
    EXPECT_FALSE(swapped.out.contains(QString::fromUtf8("Conexão"))) << swapped.out.toStdString();
}

TEST_F(HostTest, TheHostsLocaleIsLeftAsItWas) {
    const QString role = writeFile("role-inline", TestDatabase::kRolePassword.toLatin1() + "\n");
    // The library runs in this process, so the variable that host() sets for a child has to be set
    // here.
    qputenv(erp::connection::kRolePasswordFileVariable, role.toUtf8());
    const QLocale hostLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(hostLocale);
    // Copied into a string because a later setlocale call may overwrite the buffer it returns.
    const std::string hostCLocale = std::setlocale(LC_ALL, nullptr);

    void* handle = dlopen(ERP_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(uintptr_t, uintptr_t, const char*)>(dlsym(handle, "DBSyncXE"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(handle, "LibExit"));
    auto lastError = reinterpret_cast<const char* (*)()>(dlsym(handle, "LibLastError"));
    const QByteArray text = settings(TestDatabase::kPassword);
    dbSync(0, 0, text.constData());
    EXPECT_STREQ(lastError(), "");
    // Checked once while connected and again after unloading, so a locale changed during the
    // connection and restored at exit would still be caught.
    EXPECT_EQ(QLocale().name(), hostLocale.name());
    libExit();
    dlclose(handle);
    EXPECT_EQ(QLocale().name(), hostLocale.name());
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), hostCLocale);
    // The file it names goes away with the fixture's temporary folder, so later tests in this
    // process must not inherit it.
    qunsetenv(erp::connection::kRolePasswordFileVariable);
}

TEST(PluginEntryPoints, CallsOutOfOrderReportErrorsAndNothingCrashes) {
    void* handle = dlopen(ERP_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(uintptr_t, uintptr_t, const char*)>(dlsym(handle, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<void (*)(double)>(dlsym(handle, "SetEmpresa"));
    auto console = reinterpret_cast<void (*)(uintptr_t, uintptr_t)>(dlsym(handle, "Ex_F_RConsoleDivergenciasCompras"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(handle, "LibExit"));
    auto lastError = reinterpret_cast<const char* (*)()>(dlsym(handle, "LibLastError"));
    // dlsym returns null for a name that is not exported, and calling through it would crash.
    ASSERT_TRUE(dbSync && setEmpresa && console && libExit && lastError);

    // These calls need a library on which LibExit has not run: the same SetEmpresa call names
    // DBSyncXE as the missing step here, but LibExit further down.
    setEmpresa(1);
    EXPECT_TRUE(QString::fromUtf8(lastError()).contains("DBSyncXE"));
    console(0, 1);
    EXPECT_TRUE(QString::fromUtf8(lastError()).contains("DBSyncXE"));
    dbSync(0, 0, "garbage\x01\x02 without keys");
    EXPECT_STRNE(lastError(), "");
    dbSync(0, 0, "");
    EXPECT_STRNE(lastError(), "");
    dbSync(0, 0, nullptr);
    EXPECT_STRNE(lastError(), "");

    // LibExit succeeds even though no connection was made, and clears the error left by the null
    // settings. From then on the other calls are refused with a message naming LibExit, a second
    // LibExit included.
    libExit();
    EXPECT_STREQ(lastError(), "");
    setEmpresa(1);
    EXPECT_TRUE(QString::fromUtf8(lastError()).contains("LibExit"));
    dbSync(0, 0, "SERVER NAME=x");
    EXPECT_TRUE(QString::fromUtf8(lastError()).contains("LibExit"));
    libExit();
    EXPECT_TRUE(QString::fromUtf8(lastError()).contains("LibExit"));
    dlclose(handle);
}
