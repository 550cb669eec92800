#include "dataset/sqlite/DatabaseFolder.h"

#include "dataset/Errors.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace erp::sqlite {

QString readWriteUri(const QString& path) {
    return QStringLiteral("file:%1?mode=rw")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")));
}

void attachErpSchemas(sqlite3* db, const QString& folder, bool asReadWriteUri) {
    for (const QString& schema : erpSchemaNames()) {
        const QString path = schemaFilePath(folder, schema);
        const QByteArray sql = "ATTACH DATABASE ? AS \"" + schema.toLatin1() + "\"";
        const QByteArray name =
            (asReadWriteUri ? readWriteUri(path) : QFileInfo(path).absoluteFilePath()).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
        }
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw dataset::DatabaseError(
                QStringLiteral("O arquivo %1 não pôde ser aberto: %2").arg(path, message));
    }
}

} // namespace erp::sqlite
