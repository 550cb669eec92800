#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace erp::sqlite {

// An embedded ERP database is a folder of SQLite files: the catalogue SYS.db (logins,
// roles, DUAL), opened as the main database, and one file per ERP schema, attached under
// the schema's own name so that "VELDO_MAT.NOTA_ENTRADA" means what it means on Oracle.
inline const QStringList& erpSchemaNames() {
    static const QStringList names{"VELDO", "VELDO_MAT", "VELDO_VEN", "VELDO_FIS", "VELDO_FIN"};
    return names;
}

inline QString catalogFilePath(const QString& folder) { return QDir(folder).filePath("SYS.db"); }

inline QString schemaFilePath(const QString& folder, const QString& schema) {
    return QDir(folder).filePath(schema + ".db");
}

} // namespace erp::sqlite
