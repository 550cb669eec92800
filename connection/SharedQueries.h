#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

namespace erp::dataset {
class Connection;
}

namespace erp::connection {

// Small reads the screens repeat. Each runs one statement on its own query, reads the first
// row and releases the query on every path. They use Global_Library's connection unless one
// is given.

// The current company's logo (a BMP in the database), or nothing: a missing logo and any
// error alike give nothing, silently.
std::optional<QImage> GetLogotipoEmpresa();
std::optional<QImage> GetLogotipoEmpresa(dataset::Connection& connection);

// The database user of the connection.
QString GetUsuarioBanco();
QString GetUsuarioBanco(dataset::Connection& connection);

// One column of the first row of `table` whose `keyColumn` equals `key`, as a text variant;
// null when no row matches. Table, column, key column and extra condition are fixed texts
// of the code, never user input; the key always travels as a bound parameter.
QVariant GetValorCampo(const QString& table, const QString& column, const QString& keyColumn,
                       const QString& extraCondition, const QVariant& key);
QVariant GetValorCampo(dataset::Connection& connection, const QString& table, const QString& column,
                       const QString& keyColumn, const QString& extraCondition, const QVariant& key);

// The company currently set on the connection (null reads as 0).
QVariant GetEmpresaAtual();
QVariant GetEmpresaAtual(dataset::Connection& connection);

// The server's date and time, in whole seconds.
QDateTime GetDataHoraServidor();
QDateTime GetDataHoraServidor(dataset::Connection& connection);

} // namespace erp::connection
