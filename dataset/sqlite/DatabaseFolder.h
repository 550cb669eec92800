#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdint>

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
// folder must not leave empty databases behind. It goes through folderVfsName().
QString readWriteUri(const QString& path);

// Written into each file's header when the database is created (SQLite's application id):
// it tells a file of this product from any other SQLite file, and says which of the six it
// is. `schema` is one of erpSchemaNames(), or empty for the catalogue.
std::int32_t fileMark(const QString& schema);
// What a mark names: "SYS.db" or the schema's file name; empty when it is no mark of ours.
QString fileOfMark(std::int32_t mark);

// Refuses a folder whose files are not the ones they should be (emptied, swapped, copied
// from one another, foreign): the catalogue opened as main and the schemas attached must
// each carry their own mark. DatabaseError names the file and what it holds instead.
void requireFileMarks(sqlite3* db, const QString& folder);

// Removes what a writer killed in the middle of a commit across files may leave behind: a
// cross-file journal ("SYS.db-mj...") that no file's journal refers to any more. Only
// while it holds every file's write lock, so no live writer is in the middle of its commit;
// taking the lock first rolls back the journals that still refer to one. Busy or read-only:
// left for a later open.
void removeStaleSuperJournals(sqlite3* db, const QString& folder);

// Attaches the five schema files of `folder` to `db` under their schema names. With
// `asReadWriteUri` (for a connection opened with URI file names) a missing file is an error
// instead of a new empty database. DatabaseError names the file that could not be attached.
void attachErpSchemas(sqlite3* db, const QString& folder, bool asReadWriteUri);

} // namespace erp::sqlite
