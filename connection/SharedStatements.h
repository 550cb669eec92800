#pragma once

#include <QString>
#include <QStringList>

// The statements of the shared queries and of the connection's preparation.
namespace erp::connection::statements {

inline const QStringList& logotipoEmpresaSql() {
    static const QStringList lines{QStringLiteral("SELECT LOGOTIPO FROM VELDO_FIS.EMPRESA"),
                                   QStringLiteral(" WHERE CODIGO_EMPRESA = VELDO.PKG_VELDO.GET_EMPRESA")};
    return lines;
}

inline const QString kUsuarioBancoSql = QStringLiteral("select user \"USER\" from dual");

inline const QString kEmpresaAtualSql =
    QStringLiteral("select VELDO.PKG_VELDO.Get_Empresa EMPRESA from dual");

inline const QString kDataHoraServidorSql = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");

// Table, column, key column and extra condition are fixed texts of the code; the key travels
// as the parameter :1.
inline QStringList valorCampoSql(const QString& table, const QString& column, const QString& keyColumn,
                                 const QString& extraCondition) {
    QStringList lines{QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                      QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1")};
    if (!extraCondition.isEmpty())
        lines.append(QStringLiteral("AND (") + extraCondition + QStringLiteral(")"));
    return lines;
}

// The ERP's date and number formats for the session.
inline const QString kSetNlsParametersSql = QStringLiteral("BEGIN VELDO.SET_NLS_PARAMETERS; END;");

// Enables the application role; the password is the installation's setting.
inline QString setRoleSql(const QString& rolePassword) {
    return QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") + rolePassword;
}

} // namespace erp::connection::statements
