#include "connection/RolePasswordRule.h"
#include "erpdb/data/DemoData.h"
#include "tests/erpdb/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using erp::test::erpdb;
using Outcome = erp::test::ToolOutcome;

// One demo database for the whole suite: creating it is what the first test checks.
class ErpdbTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        folder = dir->filePath("demo");
        creation = erpdb({"create", folder, "--demo"});
    }
    static void TearDownTestSuite() { delete dir; }

    static QString writeSecret(const QString& name, const QByteArray& secret) {
        const QString path = dir->filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(secret + "\n");
        return path;
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString folder;
    static inline Outcome creation;
};

} // namespace

TEST_F(ErpdbTool, CreatesTheDemoDatabaseAndRefusesToOverwriteIt) {
    ASSERT_EQ(creation.exitCode, 0) << creation.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("VELDO_MAT.db")));
    const Outcome again = erpdb({"create", folder, "--demo"});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(folder)) << again.err.toStdString();
}

TEST_F(ErpdbTool, RunsOracleStatementsAsTheProductSendsThem) {
    struct Case {
        const char* statement;
        const char* expected; // header line, then rows
    };
    const Case cases[]{
        {"select user \"USER\" from dual", "USER\nCOMPRADOR\n"},
        {"select to_char(7,'09') A, TO_CHAR(2.5,'990.00') B, SUBSTR('abcdef',0,3) C from dual", "A\tB\tC\n 07\t   2.50\tabc\n"},
        {"select TRUNC(TO_DATE('2024-03-05 17:45:10','YYYY-MM-DD HH24:MI:SS')) D from dual", "D\n05/03/2024\n"},
        {"SELECT LOGOTIPO FROM VELDO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = 99", "LOGOTIPO\n"},
        {"begin VELDO.PKG_VELDO.SET_EMPRESA(3); end;", ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = erpdb({"sql", folder, QString::fromUtf8(c.statement)});
        EXPECT_EQ(outcome.exitCode, 0) << c.statement << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, QString::fromUtf8(c.expected)) << c.statement;
    }
    const Outcome clock = erpdb({"sql", folder, "SELECT SYSDATE \"Data\" FROM DUAL"});
    EXPECT_TRUE(clock.out.startsWith("Data\n" + QDate::currentDate().toString("dd/MM/yyyy")) ||
                clock.out.startsWith("Data\n" + QDate::currentDate().addDays(-1).toString("dd/MM/yyyy")))
        << clock.out.toStdString();
}

TEST_F(ErpdbTool, FailingStatementsAndBadLoginsExitNonZeroWithTheMessage) {
    const Outcome bad = erpdb({"sql", folder, "select * from VELDO_MAT.TABELA_QUE_NAO_EXISTE"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains("TABELA_QUE_NAO_EXISTE", Qt::CaseInsensitive)) << bad.err.toStdString();
    // What SQLite alone would run: the tool tries statements exactly as the product's engine takes them.
    const Outcome sqliteOnly = erpdb({"sql", folder, "select 1 x from dual limit 1"});
    EXPECT_NE(sqliteOnly.exitCode, 0);
    EXPECT_TRUE(sqliteOnly.err.contains("LIMIT não existe no Oracle: use ROWNUM ou FETCH FIRST"))
        << sqliteOnly.err.toStdString();
    EXPECT_EQ(sqliteOnly.out, "");

    const QString right = writeSecret("right", "s3nha-do-auditor");
    const QString wrong = writeSecret("wrong", "outra");
    ASSERT_EQ(erpdb({"user", folder, "AUDITOR", "--password-file", right, "--companies", "1"}).exitCode, 0);
    const Outcome ok = erpdb({"sql", folder, "--user", "AUDITOR", "--password-file", right,
                              "select count(*) N from VELDO.EMPRESAS_PERMITIDAS"});
    EXPECT_EQ(ok.out, "N\n1\n") << ok.err.toStdString();
    const Outcome denied = erpdb({"sql", folder, "--user", "AUDITOR", "--password-file", wrong, "select 1 from dual"});
    EXPECT_NE(denied.exitCode, 0);
    EXPECT_TRUE(denied.err.contains("ORA-01017"));
    EXPECT_FALSE(denied.err.contains("outra"));

    const Outcome usage = erpdb({"user", folder, "AUDITOR", "--password", "x"});
    EXPECT_EQ(usage.exitCode, 2);
}

TEST_F(ErpdbTool, StoresOnlyARolePasswordTheLibraryAccepts) {
    for (const QByteArray& password : {QByteArray("minusculas123"), QByteArray("COM BRANCO"), QByteArray("TRAÇO-1")}) {
        const Outcome refused = erpdb({"role-password", folder, "--password-file", writeSecret("role", password)});
        EXPECT_EQ(refused.exitCode, 1) << password.constData();
        EXPECT_TRUE(refused.err.contains(erp::connection::rolePasswordRule())) << refused.err.toStdString();
    }
    const Outcome stored = erpdb({"role-password", folder, "--password-file", writeSecret("role", "PAPEL2026")});
    EXPECT_EQ(stored.exitCode, 0) << stored.err.toStdString();
}
