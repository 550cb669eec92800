// Password digests: Argon2id for new ones, the earlier PBKDF2 form still accepted and replaced
// at the next successful login, wrong passwords refused in either form.

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/PasswordDigest.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using erp::erpdb::digestIsOutdated;
using erp::erpdb::hashPassword;
using erp::erpdb::verifyPassword;
using erp::test::TestDatabase;

// PBKDF2-HMAC-SHA256 of "senha-antiga", 10,000 iterations, as earlier versions stored it;
// computed apart from this code base (Python's hashlib.pbkdf2_hmac).
const QString kOldDigest = QStringLiteral("pbkdf2-sha256$10000$000102030405060708090a0b0c0d0e0f$"
                                          "d57af55a150038788d8c0d9fcf3ca2fe2bf8c1251cc8b7119c7660cb1d0b3f16");
const QString kOldPassword = QStringLiteral("senha-antiga");
// The same for the role password "PAPELANTIGO123".
const QString kOldRoleDigest =
    QStringLiteral("pbkdf2-sha256$10000$0f0e0d0c0b0a09080706050403020100$"
                   "e4a95a97d135444c6e46db8841213b779610493967076a9ddb999b2a2c4a9232");
const QString kOldRolePassword = QStringLiteral("PAPELANTIGO123");

