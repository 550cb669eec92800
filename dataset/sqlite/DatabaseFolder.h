#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace erp::sqlite {

// An embedded ERP database is a folder of SQLite files: the catalogue SYS.db (logins,
// roles, DUAL), opened as the main database, and one file per ERP schema, attached under
// the schema's own name so that "VELDO_MAT.NOTA_ENTRADA" means what it means on Oracle.
inline const QStringList& erpSchemaNames() {
    static const QStringList names{"VELDO", "VELDO_MAT", "VELDO_VEN", "VELDO_FIS", "VELDO_FIN"};
    return names;
}

inline QString catalogFilePath(const QString& folder) {
    return QDir(folder).filePath("SYS.db");
}

inline QString schemaFilePath(const QString& folder, const QString& schema) {
    return QDir(folder).filePath(schema + ".db");
}

// The SQLite URI that opens an existing file read-write and never creates it: a wrong
// folder must not leave empty databases behind.
QString readWriteUri(const QString& path);

// Attaches the five schema files of `folder` to `db` under their schema names. With
// `asReadWriteUri` (for a connection opened with URI file names) a missing file is an error
// instead of a new empty database. DatabaseError names the file that could not be attached.
void attachErpSchemas(sqlite3* db, const QString& folder, bool asReadWriteUri);

} // namespace erp::sqlite
