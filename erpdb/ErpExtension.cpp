#include "erpdb/ErpExtension.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/CompanyRows.h"
#include "erpdb/Security.h"
#include "erpdb/data/SchemaRevision.h"
#include "erpdb/units/StoredUnits.h"

#include <sqlite3.h>

namespace erp::erpdb {

using dataset::DatabaseError;

namespace {

// Restores a flag on every path out of a scope.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

QString text(sqlite3_value* value) {
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return raw ? QString::fromUtf8(raw, sqlite3_value_bytes(value)) : QString();
}

// Statements that create, change or drop tables, indexes, views or triggers, or that write
// the engine's statistics tables, whatever their shape.
bool changesSchema(int action) {
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        return true;
    default:
        return false;
    }
}

} // namespace

ErpExtension::ErpExtension() {
    // The units that touch no company's rows: the session's settings, and index values.
    static const QSet<QString> companyFree{
        QStringLiteral("VELDO.SET_NLS_PARAMETERS"), QStringLiteral("VELDO.PKG_VELDO.SET_EMPRESA"),
        QStringLiteral("VELDO.PKG_VELDO.GET_EMPRESA"), QStringLiteral("VELDO_FIN.VALOR_INDICE")};
    for (const StoredUnit& unit : storedUnitCatalog()) {
        units_.insert(unit.name);
        if (!companyFree.contains(unit.name))
            unitsReadingCompanies_.insert(sqlite::mangledUnitName(unit.name), unit.name);
    }
}

bool ErpExtension::knowsStoredUnit(const QString& canonicalName) const { return units_.contains(canonicalName); }

QString ErpExtension::takeDenialMessage() { return std::exchange(denial_, QString()); }

const sqlite::RowFilters* ErpExtension::rowFilters() const {
    return companyFilters_ ? &*companyFilters_ : nullptr;
}

