/*
 * Runs the tool with argument lists and checks the exit code, the output and the error text that
 * come back. The demo database is created once per suite and copied into a temporary folder before
 * each test, which may then store logins and role passwords in its copy. Secrets reach the tool as
 * paths of files written by the fixture, never as arguments that are expected to work. Rejected
 * arguments are expected to give exit code 2, refused files and role passwords 1.
 */
#include "connection/RolePassword.h"
#include "connection/RolePasswordRule.h"
#include "erpdb/data/DemoData.h"
#include "erpdb/data/FolderAccess.h"
#include "tests/erpdb/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using erp::test::erpdb;
using Outcome = erp::test::ToolOutcome;

// The tool creates one demo database per suite (the first test checks that creation); each test
// works on a copy of its own, so that the users and role passwords one test stores never reach
// another. Copying the files costs a fraction of creating them again.
class ErpdbTool : public ::testing::Test {
protected:
    // Only records the outcome of the creation; SetUp() asserts it, so that every test reports the
    // tool's own error text if the creation failed.
    static void SetUpTestSuite() {
        // Held by pointer so that TearDownTestSuite() decides when the folder goes, not the end of
        // the program.
        templateDir = new QTemporaryDir;
        templateFolder = templateDir->filePath("demo");
        creation = erpdb({"create", templateFolder, "--demo"});
    }
    // Deleting the QTemporaryDir also removes the template database from disk.
    static void TearDownTestSuite() {
        delete templateDir;
        templateDir = nullptr;
    }

    // A failed ASSERT here keeps the test body from running, so no test works on a missing or
    // half-copied database.
    void SetUp() override {
        ASSERT_EQ(creation.exitCode, 0) << creation.err.toStdString();
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("demo");
        // QFile::copy() creates no folders, so the target has to exist before the loop.
        ASSERT_TRUE(QDir().mkdir(folder));
        const QDir source(templateFolder);
        // Lists plain files of the top level only; a database file kept in a subfolder would not
        // reach the copy.
        for (const QString& file : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(file), QDir(folder).filePath(file)))
                << file.toStdString();
        erp::erpdb::restrictAccess(folder, std::nullopt); // the modes the tool gives its folders
    }

    // Writes a secret to a file in the test's own folder and gives its path. A name used again
    // replaces the earlier content. The file closes on return, so the secret is written out before
    // the tool reads it.
    QString writeSecret(const QString& name, const QByteArray& secret) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Set while the file is still empty, so the secret is never in a file that others may
        // read.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // as secrets are kept
        file.write(secret + "\n");
        return path;
    }

    static inline QTemporaryDir* templateDir = nullptr;
    static inline QString templateFolder;
    // Exit code and error text of the one creation, read by SetUp() and by the first test.
    static inline Outcome creation;

    // New for each test, since GoogleTest builds a fixture object per test; its destructor removes
    // the copy and the secrets.
    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(ErpdbTool, CreatesTheDemoDatabaseAndRefusesToOverwriteIt) {
    ASSERT_EQ(creation.exitCode, 0) << creation.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(templateFolder).filePath("VELDO_MAT.db")));
    // The copy made by SetUp() already stands in this folder, so a second creation must fail and
    // name the folder.
    const Outcome again = erpdb({"create", folder, "--demo"});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(folder)) << again.err.toStdString();
}

TEST_F(ErpdbTool, RunsOracleStatementsAsTheProductSendsThem) {
    struct Case {
        const char* statement;
        const char* expected; // header line, then rows
    };
    // Output is a header line and then the rows, with tabs between columns. TO_CHAR keeps a blank
    // for the sign, so 7 with '09' gives " 07" and 2.5 with '990.00' gives three blanks and
    // "2.50". SUBSTR from 0 counts as from 1, giving "abc". A query without rows still prints its
    // header; a block prints nothing.
    const Case cases[]{
        {"select user \"USER\" from dual", "USER\nCOMPRADOR\n"},
        {"select to_char(7,'09') A, TO_CHAR(2.5,'990.00') B, SUBSTR('abcdef',0,3) C from dual",
         "A\tB\tC\n 07\t   2.50\tabc\n"},
        {"select TRUNC(TO_DATE('2024-03-05 17:45:10','YYYY-MM-DD HH24:MI:SS')) D from dual",
         "D\n05/03/2024\n"},
        {"SELECT LOGOTIPO FROM VELDO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = 99", "LOGOTIPO\n"},
        {"begin VELDO.PKG_VELDO.SET_EMPRESA(3); end;", ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = erpdb({"sql", folder, QString::fromUtf8(c.statement)});
        EXPECT_EQ(outcome.exitCode, 0) << c.statement << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, QString::fromUtf8(c.expected)) << c.statement;
    }
    const Outcome clock = erpdb({"sql", folder, "SELECT SYSDATE \"Data\" FROM DUAL"});
    // Yesterday is accepted too, because midnight may pass between the tool's run and this check.
    // Only the start is compared, as the time of day may follow.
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
    // A refused statement must leave the output empty, without even a header line.
    EXPECT_EQ(sqliteOnly.out, "");

    const QString right = writeSecret("right", "s3nha-do-auditor");
    const QString wrong = writeSecret("wrong", "outra");
    // Gives the login its password, which the next two runs then try with the right and the wrong
    // file.
    ASSERT_EQ(erpdb({"user", folder, "AUDITOR", "--password-file", right, "--companies", "1"}).exitCode, 0);
    const Outcome ok =
        erpdb({"sql", folder, "--user", "AUDITOR", "--password-file", right, "select user U from dual"});
    EXPECT_EQ(ok.out, "U\nAUDITOR\n") << ok.err.toStdString();
    const Outcome denied =
        erpdb({"sql", folder, "--user", "AUDITOR", "--password-file", wrong, "select 1 from dual"});
    EXPECT_NE(denied.exitCode, 0);
    EXPECT_TRUE(denied.err.contains("ORA-01017"));
    // The error may say that the login failed but must not repeat the password that was tried.
    EXPECT_FALSE(denied.err.contains("outra"));

    // A password written straight into the arguments is a usage error; only --password-file is
    // taken.
    const Outcome usage = erpdb({"user", folder, "AUDITOR", "--password", "x"});
    EXPECT_EQ(usage.exitCode, 2);
}