// Reads or writes one digest of the catalogue, past the engine that hides them.
class Catalogue {
public:
    explicit Catalogue(const QString& folder) {
        if (sqlite3_open(erp::sqlite::catalogFilePath(folder).toUtf8().constData(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open the catalogue";
    }
    ~Catalogue() { sqlite3_close(db_); }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    QString digest(const char* table, const char* keyColumn, const QString& key) {
        QString result;
        run(QStringLiteral("SELECT PASSWORD_HASH FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key},
            &result);
        return result;
    }
    void setDigest(const char* table, const char* keyColumn, const QString& key, const QString& digest) {
        run(QStringLiteral("UPDATE %1 SET PASSWORD_HASH = ? WHERE %2 = ?").arg(table, keyColumn),
            {digest, key});
    }

private:
    void run(const QString& sql, const QStringList& values, QString* firstColumn = nullptr) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_);
            return;
        }
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(stmt, i + 1, values[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && firstColumn)
            *firstColumn = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
    }

    sqlite3* db_ = nullptr;
};

// Logs in as the demo user with `password` and enables the role with `rolePassword`; gives
// the first error, empty when both succeeded.
QString loginError(const TestDatabase& database, const QString& password, const QString& rolePassword) {
    erp::dataset::Connection connection;
    connection.settings().database = database.databaseText();
    connection.settings().userName = erp::erpdb::kDemoUser;
    connection.settings().password = password;
    try {
        connection.open();
        erp::dataset::Query role(connection);
        role.setSql(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") + rolePassword);
        role.execSQL();
    } catch (const erp::dataset::DatabaseError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(PasswordDigest, NewDigestsAreArgon2idWithTodaysCosts) {
    const QString digest = hashPassword(QStringLiteral("çedilha e espaço"));
    EXPECT_TRUE(digest.startsWith(QLatin1String("$argon2id$v=19$m=19456,t=2,p=1$"))) << digest.toStdString();
    EXPECT_NE(digest, hashPassword(QStringLiteral("çedilha e espaço"))) << "no salt";
    EXPECT_TRUE(verifyPassword(QStringLiteral("çedilha e espaço"), digest));
    EXPECT_FALSE(verifyPassword(QStringLiteral("cedilha e espaco"), digest));
    EXPECT_FALSE(verifyPassword(QString(), digest));
    EXPECT_FALSE(digestIsOutdated(digest));
    // Argon2id of "senha" with costs below today's (12 MiB, three passes) verifies, and asks to
    // be replaced.
    const QString cheaper = QStringLiteral(
        "$argon2id$v=19$m=12288,t=3,p=1$taWm/hTroSECZufj3KwVqA$ZoTiMU7+emrsdPWshT+y5Bl+eiQx01BoO5L94fSOfys");
    EXPECT_TRUE(verifyPassword(QStringLiteral("senha"), cheaper));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Senha"), cheaper));
    EXPECT_TRUE(digestIsOutdated(cheaper));
}

TEST(PasswordDigest, OldDigestsVerifyAndAreOutdated) {
    EXPECT_TRUE(verifyPassword(kOldPassword, kOldDigest));
    EXPECT_TRUE(digestIsOutdated(kOldDigest));
    const QString refused[] = {QStringLiteral("senha-antigA"), QStringLiteral("senha-antiga "), QString()};
    for (const QString& password : refused)
        EXPECT_FALSE(verifyPassword(password, kOldDigest)) << password.toStdString();
    // What no password of any kind matches: a login without one, damaged digests.
    const QString damaged[] = {
        QStringLiteral("!"),
        QString(),
        QStringLiteral("pbkdf2-sha256$0$000102030405060708090a0b0c0d0e0f$d57a"),
        QStringLiteral(
            "pbkdf2-sha256$10000$$d57af55a150038788d8c0d9fcf3ca2fe2bf8c1251cc8b7119c7660cb1d0b3f16"),
        QStringLiteral("pbkdf2-sha256$10000$000102030405060708090a0b0c0d0e0f$d57af55a15"),
        QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$lixo"),
    };
    for (const QString& digest : damaged)
        EXPECT_FALSE(verifyPassword(kOldPassword, digest)) << digest.toStdString();
}

TEST(PasswordDigest, OldDigestsAreReplacedAtTheNextSuccessfulLogin) {
    TestDatabase database;
    Catalogue catalogue(database.folder());
    catalogue.setDigest("DB_USERS", "USERNAME", erp::erpdb::kDemoUser, kOldDigest);
    catalogue.setDigest("DB_ROLES", "ROLE", QStringLiteral("VELDO_USER"), kOldRoleDigest);
    auto userDigest = [&] { return catalogue.digest("DB_USERS", "USERNAME", erp::erpdb::kDemoUser); };
    auto roleDigest = [&] { return catalogue.digest("DB_ROLES", "ROLE", QStringLiteral("VELDO_USER")); };

    // Refusals change nothing.
    EXPECT_TRUE(
        loginError(database, QStringLiteral("senha-errada"), kOldRolePassword).startsWith("ORA-01017"));
    EXPECT_EQ(userDigest(), kOldDigest);
    // The login succeeds, so its digest is replaced; the role's, refused, stays.
    EXPECT_TRUE(loginError(database, kOldPassword, QStringLiteral("SENHAERRADA")).contains("ORA-01979"));
    const QString newUserDigest = userDigest();
    EXPECT_TRUE(newUserDigest.startsWith(QLatin1String("$argon2id$"))) << newUserDigest.toStdString();
    EXPECT_EQ(roleDigest(), kOldRoleDigest);

    EXPECT_EQ(loginError(database, kOldPassword, kOldRolePassword).toStdString(), "");
    EXPECT_TRUE(roleDigest().startsWith(QLatin1String("$argon2id$"))) << roleDigest().toStdString();
    EXPECT_EQ(userDigest(), newUserDigest) << "a current digest is left alone";

    // The new digests let the same passwords in, and only them.
    EXPECT_EQ(loginError(database, kOldPassword, kOldRolePassword).toStdString(), "");
    EXPECT_TRUE(
        loginError(database, QStringLiteral("senha-errada"), kOldRolePassword).startsWith("ORA-01017"));
    EXPECT_TRUE(loginError(database, kOldPassword, QStringLiteral("SENHAERRADA")).contains("ORA-01979"));
}

TEST(PasswordDigest, UnknownLoginsAndLoginsWithoutPasswordAreRefused) {
    TestDatabase database;
    erp::dataset::Connection connection;
    connection.settings().database = database.databaseText();
    const struct {
        const char* user;
        QString password;
    } cases[] = {
        {"NINGUEM", TestDatabase::kPassword}, // no such login
        {"AUDITOR", QString()},               // a login no password was ever given
        {"AUDITOR", QStringLiteral("!")},     // ... whose digest is "!"
        {"COMPRADOR", QString()},             // an empty password is no password
    };
    for (const auto& c : cases) {
        connection.settings().userName = QLatin1String(c.user);
        connection.settings().password = c.password;
        try {
            connection.open();
            ADD_FAILURE() << c.user << " logged in";
        } catch (const erp::dataset::DatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith("ORA-01017")) << error.message().toStdString();
        }
    }
}
