/*
 * Logs in through the library from a settings text and checks the company it selects, the role
 * password file it reads and the shared queries that run on its connection. Most steps go through
 * connectError, which turns a database error into its message and a successful login into an empty
 * string, so a test compares text and then looks at the connection. The path of the role password
 * file travels in an environment variable shared by the whole process. It is therefore set before
 * each test and cleared after it, and a test that needs a bad file replaces it before connecting.
 */
#include "connection/GlobalLibrary.h"
#include "connection/RolePassword.h"
#include "connection/RolePasswordRule.h"
#include "connection/SharedQueries.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace erp;
using namespace erp::connection;
using erp::test::TestDatabase;

namespace {

// Global_Library over a fresh demo database, with the role password setting pointing at a
// file in a temporary folder.
class GlobalLibraryTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the library and its connection go before the
    // database they use.
    TestDatabase db;
    QTemporaryDir secrets;
    TGlobal_Library library;

    // Each test starts with a role password that works, so a refusal comes from what the test
    // itself changed.
    void SetUp() override { setRolePasswordFile(TestDatabase::kRolePassword.toLatin1()); }
    void TearDown() override { qunsetenv(kRolePasswordFileVariable); }

    // Every call in a test rewrites the same path, which is returned so that a test can look for
    // it in the error message. The file ends in a line break, and a password stored that way has
    // to be accepted.
    QString setRolePasswordFile(const QByteArray& content,
                                QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
        const QString path = secrets.filePath("role");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content + "\n");
        // Set explicitly, so the umask of the machine has no say in the permissions under test.
        file.setPermissions(permissions);
        qputenv(kRolePasswordFileVariable, path.toUtf8());
        return path;
    }

    QString settings(const QString& company) const {
        return "SERVER NAME=" + db.databaseText() + "\r\nUSER NAME=" + erpdb::kDemoUser +
               "\r\nPASSWORD=" + TestDatabase::kPassword + "\r\nDEFAULT COMPANY=" + company + "\r\n";
    }

    QString connectError(const QString& text) {
        try {
            library.connectWithSettings(text);
        } catch (const dataset::DatabaseError& error) {
            return error.message();
        }
        return {};
    }
};

} // namespace

TEST_F(GlobalLibraryTest, DefaultCompanyIsSetAfterConnecting) {
    // One library connects again for each case. A text that is no number, or none at all, selects
    // company 0, and since "abc" follows "1" this also shows that the earlier company does not
    // linger.
    const std::vector<std::pair<QString, int>> cases{{"1", 1}, {"abc", 0}, {"", 0}, {"2", 2}};
    for (const auto& [text, company] : cases) {
        ASSERT_EQ(connectError(settings(text)), QString()) << text.toStdString();
        EXPECT_EQ(GetEmpresaAtual(library.DBXConnection).toInt(), company) << text.toStdString();
    }
    library.SetEmpresa(1);
    EXPECT_EQ(GetEmpresaAtual(library.DBXConnection).toInt(), 1);
    // The demo user may work with companies 1 and 2 only.
    EXPECT_TRUE(connectError(settings("7")).contains("ORA-20010"))
        << connectError(settings("7")).toStdString();
}

TEST_F(GlobalLibraryTest, RoleSettingProblemsNameTheSettingNotThePassword) {
    qunsetenv(kRolePasswordFileVariable);
    EXPECT_TRUE(connectError(settings("1")).contains(kRolePasswordFileVariable));
    EXPECT_FALSE(library.DBXConnection.isOpen());

    // This password has the right form, capitals and digits, so it gets as far as the database and
    // is refused there. The ones below break the form and are refused with the rule instead.
    setRolePasswordFile("OUTRASENHA123");
    const QString wrong = connectError(settings("1"));
    EXPECT_TRUE(wrong.contains("ORA-01979")) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains("OUTRASENHA123"));
    EXPECT_FALSE(library.DBXConnection.isOpen());

    // Only what the tool would have stored: capitals and digits, nothing that could be read
    // differently or change the statement.
    for (const QByteArray& password : {QByteArray("X' OR '1'='1"), QByteArray("papeldeteste123"), QByteArray("PAPEL DE TESTE")}) {
        const QString path = setRolePasswordFile(password);
        const QString refused = connectError(settings("1"));
        EXPECT_TRUE(refused.startsWith(rolePasswordRule())) << refused.toStdString();
        EXPECT_TRUE(refused.contains(path)) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QString::fromLatin1(password))) << refused.toStdString();
    }
}

