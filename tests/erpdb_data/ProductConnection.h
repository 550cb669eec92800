#pragma once

// A created database folder opened through the engine the product uses (the Oracle rewrite,
// the registered functions, the logins and the role), so that these tests run the product's
// own statements exactly as the screens send them.

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/Security.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

namespace erp::erpdb::testing {

class ProductConnection {
public:
    using Params = std::vector<std::pair<QString, QVariant>>;

    // Logs `user` in with a password set here (its companies as the folder holds them) and
    // enables the application role.
    explicit ProductConnection(const QString& folder, const QString& user = QStringLiteral("COMPRADOR")) {
        registerEmbeddedDatabase();
        const QString password = QStringLiteral("senha-de-teste");
        const QString rolePassword = QStringLiteral("PAPELDETESTE123");
        setUserPassword(folder, user, password);
        setRolePassword(folder, rolePassword);
        connection_.settings().database = QStringLiteral("sqlite:") + folder;
        connection_.settings().userName = user;
        connection_.settings().password = password;
        connection_.open();
        dataset::Query role(connection_);
        role.setSql(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") + rolePassword);
        role.execSQL();
    }

    dataset::Connection& connection() { return connection_; }

    // The named columns of every row of a statement, each row as their text joined by '|'
    // (null as "~").
    std::vector<std::string> rows(const QStringList& sql, const Params& params, const QStringList& columns) {
        dataset::Query query(connection_);
        query.setSqlLines(sql);
        for (const auto& [name, value] : params)
            query.paramByName(name).setValue(value);
        query.open();
        std::vector<std::string> result;
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            for (const QString& column : columns) {
                const dataset::Field& field = query.fieldByName(column);
                row << (field.isNull() ? QStringLiteral("~") : field.asString());
            }
            result.push_back(row.join(QLatin1Char('|')).toStdString());
        }
        return result;
    }

private:
    dataset::Connection connection_;
};

} // namespace erp::erpdb::testing
