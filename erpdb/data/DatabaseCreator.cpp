#include "erpdb/data/DatabaseCreator.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/data/DemoData.h"
#include "erpdb/data/FolderAccess.h"
#include "erpdb/data/SchemaScripts.h"
#include "erpdb/data/SqliteRaw.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

#include <optional>
#include <utility>

namespace erp::erpdb {

namespace {

using dataset::DatabaseError;

struct SchemaScripts {
    const char* name;
    const char* tables;
    const char* units;
};

const SchemaScripts kSchemas[] = {
    {"VELDO", schema::kVELDOSql, schema::kVELDO_unitsSql},
    {"VELDO_MAT", schema::kVELDO_MATSql, schema::kVELDO_MAT_unitsSql},
    {"VELDO_VEN", schema::kVELDO_VENSql, schema::kVELDO_VEN_unitsSql},
    {"VELDO_FIS", schema::kVELDO_FISSql, schema::kVELDO_FIS_unitsSql},
    {"VELDO_FIN", schema::kVELDO_FINSql, schema::kVELDO_FIN_unitsSql},
};

// A folder removed on destruction unless released: whatever fails while the database is
// built, no half-made folder stays behind.
class ScratchFolder {
public:
    explicit ScratchFolder(QString path) : path_(std::move(path)) {}
    ~ScratchFolder() {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const QString& path() const { return path_; }
    void release() { path_.clear(); }

private:
    QString path_;
};

QString siblingPath(const QString& target, const char* tag) {
    const QFileInfo info(target);
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3").arg(info.fileName(), QLatin1String(tag), unique));
}

void checkTarget(const QFileInfo& target, bool force) {
    if (!target.exists())
        return;
    // --force replaces an earlier database, never some other folder given by mistake.
    if (force && target.isDir() && QFileInfo::exists(QDir(target.absoluteFilePath()).filePath(QStringLiteral("SYS.db"))))
        return;
    if (!target.isDir())
        throw DatabaseError(QStringLiteral("cannot create the database: %1 exists and is not a folder")
                                .arg(target.absoluteFilePath()));
    if (!QDir(target.absoluteFilePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw DatabaseError(QStringLiteral("cannot create the database: the folder %1 is not empty")
                                .arg(target.absoluteFilePath()));
}

void runScript(sqlite3* db, const char* script, const char* scriptName) {
    try {
        raw::execute(db, script);
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("script %1: %2").arg(QLatin1String(scriptName), error.message()));
    }
}

// Each schema file is created alone, so its views can only see its own tables, exactly as
// when the engine attaches it.
void createSchemaFile(const QString& folder, const SchemaScripts& scripts) {
    raw::Connection file(sqlite::schemaFilePath(folder, QLatin1String(scripts.name)), true);
    // The scratch folder is thrown away on any failure: syncing each DDL statement buys nothing.
    raw::execute(file.handle(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF");
    runScript(file.handle(), scripts.tables, scripts.name);
    runScript(file.handle(), scripts.units, (std::string(scripts.name) + "_units").c_str());
}

void insertLogins(sqlite3* db) {
    // Logins exist with no password ('!'); the security module sets passwords.
    raw::Inserter users(db, "main.DB_USERS", {"USERNAME"});
    const QByteArray demo = kDemoUser.toUtf8();
    users.row({std::string_view(demo.constData(), static_cast<std::size_t>(demo.size()))});
    users.row({"AUDITOR"});
}

// Seeds VELDO.SEQUENCIAS with the largest key of every table that has a single numeric key,
// so that writers taking ULTIMO_VALOR + 1 never collide with loaded rows.
void seedSequences(sqlite3* db) {
    raw::Statement upsert(db, "INSERT OR REPLACE INTO VELDO.SEQUENCIAS (NOME_SEQUENCIA, ULTIMO_VALOR) VALUES (?, ?)");
    for (const auto& scripts : kSchemas) {
        const std::string schemaName = scripts.name;
        std::vector<std::string> tables;
        {
            raw::Statement list(db, "SELECT name FROM " + schemaName +
                                        ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
            while (list.step())
                tables.push_back(list.columnText(0));
        }
        for (const auto& table : tables) {
            std::string keyColumn;
            int keys = 0;
            {
                raw::Statement info(db, "SELECT name, type, pk FROM pragma_table_info('" + table + "', '" + schemaName + "')");
                while (info.step()) {
                    if (info.columnInt(2) == 0)
                        continue;
                    ++keys;
                    if (QString::fromStdString(info.columnText(1)).startsWith(QLatin1String("NUMBER"), Qt::CaseInsensitive))
                        keyColumn = info.columnText(0);
                }
            }
            if (keys != 1 || keyColumn.empty())
                continue;
            raw::Statement max(db, "SELECT COALESCE(MAX(" + keyColumn + "), 0) FROM " + schemaName + "." + table);
            max.step();
            const std::string name = schemaName + "." + table;
            upsert.run({name, max.columnInt(0)});
        }
    }
}

void fillContent(const QString& folder, const CreateOptions& options) {
    raw::Connection catalog(sqlite::catalogFilePath(folder), false);
    sqlite3* db = catalog.handle();
    // The scratch folder is thrown away on any failure, so durability during the load buys
    // nothing; the rollback journal keeps the attached files consistent with each other.
    raw::execute(db, "PRAGMA main.synchronous=OFF");
    sqlite::attachErpSchemas(db, folder, false);
    for (const auto& scripts : kSchemas) {
        const std::string name = scripts.name;
        raw::execute(db, ("PRAGMA " + name + ".synchronous=OFF; PRAGMA " + name + ".cache_size=-100000").c_str());
    }
    // Rollback journal on every file: a transaction over attached files commits atomically
    // only with it (WAL does not span files).
    raw::execute(db, "PRAGMA journal_mode=DELETE");
    raw::execute(db, "BEGIN");
    try {
        insertLogins(db);
        switch (options.content) {
        case CreateOptions::Content::Empty: break;
        case CreateOptions::Content::Demo: insertDemoData(db); break;
        case CreateOptions::Content::Generated:
            insertGeneratedData(db, options.occurrences, options.itemsPerInvoice, options.seed);
            break;
        }
        seedSequences(db);
        raw::execute(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void buildInto(const QString& folder, const CreateOptions& options) {
    for (const auto& scripts : kSchemas)
        createSchemaFile(folder, scripts);
    {
        raw::Connection catalog(sqlite::catalogFilePath(folder), true);
        raw::execute(catalog.handle(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF");
        runScript(catalog.handle(), schema::kSYSSql, "SYS");
    }
    fillContent(folder, options);
}

// Puts the finished scratch folder in place of `target`, replacing what was there.
void moveIntoPlace(ScratchFolder& scratch, const QFileInfo& target) {
    const QString targetPath = target.absoluteFilePath();
    QString previous;
    if (target.exists()) {
        previous = siblingPath(targetPath, "old");
        if (!QDir().rename(targetPath, previous))
            throw DatabaseError(QStringLiteral("cannot replace %1: it cannot be moved aside").arg(targetPath));
    }
    if (!QDir().rename(scratch.path(), targetPath)) {
        if (!previous.isEmpty())
            QDir().rename(previous, targetPath);
        throw DatabaseError(QStringLiteral("cannot move the new database into %1").arg(targetPath));
    }
    scratch.release();
    if (!previous.isEmpty()) {
        QFileInfo old(previous);
        if (old.isDir())
            QDir(previous).removeRecursively();
        else
            QFile::remove(previous);
    }
}

} // namespace

void createDatabase(const QString& folder, const CreateOptions& options) {
    if (folder.isEmpty())
        throw DatabaseError(QStringLiteral("cannot create the database: no folder given"));
    const QFileInfo target(folder);
    checkTarget(target, options.force);
    if (options.content == CreateOptions::Content::Generated && (options.occurrences < 0 || options.itemsPerInvoice < 1))
        throw DatabaseError(QStringLiteral("cannot generate a database of %1 occurrences with %2 items per invoice")
                                .arg(options.occurrences)
                                .arg(options.itemsPerInvoice));

    const std::optional<gid_t> group =
        options.group.isEmpty() ? std::nullopt : std::optional<gid_t>(unixGroup(options.group));

    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        throw DatabaseError(QStringLiteral("cannot create the database: the folder %1 cannot be created").arg(parent));
    ScratchFolder scratch(siblingPath(target.absoluteFilePath(), "new"));
    // Private from the start: the files are written into a folder nobody else can enter.
    if (!QDir().mkdir(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        scratch.release();
        throw DatabaseError(QStringLiteral("cannot create the database: cannot create a folder beside %1")
                                .arg(target.absoluteFilePath()));
    }
    restrictAccess(scratch.path(), std::nullopt);
    buildInto(scratch.path(), options);
    restrictAccess(scratch.path(), group);
    moveIntoPlace(scratch, target);
}

} // namespace erp::erpdb
