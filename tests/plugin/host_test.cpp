#include "connection/RolePassword.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using erp::test::TestDatabase;

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class HostTest : public ::testing::Test {
protected:
    TestDatabase db;
    QTemporaryDir files;

    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    QByteArray settings(const QString& password) const {
        return ("SERVER NAME=" + db.databaseText() + "\r\nUSER NAME=" + erp::erpdb::kDemoUser + "\r\nPASSWORD=" +
                password + "\r\nDEFAULT COMPANY=1\r\n")
            .toLocal8Bit();
    }

    Outcome host(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(erp::connection::kRolePasswordFileVariable,
                           writeFile("role", TestDatabase::kRolePassword.toLatin1() + "\n"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ERP_HOST_PATH), arguments);
        process.closeWriteChannel();
        process.waitForFinished(60000);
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
    EXPECT_FALSE(outcome.err.contains("errada"));
}

TEST(PluginEntryPoints, CallsOutOfOrderReportErrorsAndNothingCrashes) {
    void* handle = dlopen(ERP_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(uintptr_t, uintptr_t, const char*)>(dlsym(handle, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<void (*)(double)>(dlsym(handle, "SetEmpresa"));
    auto console = reinterpret_cast<void (*)(uintptr_t, uintptr_t)>(dlsym(handle, "Ex_F_RConsoleDivergenciasCompras"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(handle, "LibExit"));
    auto lastError = reinterpret_cast<const char* (*)()>(dlsym(handle, "LibLastError"));
    ASSERT_TRUE(dbSync && setEmpresa && console && libExit && lastError);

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
