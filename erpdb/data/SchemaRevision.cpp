#include "erpdb/data/SchemaRevision.h"

#include "dataset/Errors.h"

#include <QString>
#include <sqlite3.h>

namespace erp::erpdb {

namespace {

// The table of the history and what keeps it; a database has all of them or predates them.
const char* const kChoiceHistoryObjectsSql =
    "SELECT count(*) FROM VELDO_MAT.sqlite_master WHERE name IN ('HISTORICO_TIPO_OCORRENCIA',"
    " 'ITEM_TIPO_OCORRENCIA', 'HISTORICO_TIPO_RESOLVIDA', 'HISTORICO_TIPO_DESFEITA',"
    " 'HISTORICO_TIPO_ITEM_INCLUIDO', 'HISTORICO_TIPO_ITEM_EXCLUIDO')";
constexpr int kChoiceHistoryObjects = 6;

} // namespace

void requireChoiceHistory(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kChoiceHistoryObjectsSql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const int found = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (found < 0)
        throw dataset::DatabaseError(
            QStringLiteral("O arquivo VELDO_MAT não pôde ser lido: %1").arg(message));
    if (found != kChoiceHistoryObjects)
        throw dataset::DatabaseError(QStringLiteral(
            "O banco de dados foi criado por uma versão anterior, sem o histórico dos tipos de ocorrência "
            "escolhidos (VELDO_MAT.HISTORICO_TIPO_OCORRENCIA): recrie-o com \"erpdb create --force\"."));
}

} // namespace erp::erpdb
