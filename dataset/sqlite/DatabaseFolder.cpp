#include "dataset/sqlite/DatabaseFolder.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/FolderVfs.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace erp::sqlite {

namespace {

constexpr std::int32_t kMarkBase = 0x56454C00; // "VEL" and the file's place: 0 the catalogue

const QString kCatalogFileName = QStringLiteral("SYS.db");

std::int32_t applicationId(sqlite3* db, const QString& schema, QString& error) {
    const QByteArray sql = "PRAGMA \"" + schema.toUtf8() + "\".application_id";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const std::int32_t id = rc == SQLITE_ROW ? std::int32_t(sqlite3_column_int(stmt, 0)) : 0;
    if (rc != SQLITE_ROW)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return id;
}

QStringList superJournals(const QString& folder) {
    return QDir(folder).entryList({kCatalogFileName + QStringLiteral("-mj*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

QString readWriteUri(const QString& path) {
    return QStringLiteral("file:%1?mode=rw&vfs=%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")),
             QLatin1String(folderVfsName()));
}

std::int32_t fileMark(const QString& schema) {
    return kMarkBase + std::int32_t(schema.isEmpty() ? 0 : erpSchemaNames().indexOf(schema) + 1);
}

QString fileOfMark(std::int32_t mark) {
    const std::int32_t place = mark - kMarkBase;
    if (place == 0)
        return kCatalogFileName;
    if (place > 0 && place <= erpSchemaNames().size())
        return erpSchemaNames().at(place - 1) + QStringLiteral(".db");
    return {};
}

void requireFileMarks(sqlite3* db, const QString& folder) {
    QStringList schemas{QString()};
    schemas += erpSchemaNames();
    for (const QString& schema : schemas) {
        const QString path = schema.isEmpty() ? catalogFilePath(folder) : schemaFilePath(folder, schema);
        QString error;
        const std::int32_t mark =
            applicationId(db, schema.isEmpty() ? QStringLiteral("main") : schema, error);
        if (!error.isEmpty())
            throw dataset::DatabaseError(
                QStringLiteral("O arquivo %1 não é um banco de dados válido: %2").arg(path, error));
        if (mark == fileMark(schema))
            continue;
        const QString other = fileOfMark(mark);
        throw dataset::DatabaseError(
            other.isEmpty()
                ? QStringLiteral(
                      "O arquivo %1 não é um arquivo deste banco de dados (vazio ou de outra origem): "
                      "restaure-o ou recrie o banco com \"erpdb create\".")
                      .arg(path)
                : QStringLiteral(
                      "O arquivo %1 contém o arquivo %2 deste banco de dados: os arquivos foram trocados "
                      "ou copiados uns sobre os outros.")
                      .arg(path, other));
    }
}

void removeStaleSuperJournals(sqlite3* db, const QString& folder) {
    if (superJournals(folder).isEmpty())
        return;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    for (const QString& name : superJournals(folder))
        QFile::remove(QDir(folder).filePath(name));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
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
