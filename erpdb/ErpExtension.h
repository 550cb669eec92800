#pragma once

#include "dataset/sqlite/SqliteExtension.h"
#include "erpdb/Session.h"

#include <QHash>
#include <QSet>
#include <optional>

struct sqlite3_context;
struct sqlite3_value;

namespace erp::erpdb {

// The embedded ERP database's own behaviour on each connection: logins checked against
// their hashed passwords, ERP tables refused until the application role is enabled with its
// password, the password tables never readable by statements, USER, and the stored units.
class ErpExtension : public sqlite::SqliteExtension {
public:
    ErpExtension();

    void install(sqlite3* db) override;
    void login(sqlite3* db, const QString& user, const QString& password, bool trustedLocal,
               bool ownRowsOnly) override;
    void closing(sqlite3* db) override;
    bool knowsStoredUnit(const QString& canonicalName) const override;
    QString takeDenialMessage() override;
    const sqlite::RowFilters* rowFilters() const override;

    const Session& session() const { return session_; }

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
    static void oraUser(sqlite3_context* context, int argc, sqlite3_value** argv);
    static void oraSetRole(sqlite3_context* context, int argc, sqlite3_value** argv);
    QString storedHash(sqlite3* db, const char* sql, const QString& key);
    // Whether VELDO.USUARIO_EMPRESA lists the companies of the login (none listed: no limit).
    bool hasCompanyList(sqlite3* db, const QString& login);
    // Replaces a digest of an earlier form, or of older costs, once its password has matched.
    void upgradeDigest(sqlite3* db, const char* sql, const QString& key, const QString& storedHash,
                       const QString& password);

    Session session_;
    QSet<QString> units_;
    QHash<QString, QString> unitsReadingCompanies_; // SQLite name -> the unit's own
    bool internalAccess_ = false;                   // the extension's own statements
    // Statements typed as a login kept to some companies see and change their rows only.
    std::optional<sqlite::RowFilters> companyFilters_;
    QString denial_;
};

} // namespace erp::erpdb
