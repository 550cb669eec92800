#include "connection/SharedQueries.h"

#include "connection/GlobalLibrary.h"
#include "connection/SharedStatements.h"
#include "dataset/Query.h"
#include "dataset/Value.h"

namespace erp::connection {

std::optional<QImage> GetLogotipoEmpresa(dataset::Connection& connection) {
    try {
        dataset::Query query(connection);
        query.setSqlLines(statements::logotipoEmpresaSql());
        query.open();
        if (query.isEmpty() || query.field(0).isNull())
            return std::nullopt;
        QImage image;
        if (!image.loadFromData(query.field(0).value().toByteArray(), "BMP"))
            return std::nullopt;
        return image;
    } catch (...) {
        // The logo is decoration: whatever goes wrong, the report prints without it.
        return std::nullopt;
    }
}

std::optional<QImage> GetLogotipoEmpresa() {
    try {
        return GetLogotipoEmpresa(mainConnection());
    } catch (...) {
        return std::nullopt;
    }
}

QString GetUsuarioBanco(dataset::Connection& connection) {
    dataset::Query query(connection);
    query.setSql(statements::kUsuarioBancoSql);
    query.open();
    return query.fieldByName(QStringLiteral("USER")).asString();
}

QString GetUsuarioBanco() { return GetUsuarioBanco(mainConnection()); }

QVariant GetValorCampo(dataset::Connection& connection, const QString& table, const QString& column,
                       const QString& keyColumn, const QString& extraCondition, const QVariant& key) {
    dataset::Query query(connection);
    query.setSqlLines(statements::valorCampoSql(table, column, keyColumn, extraCondition));
    query.paramByName(QStringLiteral("1")).setValue(key);
    query.open();
    if (query.isEmpty())
        return {};
    return QVariant(query.field(0).asString());
}

QVariant GetValorCampo(const QString& table, const QString& column, const QString& keyColumn,
                       const QString& extraCondition, const QVariant& key) {
    return GetValorCampo(mainConnection(), table, column, keyColumn, extraCondition, key);
}

QVariant GetEmpresaAtual(dataset::Connection& connection) {
    dataset::Query query(connection);
    query.setSql(statements::kEmpresaAtualSql);
    query.open();
    return QVariant(query.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

QVariant GetEmpresaAtual() { return GetEmpresaAtual(mainConnection()); }

QDateTime GetDataHoraServidor(dataset::Connection& connection) {
    dataset::Query query(connection);
    query.setSql(statements::kDataHoraServidorSql);
    query.open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

QDateTime GetDataHoraServidor() { return GetDataHoraServidor(mainConnection()); }

} // namespace erp::connection