TEST_F(GlobalLibraryTest, ARolePasswordFileOthersMayReadIsRefusedWithTheFix) {
    // Read and write for the owner plus read for group and others is 0644. The password is the
    // right one, so only the permissions can cause the refusal.
    const QString path = setRolePasswordFile(TestDatabase::kRolePassword.toLatin1(),
                                             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther);
    const QString refused = connectError(settings("1"));
    EXPECT_TRUE(refused.contains("0644")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("chmod 600 " + path)) << refused.toStdString();
    EXPECT_FALSE(library.DBXConnection.isOpen());

    // Read for the owner alone is enough; the mode need not be exactly 0600. This call comes last
    // because the file can no longer be opened for writing by an ordinary owner.
    setRolePasswordFile(TestDatabase::kRolePassword.toLatin1(), QFileDevice::ReadOwner);
    EXPECT_EQ(connectError(settings("1")), QString());
}

TEST_F(GlobalLibraryTest, ARolePasswordFileThatIsNoRegularFileIsRefusedWithoutWaitingOnIt) {
    const QString pipe = secrets.filePath("pipe"); // nobody ever writes to it: reading would wait for good
    // Mode 0600 passes the permission rule, which leaves the kind of file as the reason for the
    // refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe without a writer blocks its reader and /dev/zero has no end, so a check made after
    // reading would hang the test instead of failing it.
    for (const QString& path : {pipe, secrets.path(), QStringLiteral("/dev/zero")}) {
        qputenv(kRolePasswordFileVariable, path.toUtf8());
        const QString refused = connectError(settings("1"));
        EXPECT_TRUE(refused.contains(path + QString::fromUtf8(") não é um arquivo comum")))
            << refused.toStdString();
        EXPECT_FALSE(library.DBXConnection.isOpen());
    }
}

TEST_F(GlobalLibraryTest, WrongLoginReachesTheCaller) {
    // These settings use plain line feeds, name no company and end without a line break.
    const QString error = connectError("SERVER NAME=" + db.databaseText() + "\nUSER NAME=COMPRADOR\nPASSWORD=errada");
    EXPECT_TRUE(error.contains("ORA-01017")) << error.toStdString();
    const QString server = connectError("SERVER NAME=sqlite:/nao/existe\nUSER NAME=COMPRADOR\nPASSWORD=x");
    EXPECT_TRUE(server.contains("/nao/existe")) << server.toStdString();
}

TEST_F(GlobalLibraryTest, SharedQueries) {
    ASSERT_EQ(connectError(settings("1")), QString());
    dataset::Connection& c = library.DBXConnection;
    EXPECT_EQ(GetUsuarioBanco(c), "COMPRADOR");

    const QDateTime server = GetDataHoraServidor(c);
    // secsTo is negative when the server is ahead, hence the absolute value.
    EXPECT_LE(qAbs(server.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(server.time().msec(), 0);

    // Company 1 of the demo has a BMP logo; company 2 has none.
    const auto logo = GetLogotipoEmpresa(c);
    // The optional is dereferenced next, so the test has to stop here if it is empty.
    ASSERT_TRUE(logo.has_value());
    EXPECT_FALSE(logo->isNull());
    library.SetEmpresa(2);
    EXPECT_FALSE(GetLogotipoEmpresa(c).has_value());
    EXPECT_THROW(library.SetEmpresa(99), dataset::DatabaseError); // not one of the user's companies
    // Still no logo after the refused change: a fall-back to company 1 would have brought its logo
    // back.
    EXPECT_FALSE(GetLogotipoEmpresa(c).has_value());

    // Arguments are the table, the column wanted, the key column, an extra condition and the key
    // value. An unknown key (999) and a condition that excludes the row (1 = 0) both give null,
    // while an unknown table throws.
    EXPECT_EQ(GetValorCampo(c, "VELDO_FIS.EMPRESA", "CODIGO_EMPRESA", "CODIGO_EMPRESA", "", 1.0).toString(), "1");
    EXPECT_TRUE(GetValorCampo(c, "VELDO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 999.0).isNull());
    EXPECT_TRUE(GetValorCampo(c, "VELDO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1 = 0", 1.0).isNull());
    EXPECT_FALSE(GetValorCampo(c, "VELDO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1 = 1", 1.0).isNull());
    EXPECT_THROW(GetValorCampo(c, "VELDO_FIS.NAO_EXISTE", "X", "Y", "", 1.0), dataset::DatabaseError);
}