TEST_F(ErpdbTool, StoresOnlyARolePasswordTheLibraryAccepts) {
    // Lower-case letters, a blank, and a letter outside ASCII together with a hyphen.
    for (const QByteArray& password :
         {QByteArray("minusculas123"), QByteArray("COM BRANCO"), QByteArray("TRAÇO-1")}) {
        const Outcome refused =
            erpdb({"role-password", folder, "--password-file", writeSecret("role", password)});
        EXPECT_EQ(refused.exitCode, 1) << password.constData();
        // The expected text comes from the library itself, so the tool must show the same rule the
        // library applies.
        EXPECT_TRUE(refused.err.contains(erp::connection::rolePasswordRule())) << refused.err.toStdString();
    }
    const Outcome stored =
        erpdb({"role-password", folder, "--password-file", writeSecret("role", "PAPEL2026")});
    EXPECT_EQ(stored.exitCode, 0) << stored.err.toStdString();
}

TEST_F(ErpdbTool, ALoginGetsTheApplicationRoleOnlyWithItsPasswordFile) {
    const QString login = writeSecret("login", "s3nha-da-login");
    ASSERT_EQ(erpdb({"user", folder, "LIMITADA", "--password-file", login, "--companies", "2"}).exitCode, 0);
    const QString role = writeSecret("role-file", "PAPEL2026");
    ASSERT_EQ(erpdb({"role-password", folder, "--password-file", role}).exitCode, 0);
    const QString wrongRole = writeSecret("wrong-role", "OUTROPAPEL1");
    const QString variable = erp::connection::kRolePasswordFileVariable;
    const QStringList asLogin{"sql", folder, "--user", "LIMITADA", "--password-file", login};
    // Reading this table needs the application role, so the query shows whether the role was
    // enabled.
    const QString erpTable = "select count(*) N from VELDO.EMPRESAS_PERMITIDAS";

    // The successful count is 1 because LIMITADA was given a single company; its number, 2, plays
    // no part.
    const struct Case {
        const char* what;
        QString roleFile;
        const char* expected; // in the output, or in the error when the run fails
        bool succeeds;
    } cases[]{
        {"no role setting", "", "ORA-01031", false},
        {"the wrong role password", wrongRole, "ORA-01979", false},
        {"the role's password file", role, "N\n1\n", true},
    };
    for (const Case& c : cases) {
        const Outcome outcome = erpdb(asLogin + QStringList{erpTable}, {{variable, c.roleFile}});
        // Compares success only, so a refusal may exit with whatever non-zero code.
        EXPECT_EQ(outcome.exitCode == 0, c.succeeds) << c.what << ": " << outcome.err.toStdString();
        EXPECT_TRUE((c.succeeds ? outcome.out : outcome.err).contains(QString::fromUtf8(c.expected)))
            << c.what << ": " << outcome.out.toStdString() << outcome.err.toStdString();
    }
    // The owner's tool, without --user, keeps the role.
    EXPECT_EQ(erpdb({"sql", folder, erpTable}, {{variable, ""}}).exitCode, 0);
}

TEST_F(ErpdbTool, ArgumentsAndFilesItCannotUseAreNamed) {
    const QString loose = writeSecret("loose", "PAPEL2026");
    // Owner read and write plus read for group and others make 0644, the mode the message below
    // must quote.
    QFile::setPermissions(loose, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther);
    const QString pipe = dir.filePath("pipe");
    // Opening a pipe to read normally waits for a writer, and none comes here, so the tool must
    // look at the kind of file first or hang. Mode 0600 rules out loose permissions as the reason
    // for the refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString login = writeSecret("login-ok", "s3nha");
    // The first three cases fail on the arguments alone: 99999999999 is above 2147483647, -3 is
    // not positive, and "1,2,1" repeats company 1. The others fail on the file that is named.
    const struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[]{
        {{"create", dir.filePath("big"), "--occurrences", "99999999999", "--items", "1"},
         2,
         "--occurrences must be at most 2147483647"},
        {{"create", dir.filePath("big"), "--occurrences", "-3", "--items", "1"},
         2,
         "--occurrences must be a positive whole number"},
        {{"user", folder, "AUDITOR", "--password-file", login, "--companies", "1,2,1"},
         2,
         "--companies names company 1 twice"},
        {{"role-password", folder, "--password-file", loose}, 1, "(permissões 0644)"},
        {{"user", folder, "AUDITOR", "--password-file", pipe}, 1, "não é um arquivo comum"},
        {{"user", folder, "AUDITOR", "--password-file", dir.path()}, 1, "não é um arquivo comum"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = erpdb(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(c.message))) << outcome.err.toStdString();
    }
    // Both refused creations must stop before they make the folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("big")));
}
