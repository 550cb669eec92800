#include "erpdb/data/DatabaseCheck.h"

#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/data/FolderAccess.h"
#include "erpdb/data/SchemaScripts.h"

#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

namespace erp::erpdb {

namespace {

// One file of the folder: the catalogue (schema empty) or a schema's file.
struct ExpectedFile {
    QString schema;
    QString path;
    const char* scripts[2];
};

// The rows of a one-column statement, or an empty list with `error` set.
QStringList column(sqlite3* db, const char* sql, QString& error) {
    sqlite3_stmt* stmt = nullptr;
    QStringList values;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            values.append(QString::fromUtf8(text ? text : ""));
        }
    }
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return values;
}

const char* const kObjectsSql = "SELECT type || ' ' || name FROM sqlite_master "
                                "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name";

// What the creation scripts make in a file: "table NAME", "index NAME", "view NAME".
QStringList expectedObjects(const ExpectedFile& file) {
    sqlite3* db = nullptr;
    QStringList objects;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
        bool ran = true;
        for (const char* script : file.scripts)
            ran = ran && (!script || sqlite3_exec(db, script, nullptr, nullptr, nullptr) == SQLITE_OK);
        QString error;
        if (ran)
            objects = column(db, kObjectsSql, error);
    }
    sqlite3_close(db);
    return objects;
}

// Which file this is, by its mark and its objects; one line per fault.
QStringList contentFaults(sqlite3* db, const ExpectedFile& file) {
    QString error;
    const QStringList mark = column(db, "PRAGMA application_id", error);
    if (!error.isEmpty())
        return {QStringLiteral("%1: %2").arg(file.path, error)};
    const std::int32_t found = mark.isEmpty() ? 0 : std::int32_t(mark.first().toLongLong());
    if (found != sqlite::fileMark(file.schema)) {
        const QString other = sqlite::fileOfMark(found);
        return {
            other.isEmpty()
                ? QStringLiteral("%1: not a file of this database (empty, or made elsewhere)").arg(file.path)
                : QStringLiteral("%1: holds the database's %2 instead").arg(file.path, other)};
    }
    const QStringList present = column(db, kObjectsSql, error);
    if (!error.isEmpty())
        return {QStringLiteral("%1: %2").arg(file.path, error)};
    const QSet<QString> have(present.begin(), present.end());
    QStringList faults;
    for (const QString& object : expectedObjects(file)) {
        if (!have.contains(object))
            faults.append(QStringLiteral("%1: the %2 is missing").arg(file.path, object));
    }
    // The one change of structure a database made earlier can miss: say what to do about it.
    if (file.schema == QLatin1String("VELDO_MAT") &&
        !have.contains(QStringLiteral("table HISTORICO_TIPO_OCORRENCIA")))
        faults.append(
            QStringLiteral("%1: made before the history of chosen occurrence types was kept; recreate "
                           "the database with \"erpdb create --force\"")
                .arg(file.path));
    return faults;
}

// The lines of "PRAGMA integrity_check" other than its lone "ok", or why it could not run.
QStringList integrityFaults(sqlite3* db, const QString& path) {
    QString error;
    QStringList faults;
    for (const QString& line : column(db, "PRAGMA integrity_check", error)) {
        if (line == QLatin1String("ok"))
            continue;
        // One fault may span lines ("*** in database main ***" and what follows).
        for (const QString& part : line.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            faults.append(QStringLiteral("%1: %2").arg(path, part));
    }
    if (!error.isEmpty())
        faults.append(QStringLiteral("%1: %2").arg(path, error));
    return faults;
}

QStringList fileFaults(const ExpectedFile& file) {
    if (!QFileInfo(file.path).isFile())
        return {QStringLiteral("%1: missing").arg(file.path)};
    sqlite3* db = nullptr;
    QStringList faults;
    if (sqlite3_open_v2(file.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        faults.append(QStringLiteral("%1: %2").arg(file.path, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                                 : QStringLiteral("out of memory")));
    } else {
        faults = integrityFaults(db, file.path);
        if (faults.isEmpty())
            faults = contentFaults(db, file);
    }
    sqlite3_close(db);
    return faults;
}

} // namespace

QStringList checkDatabase(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("%1: no such folder").arg(folder)};
    QStringList faults = looseModes(folder);
    faults += fileFaults({QString(), sqlite::catalogFilePath(folder), {schema::kSYSSql, nullptr}});
    for (const schema::SchemaScript& scripts : schema::schemaScripts()) {
        const QString name = QLatin1String(scripts.name);
        faults += fileFaults({name, sqlite::schemaFilePath(folder, name), {scripts.tables, scripts.units}});
    }
    return faults;
}

} // namespace erp::erpdb
