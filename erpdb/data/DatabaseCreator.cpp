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

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace erp::erpdb {

namespace {

using dataset::DatabaseError;

// A folder removed on destruction unless released: whatever fails while the database is
// built, no half-made folder stays behind. While it exists its maker holds a lock on it, so
// that a later create can tell the left-over of a killed one from a folder still being built.
class ScratchFolder {
public:
    explicit ScratchFolder(QString path) : path_(std::move(path)) {}
    ~ScratchFolder() {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
        unlock();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const QString& path() const { return path_; }
    bool make() {
        if (!QDir().mkdir(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            path_.clear();
            return false;
        }
        lock_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ >= 0)
            ::flock(lock_, LOCK_EX);
        return true;
    }
    void release() {
        path_.clear();
        unlock();
    }

private:
    void unlock() {
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
    }
    QString path_;
    int lock_ = -1;
};

QString siblingPath(const QString& target, const char* tag) {
    const QFileInfo info(target);
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2-%3").arg(info.fileName(), QLatin1String(tag), unique));
}

// Removes the scratch folders that creates of `target` killed before they finished left
// beside it; a folder whose maker still holds its lock is being built and stays.
void removeKilledScratchFolders(const QFileInfo& target) {
    const QDir parent = target.absoluteDir();
    const QString pattern = QStringLiteral(".%1.new-*").arg(target.fileName());
    for (const QString& name : parent.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = parent.filePath(name);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        ::close(fd);
    }
}

// The entries a database folder may hold: its six files and the journals SQLite writes
// beside them.
bool isDatabaseEntry(const QString& name) {
    QStringList files{QStringLiteral("SYS.db")};
    for (const QString& schema : sqlite::erpSchemaNames())
        files.append(schema + QStringLiteral(".db"));
    for (const QString& file : files) {
        if (name == file || name == file + QStringLiteral("-journal") ||
            name == file + QStringLiteral("-wal") || name == file + QStringLiteral("-shm"))
            return true;
    }
    return name.startsWith(QLatin1String("SYS.db-mj"));
}

// Whether `path` is the catalogue of a database: it carries the catalogue's mark, or (made
// before files were marked) holds the catalogue's tables.
bool isCatalogue(const QString& path) {
    sqlite3* db = nullptr;
    bool catalogue = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const char* sql = "SELECT (SELECT application_id FROM pragma_application_id) = ?1 OR "
                          "(SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                          "name IN ('DB_USERS', 'DB_ROLES', 'DUAL')) = 3";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(stmt, 1, sqlite::fileMark(QString()));
            catalogue = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return catalogue;
}

// --force replaces an earlier database, never a folder of other files given by mistake: the
// folder may hold nothing but a database's files, and its catalogue must be one.
void requireReplaceableDatabase(const QFileInfo& target) {
    const QString path = target.absoluteFilePath();
    if (target.isSymLink())
        throw DatabaseError(
            QStringLiteral("cannot replace %1: it is a symbolic link; name the folder it points to")
                .arg(path));
    const QDir dir(path);
    const QStringList all =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QStringList foreign;
    for (const QString& entry : all) {
        if (!isDatabaseEntry(entry) || !QFileInfo(dir.filePath(entry)).isFile() ||
            QFileInfo(dir.filePath(entry)).isSymLink())
            foreign.append(entry);
    }
    if (!foreign.isEmpty()) {
        const qsizetype shown = 5;
        QString names = QStringList(foreign.mid(0, shown)).join(QStringLiteral(", "));
        if (foreign.size() > shown)
            names += QStringLiteral(" and %1 more").arg(foreign.size() - shown);
        throw DatabaseError(
            QStringLiteral("cannot replace %1: it holds %2, which %3 not part of a database")
                .arg(path, names, foreign.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    }
    const QString catalogue = sqlite::catalogFilePath(path);
    if (!QFileInfo(catalogue).isFile() || !isCatalogue(catalogue))
        throw DatabaseError(
            QStringLiteral("cannot replace %1: its SYS.db is missing or is not a database catalogue")
                .arg(path));
}

void checkTarget(const QFileInfo& target, bool force) {
    if (!target.exists() && !target.isSymLink())
        return;
    if (!target.isDir())
        throw DatabaseError(QStringLiteral("cannot create the database: %1 exists and is not a folder")
                                .arg(target.absoluteFilePath()));
    if (QDir(target.absoluteFilePath())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return;
    if (!force)
        throw DatabaseError(QStringLiteral("cannot create the database: the folder %1 is not empty")
                                .arg(target.absoluteFilePath()));
    requireReplaceableDatabase(target);
}

void runScript(sqlite3* db, const char* script, const char* scriptName) {
    try {
        raw::execute(db, script);
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("script %1: %2").arg(QLatin1String(scriptName), error.message()));
    }
}

// Which of the folder's files this is (see sqlite::fileMark): the engine and the check refuse
// a file without its own mark.
void writeMark(sqlite3* db, const QString& schema) {
    raw::execute(
        db, QStringLiteral("PRAGMA application_id = %1").arg(sqlite::fileMark(schema)).toUtf8().constData());
}

// Each schema file is created alone, so its views can only see its own tables, exactly as
// when the engine attaches it.
void createSchemaFile(const QString& folder, const schema::SchemaScript& scripts) {
    raw::Connection file(sqlite::schemaFilePath(folder, QLatin1String(scripts.name)), true);
    // The scratch folder is thrown away on any failure: syncing each DDL statement buys nothing.
    raw::execute(file.handle(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF");
    writeMark(file.handle(), QLatin1String(scripts.name));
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
    raw::Statement upsert(
        db, "INSERT OR REPLACE INTO VELDO.SEQUENCIAS (NOME_SEQUENCIA, ULTIMO_VALOR) VALUES (?, ?)");
    for (const auto& scripts : schema::schemaScripts()) {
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

// The history of chosen types, counted once from the loaded occurrences: the data is loaded
// in whatever order suits it, and from now on the schema's triggers keep the counts.
void countChosenTypes(sqlite3* db) {
    raw::execute(
        db, "DELETE FROM VELDO_MAT.HISTORICO_TIPO_OCORRENCIA;"
            " INSERT INTO VELDO_MAT.HISTORICO_TIPO_OCORRENCIA"
            " (CODIGO_FORNECEDOR, TIPO_DIVERGENCIA, CATEGORIA, ID_OCORRENCIAS_COMPRAS, VEZES, ULTIMA_ESCOLHA)"
            " SELECT CODIGO_FORNECEDOR, TIPO_DIVERGENCIA, CATEGORIA, ID_OCORRENCIAS_COMPRAS, count(*),"
            " max(DATA_FECHAMENTO) FROM VELDO_MAT.ITEM_TIPO_OCORRENCIA WHERE SITUACAO = 'R'"
            " GROUP BY CODIGO_FORNECEDOR, TIPO_DIVERGENCIA, CATEGORIA, ID_OCORRENCIAS_COMPRAS");
}

void fillContent(const QString& folder, const CreateOptions& options) {
    raw::Connection catalog(sqlite::catalogFilePath(folder), false);
    sqlite3* db = catalog.handle();
    // The scratch folder is thrown away on any failure, so durability during the load buys
    // nothing; the rollback journal keeps the attached files consistent with each other.
    raw::execute(db, "PRAGMA main.synchronous=OFF");
    sqlite::attachErpSchemas(db, folder, false);
    for (const auto& scripts : schema::schemaScripts()) {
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
        countChosenTypes(db);
        seedSequences(db);
        raw::execute(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void buildInto(const QString& folder, const CreateOptions& options) {
    for (const auto& scripts : schema::schemaScripts())
        createSchemaFile(folder, scripts);
    {
        raw::Connection catalog(sqlite::catalogFilePath(folder), true);
        raw::execute(catalog.handle(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF");
        writeMark(catalog.handle(), QString());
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
    // "DIR/" names DIR: the scratch folder goes beside it, not into it.
    const QFileInfo target(QDir::cleanPath(QDir(folder).absolutePath()));
    checkTarget(target, options.force);
    if (options.content == CreateOptions::Content::Generated && (options.occurrences < 0 || options.itemsPerInvoice < 1))
        throw DatabaseError(QStringLiteral("cannot generate a database of %1 occurrences with %2 items per invoice")
                                .arg(options.occurrences)
                                .arg(options.itemsPerInvoice));

    const std::optional<gid_t> group =
        options.group.isEmpty() ? std::nullopt : std::optional<gid_t>(unixGroup(options.group));

    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        throw DatabaseError(
            QStringLiteral("cannot create the database: the folder %1 cannot be created").arg(parent));
    removeKilledScratchFolders(target);
    ScratchFolder scratch(siblingPath(target.absoluteFilePath(), "new"));
    // Private from the start: the files are written into a folder nobody else can enter.
    if (!scratch.make()) {
        throw DatabaseError(QStringLiteral("cannot create the database: cannot create a folder beside %1")
                                .arg(target.absoluteFilePath()));
    }
    restrictAccess(scratch.path(), std::nullopt);
    buildInto(scratch.path(), options);
    restrictAccess(scratch.path(), group);
    moveIntoPlace(scratch, target);
}

} // namespace erp::erpdb