int ErpExtension::authorize(void* self, int action, const char* a, const char* b, const char* database,
                            const char*) {
    auto* extension = static_cast<ErpExtension*>(self);
    if (extension->internalAccess_)
        return SQLITE_OK;
    // The stored units read and write company rows beside the filters: a session kept to its
    // login's companies calls only those that touch none, as functions or as tables.
    if (extension->companyFilters_ && (action == SQLITE_FUNCTION || action == SQLITE_READ)) {
        const auto unit = extension->unitsReadingCompanies_.constFind(
            QString::fromUtf8(action == SQLITE_FUNCTION ? b : a).toUpper());
        if (unit != extension->unitsReadingCompanies_.constEnd()) {
            extension->denial_ =
                QStringLiteral("ORA-01031: privilégios insuficientes: o usuário %1 só vê as suas "
                               "empresas, e %2 lê dados de todas; use-a pelo produto.")
                    .arg(extension->session_.user, *unit);
            return SQLITE_DENY;
        }
    }
    if (action == SQLITE_ATTACH || action == SQLITE_DETACH || action == SQLITE_PRAGMA) {
        extension->denial_ = QStringLiteral("ORA-01031: privilégios insuficientes para alterar a sessão.");
        return SQLITE_DENY;
    }
    if (declaringTableFunction())
        return SQLITE_OK; // a stored unit's own columns, not a statement's DDL
    if (changesSchema(action)) {
        extension->denial_ =
            QStringLiteral("ORA-01031: privilégios insuficientes: a estrutura do banco de dados só "
                           "muda quando ele é criado (erpdb create).");
        return SQLITE_DENY;
    }
    const bool write = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
    if ((!write && action != SQLITE_READ) || !database || !a)
        return SQLITE_OK;
    const QString schema = QString::fromUtf8(database);
    const QString table = QString::fromUtf8(a);
    // The catalogue: its password tables are unreadable, and nothing in it (DUAL included,
    // whose single row statements rely on) is written but by the extension itself.
    if (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
        schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) {
        const bool secret = table.compare(QLatin1String("DB_USERS"), Qt::CaseInsensitive) == 0 ||
                            table.compare(QLatin1String("DB_ROLES"), Qt::CaseInsensitive) == 0;
        if (secret) {
            extension->denial_ = QStringLiteral("ORA-00942: a tabela ou view %1 não existe.").arg(table);
            return SQLITE_DENY;
        }
        if (write) {
            extension->denial_ =
                QStringLiteral("ORA-01031: privilégios insuficientes para alterar %1.").arg(table.toUpper());
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
    // A login kept to its companies cannot give itself another.
    if (write && extension->companyFilters_ &&
        schema.compare(QLatin1String("VELDO"), Qt::CaseInsensitive) == 0 &&
        table.compare(QLatin1String("USUARIO_EMPRESA"), Qt::CaseInsensitive) == 0) {
        extension->denial_ =
            QStringLiteral("ORA-01031: privilégios insuficientes para alterar VELDO.USUARIO_EMPRESA.");
        return SQLITE_DENY;
    }
    if (!extension->session_.roleEnabled && sqlite::erpSchemaNames().contains(schema, Qt::CaseInsensitive)) {
        extension->denial_ = QStringLiteral("ORA-01031: privilégios insuficientes: a função VELDO_USER não está "
                                            "habilitada (acesso a %1.%2).")
                                 .arg(schema.toUpper(), table.toUpper());
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

void ErpExtension::oraUser(sqlite3_context* context, int, sqlite3_value**) {
    auto* extension = static_cast<ErpExtension*>(sqlite3_user_data(context));
    const QByteArray user = extension->session_.user.toUtf8();
    sqlite3_result_text(context, user.constData(), int(user.size()), SQLITE_TRANSIENT);
}

QString ErpExtension::storedHash(sqlite3* db, const char* sql, const QString& key) {
    FlagGuard guard(internalAccess_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw DatabaseError(message);
    }
    const QByteArray utf8 = key.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    QString hash;
    bool found = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        found = true;
        hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return found ? hash : QString();
}

bool ErpExtension::hasCompanyList(sqlite3* db, const QString& login) {
    return !storedHash(db, "SELECT 'x' FROM VELDO.USUARIO_EMPRESA WHERE USUARIO = ? LIMIT 1", login).isNull();
}

void ErpExtension::upgradeDigest(sqlite3* db, const char* sql, const QString& key, const QString& storedHash,
                                 const QString& password) {
    if (!digestIsOutdated(storedHash))
        return;
    const QByteArray newHash = hashPassword(password).toUtf8();
    const QByteArray keyText = key.toUtf8();
    const QByteArray oldHash = storedHash.toUtf8();
    FlagGuard guard(internalAccess_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, newHash.constData(), int(newHash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, keyText.constData(), int(keyText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, oldHash.constData(), int(oldHash.size()), SQLITE_TRANSIENT);
        // A catalogue this login may only read, or one busy elsewhere, keeps the old digest: it
        // still verifies, and the next login tries again.
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
}

void ErpExtension::oraSetRole(sqlite3_context* context, int, sqlite3_value** argv) {
    auto* extension = static_cast<ErpExtension*>(sqlite3_user_data(context));
    const QString role = text(argv[0]).toUpper();
    const QString password = text(argv[1]);
    try {
        const QString hash = extension->storedHash(sqlite3_context_db_handle(context),
                                                   "SELECT PASSWORD_HASH FROM main.DB_ROLES WHERE ROLE = ?", role);
        if (hash.isNull()) {
            const QByteArray message = QStringLiteral("ORA-01919: a função '%1' não existe.").arg(role).toUtf8();
            sqlite3_result_error(context, message.constData(), int(message.size()));
            return;
        }
        if (!verifyPassword(password, hash)) {
            const QByteArray message =
                QStringLiteral("ORA-01979: senha ausente ou inválida para a função '%1'.").arg(role).toUtf8();
            sqlite3_result_error(context, message.constData(), int(message.size()));
            return;
        }
        extension->upgradeDigest(sqlite3_context_db_handle(context),
                                 "UPDATE main.DB_ROLES SET PASSWORD_HASH = ? WHERE ROLE = ? AND PASSWORD_HASH = ?",
                                 role, hash, password);
        extension->session_.roleEnabled = true;
        sqlite3_result_null(context);
    } catch (const DatabaseError& error) {
        const QByteArray message = error.message().toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    }
}

void ErpExtension::install(sqlite3* db) {
    requireChoiceHistory(db);
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ORA_USER", 0, flags, this, &ErpExtension::oraUser, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ORA_SET_ROLE", 2, SQLITE_UTF8, this, &ErpExtension::oraSetRole, nullptr,
                               nullptr, nullptr);
    installStoredUnits(db, &session_);
    sqlite3_set_authorizer(db, &ErpExtension::authorize, this);
}

void ErpExtension::closing(sqlite3* db) { releaseStoredUnits(db); }

void ErpExtension::login(sqlite3* db, const QString& user, const QString& password, bool trustedLocal,
                         bool ownRowsOnly) {
    const QString name = user.trimmed().toUpper();
    const QString hash = storedHash(db, "SELECT PASSWORD_HASH FROM main.DB_USERS WHERE USERNAME = ?", name);
    const bool known = !name.isEmpty() && !hash.isNull();
    // The owner's local tools skip the password only when they give none.
    const bool checkPassword = !trustedLocal || !password.isEmpty();
    // Checked for unknown logins too (against nothing), so the time taken tells nobody
    // which logins exist.
    const bool passwordMatches = checkPassword && verifyPassword(password, hash);
    if (!known || (checkPassword && !passwordMatches))
        throw DatabaseError(QStringLiteral("ORA-01017: usuário/senha inválidos; logon negado."));
    if (passwordMatches)
        upgradeDigest(db, "UPDATE main.DB_USERS SET PASSWORD_HASH = ? WHERE USERNAME = ? AND PASSWORD_HASH = ?", name,
                      hash, password);
    session_.user = name;
    // The owner's local tools act with the application's privileges from the start, and see
    // every company's rows; so does a login the catalogue keeps to no list of companies.
    session_.roleEnabled = trustedLocal;
    session_.companiesLimited = !trustedLocal && hasCompanyList(db, name);
    // The product's own statements choose the companies' rows themselves (EMPRESAS_PERMITIDAS)
    // and call the stored units, which read beside any filter; a statement typed as the login
    // is read through the filters instead.
    if (ownRowsOnly && session_.companiesLimited) {
        FlagGuard guard(internalAccess_);
        companyFilters_ = installCompanyFilters(db, name);
    }
}

} // namespace erp::erpdb
