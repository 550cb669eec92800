#include "erpdb/CompanyRows.h"

#include "dataset/Errors.h"

#include <sqlite3.h>

namespace erp::erpdb {

namespace {

// clang-format off
const CompanyTable kCompanyTables[] = {
    {"VELDO_FIS.EMPRESA", nullptr, nullptr},
    {"VELDO_FIS.MDE_CONSULTARETORNO", nullptr, nullptr},
    {"VELDO_FIN.TITULO_PAGAR", nullptr, nullptr},
    {"VELDO_MAT.ALMOXARIFADO", nullptr, nullptr},
    {"VELDO_MAT.COTACAO_COMPRA", nullptr, nullptr},
    {"VELDO_MAT.COTACAO_COMPRA_FORNECEDOR", "VELDO_MAT.COTACAO_COMPRA", "ID_COTACAO_COMPRA"},
    {"VELDO_MAT.ORDEM_COMPRA", nullptr, nullptr},
    {"VELDO_MAT.ITEM_COMPRA", "VELDO_MAT.ORDEM_COMPRA", "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"},
    {"VELDO_MAT.ITEM_COMPRA_REAJUSTE", "VELDO_MAT.ITEM_COMPRA", "ID_ITEM_COMPRA"},
    {"VELDO_MAT.ORDEM_COMPRA_PARCELA", "VELDO_MAT.ORDEM_COMPRA", "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"},
    {"VELDO_MAT.APROVACAO_ORDEM_COMPRA", "VELDO_MAT.ORDEM_COMPRA", "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"},
    {"VELDO_MAT.ORDEM_COMPRA_HISTORICO", "VELDO_MAT.ORDEM_COMPRA", "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"},
    {"VELDO_MAT.NOTA_ENTRADA_PARAMETROS", nullptr, nullptr},
    {"VELDO_MAT.NOTA_ENTRADA", nullptr, nullptr},
    {"VELDO_MAT.ITEM_ENTRADA", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.ORDEM_COMPRA_ENTREGUE", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.NOTA_ENTRADA_OCORRENCIA", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM", "VELDO_MAT.NOTA_ENTRADA_OCORRENCIA", "ID_NOTA_ENTRADA_OCORRENCIA"},
    {"VELDO_MAT.NOTA_ENTRADA_OCORR_LOG", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.OC_RESOLUCAO_OCORRENCIA", "VELDO_MAT.NOTA_ENTRADA_OCORRENCIA", "ID_NOTA_ENTRADA_OCORRENCIA"},
    {"VELDO_MAT.OC_RESOLUCAO_ALTERACAO", "VELDO_MAT.NOTA_ENTRADA_OCORRENCIA", "ID_NOTA_ENTRADA_OCORRENCIA"},
    {"VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.CONFERENCIA_FISICA_OC", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE", "VELDO_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"VELDO_MAT.NOTA_SAIDA", nullptr, nullptr},
    {"VELDO_MAT.NOTA_DEVOLUCAO", nullptr, nullptr},
    {"VELDO_MAT.ENTRADA_NOTA_DEVOLUCAO", "VELDO_MAT.NOTA_DEVOLUCAO", "ID_NOTA_DEVOLUCAO"},
    {"VELDO_MAT.ITEM_NOTA_DEVOLUCAO", "VELDO_MAT.ENTRADA_NOTA_DEVOLUCAO", "ID_ENTRADA_NOTA_DEVOLUCAO"},
    {"VELDO_VEN.PARAMETROS", nullptr, nullptr},
    {"VELDO_VEN.PEDIDO", nullptr, nullptr},
    {"VELDO_VEN.ITEM_PEDIDO", "VELDO_VEN.PEDIDO", "SEQUENCIAL_PEDIDO"},
    {"VELDO_VEN.CONTAINER_PRODUTO", "VELDO_VEN.PEDIDO", "SEQUENCIAL_PEDIDO"},
    {"VELDO_VEN.RECEPCAO_PRODUTO", nullptr, nullptr},
    {"VELDO_VEN.ITEM_RECEPCAO_MATERIAL", "VELDO_VEN.RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO"},
    {"VELDO_VEN.ITEM_RECEPCAO_PRODUTO", "VELDO_VEN.RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO"},
    {"VELDO_VEN.BOLETIM_OCORRENCIA_DEV", nullptr, nullptr},
    {"VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "VELDO_VEN.BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_DEV"},
    {"VELDO_VEN.ITEM_LOTE_DEVOLUCAO", "VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV_ITEM"},
    {"VELDO_VEN.BOLETIM_PEDIDO_REFATURADO", "VELDO_VEN.BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_DEV"},
};
// clang-format on

const QString kAllowedCompanies =
    QStringLiteral("SELECT CODIGO_EMPRESA FROM VELDO.USUARIO_EMPRESA WHERE USUARIO = ORA_USER()");

QString viewName(const QString& table) {
    return QStringLiteral("temp.ERP_VISIVEL__") + QString(table).replace(u'.', QStringLiteral("__"));
}

QString triggerName(const QString& table, const char* write) {
    return QStringLiteral("temp.ERP_GUARDA_%1__").arg(QLatin1StringView(write)) +
           QString(table).replace(u'.', QStringLiteral("__"));
}

// Whether a row is one the login may see; `row` qualifies its columns ("t.", "NEW.", or
// nothing for the target of an UPDATE or DELETE). No subquery refers to the row, so SQLite
// tests this before the statement's own conditions, as it tests the terms of a WHERE clause in
// their order but puts correlated subqueries last: a condition that fails on a row (a division
// by zero) never runs on one the login may not see.
QString rowIsVisible(const CompanyTable& table, const QString& row) {
    if (!table.parent)
        return QStringLiteral("%1CODIGO_EMPRESA IN (%2)").arg(row, kAllowedCompanies);
    QStringList columns = QString::fromLatin1(table.key).split(QStringLiteral(", "));
    const QString key = columns.join(QStringLiteral(", "));
    for (QString& column : columns)
        column.prepend(row);
    return QStringLiteral("(%1) IN (SELECT %2 FROM %3)")
        .arg(columns.join(QStringLiteral(", ")), key, viewName(QString::fromLatin1(table.parent)));
}

QString literal(QString text) {
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

void run(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw dataset::DatabaseError(message);
    }
}

} // namespace

std::span<const CompanyTable> companyTables() {
    return kCompanyTables;
}

sqlite::RowFilters installCompanyFilters(sqlite3* db, const QString& login) {
    sqlite::RowFilters filters;
    for (const CompanyTable& table : kCompanyTables) {
        const QString name = QString::fromLatin1(table.table);
        const QString view = viewName(name);
        run(db, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2 t WHERE %3")
                    .arg(view.mid(5), name, rowIsVisible(table, QStringLiteral("t."))));
        const QString refusal =
            literal(QStringLiteral("ORA-01031: privilégios insuficientes: o usuário %1 não tem acesso à "
                                   "empresa desta linha de %2.")
                        .arg(login, name));
        const QString newVisible = rowIsVisible(table, QStringLiteral("NEW."));
        const QString oldVisible = rowIsVisible(table, QStringLiteral("OLD."));
        const struct {
            const char* write;
            QString when;
        } guards[]{
            {"INSERT", QStringLiteral("NOT (%1)").arg(newVisible)},
            {"UPDATE", QStringLiteral("NOT (%1) OR NOT (%2)").arg(oldVisible, newVisible)},
            {"DELETE", QStringLiteral("NOT (%1)").arg(oldVisible)},
        };
        for (const auto& guard : guards)
            run(db, QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN %4 "
                                   "BEGIN SELECT RAISE(ABORT, %5); END")
                        .arg(triggerName(name, guard.write).mid(5), QLatin1StringView(guard.write), name,
                             guard.when, refusal));
        const sqlite::RowFilter filter{view, rowIsVisible(table, QString())};
        filters.insert(name, filter);
        filters.insert(name.section(u'.', 1), filter);
    }
    return filters;
}

} // namespace erp::erpdb
