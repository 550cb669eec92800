/*
 * Exercises opening a connection to the embedded database and what its session then allows. Two
 * helpers turn a failed open or statement into its message, so a test can check which ORA code or
 * file name it carries, and an empty string stands for success. The fixture fills in valid
 * settings but leaves the connection closed; a test then spoils a setting, opens it directly, or
 * lets the test database connect it. Role, company and user belong to the session, so a change
 * made through one query object shows in the next one on the same connection.
 */
#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace erp;
using erp::test::TestDatabase;

namespace {

// Only DatabaseError is caught; any other exception leaves the helper and fails the test by
// itself.
QString openError(dataset::Connection& connection) {
    try {
        connection.open();
    } catch (const dataset::DatabaseError& error) {
        return error.message();
    }
    return {};
}

// Runs everything through open(), including SET ROLE and PL/SQL blocks that have no rows to give.
// The query lives inside the try, so it is gone before the caller uses the connection again.
QString statementError(dataset::Connection& connection, const QString& sql) {
    try {
        dataset::Query query(connection);
        query.setSql(sql);
        query.open();
    } catch (const dataset::DatabaseError& error) {
        return error.message();
    }
    return {};
}

class EmbeddedConnection : public ::testing::Test {
protected:
    // Declared before the connection, so it is destroyed after it: the connection goes first,
    // while its database still exists.
    TestDatabase db{erpdb::CreateOptions::Content::Empty};
    dataset::Connection connection;

    void SetUp() override {
        connection.settings().database = db.databaseText();
        connection.settings().userName = erpdb::kDemoUser;
        connection.settings().password = TestDatabase::kPassword;
    }
};

} // namespace

