#include "erpdb/data/DatabaseCheck.h"

#include "dataset/sqlite/DatabaseFolder.h"
#include "erpdb/data/FolderAccess.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace erp::erpdb {

namespace {

// The lines of "PRAGMA integrity_check" other than its lone "ok", or why it could not run.
QStringList integrityFaults(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {QStringLiteral("%1: missing").arg(path)};
    sqlite3* db = nullptr;
    QStringList faults;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (!line || qstrcmp(line, "ok") == 0)
                continue;
            // One fault may span lines ("*** in database main ***" and what follows).
            for (const QString& part : QString::fromUtf8(line).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                faults.append(QStringLiteral("%1: %2").arg(path, part));
        }
    }
    if (rc != SQLITE_DONE)
        faults.append(QStringLiteral("%1: %2").arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                            : QStringLiteral("out of memory")));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return faults;
}

} // namespace

QStringList checkDatabase(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("%1: no such folder").arg(folder)};
    QStringList faults = looseModes(folder);
    faults += integrityFaults(sqlite::catalogFilePath(folder));
    for (const QString& schema : sqlite::erpSchemaNames())
        faults += integrityFaults(sqlite::schemaFilePath(folder, schema));
    return faults;
}

} // namespace erp::erpdb