TEST_F(EmbeddedConnection, LoginsAreCheckedAndNameNoSecret) {
    connection.settings().password = QStringLiteral("errada");
    const QString wrongPassword = openError(connection);
    EXPECT_TRUE(wrongPassword.contains("ORA-01017")) << wrongPassword.toStdString();
    EXPECT_FALSE(wrongPassword.contains("errada"));
    EXPECT_FALSE(connection.isOpen());

    // An unknown user gets the same ORA-01017 as a wrong password. The wrong password is still set
    // here, so the successful login below has to put both settings right.
    connection.settings().userName = QStringLiteral("NINGUEM");
    EXPECT_TRUE(openError(connection).contains("ORA-01017"));

    connection.settings().userName = QStringLiteral("comprador"); // logins ignore letter case
    connection.settings().password = TestDatabase::kPassword;
    EXPECT_EQ(openError(connection), QString());
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(EmbeddedConnection, ErpTablesWaitForTheRoleAndItsPassword) {
    connection.open();
    // Logging in is not enough to read ERP tables: until the role is set, the error names both the
    // role and the refused table.
    const QString before = statementError(connection, "SELECT * FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA");
    EXPECT_TRUE(before.contains("VELDO_USER")) << before.toStdString();
    EXPECT_TRUE(before.contains("VELDO_MAT.NOTA_ENTRADA_OCORRENCIA")) << before.toStdString();

    const QString wrongRole = statementError(connection, "SET ROLE VELDO_USER IDENTIFIED BY OUTRA");
    EXPECT_TRUE(wrongRole.contains("ORA-01979")) << wrongRole.toStdString();
    EXPECT_FALSE(wrongRole.contains("OUTRA"));

    dataset::Query role(connection);
    // The role's password is part of the statement's text, which is why the refusal above is also
    // checked for not echoing it.
    role.setSql("SET ROLE VELDO_USER IDENTIFIED BY " + TestDatabase::kRolePassword);
    role.execSQL();
    EXPECT_EQ(statementError(connection, "SELECT * FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"), QString());
}

TEST_F(EmbeddedConnection, PasswordTablesAreNeverReadable) {
    db.connect(connection);
    const QString error = statementError(connection, "SELECT PASSWORD_HASH FROM DB_USERS");
    EXPECT_FALSE(error.isEmpty());
    // main is SQLite's own name for the primary database, so qualifying the table with it must not
    // get around the refusal.
    EXPECT_FALSE(statementError(connection, "SELECT ROLE FROM main.DB_ROLES").isEmpty());
}

TEST_F(EmbeddedConnection, UnknownStoredUnitIsNamed) {
    db.connect(connection);
    const QString error = statementError(connection, "begin VELDO_MAT.PKG_INEXISTENTE.FAZER(1); end;");
    EXPECT_TRUE(error.contains("VELDO_MAT.PKG_INEXISTENTE.FAZER")) << error.toStdString();
}

TEST_F(EmbeddedConnection, UserAndCompanyFollowTheSession) {
    db.connect(connection);
    dataset::Query query(connection);
    query.setSql("select user \"USER\" from dual");
    query.open();
    EXPECT_EQ(query.fieldByName("user").asString(), "COMPRADOR");

    dataset::Query setCompany(connection);
    setCompany.setSql("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(:empresa); END;");
    setCompany.paramByName("empresa").setAsFloat(2);
    setCompany.execSQL();
    // The company was set by another query object, and 2 bound as a float reads back as the
    // integer 2.
    query.setSql("select VELDO.PKG_VELDO.Get_Empresa EMPRESA from dual");
    query.open();
    EXPECT_EQ(query.fieldByName("EMPRESA").asInteger(), 2);
}

TEST(EmbeddedFolder, BadFoldersFailClearlyAndCreateNothing) {
    TestDatabase db{erpdb::CreateOptions::Content::Empty};
    dataset::Connection connection;
    connection.settings().userName = erpdb::kDemoUser;
    connection.settings().password = TestDatabase::kPassword;

    const QString missing = db.folder() + "-nao-existe";
    connection.settings().database = "sqlite:" + missing;
    EXPECT_TRUE(openError(connection).contains(missing));
    EXPECT_FALSE(QDir(missing).exists());

    // A schema file gone: named, and not recreated empty.
    const QString finFile = QDir(db.folder()).filePath("VELDO_FIN.db");
    // Renamed rather than deleted so it can be put back; otherwise the corrupt-file step below
    // would stop at this missing file instead of naming VELDO_VEN.db.
    ASSERT_TRUE(QFile::rename(finFile, finFile + ".bak"));
    connection.settings().database = db.databaseText();
    EXPECT_TRUE(openError(connection).contains("VELDO_FIN.db"));
    EXPECT_FALSE(QFile::exists(finFile));
    ASSERT_TRUE(QFile::rename(finFile + ".bak", finFile));

    // A corrupt file: named as such.
    const QString venFile = QDir(db.folder()).filePath("VELDO_VEN.db");
    QFile file(venFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // SQLite accepts a zero-length file as a new, empty database, so the file needs content
    // without a valid SQLite header to count as corrupt.
    file.write(QByteArray(8192, 'x'));
    file.close();
    const QString corrupt = openError(connection);
    EXPECT_TRUE(corrupt.contains("VELDO_VEN.db")) << corrupt.toStdString();
    EXPECT_FALSE(connection.isOpen());
}

// The hook runs as part of open(), so its exception reaches the caller of open(), and a login that
// had already succeeded must not leave the connection open.
TEST_F(EmbeddedConnection, AfterConnectFailureClosesTheConnection) {
    connection.afterConnect = [](dataset::Connection& c) {
        dataset::Query role(c);
        role.setSql("SET ROLE VELDO_USER IDENTIFIED BY ERRADA");
        role.execSQL();
    };
    EXPECT_TRUE(openError(connection).contains("ORA-01979"));
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(EmbeddedConnection, UnquotedNamesComeBackInUpperCaseAsOnOracle) {
    db.connect(connection);
    dataset::Query query(connection);
    query.setSql("select 1 valor, 2 \"Código\", 'minúsculas' texto from dual");
    query.open();
    // Fields are read by position because their names are what is being tested: valor is folded to
    // VALOR, while the quoted name keeps its case and accent.
    EXPECT_EQ(query.field(0).name(), "VALOR");
    EXPECT_EQ(query.field(1).name(), QString::fromUtf8("Código"));
    EXPECT_EQ(query.field(2).asString(), QString::fromUtf8("minúsculas"));
}
