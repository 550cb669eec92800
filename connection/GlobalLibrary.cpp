#include "connection/GlobalLibrary.h"

#include "connection/RolePassword.h"
#include "connection/SettingsText.h"
#include "connection/SharedStatements.h"
#include "connection/StoredUnitCalls.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"

#include <QLocale>

namespace erp::connection {

TGlobal_Library* Global_Library = nullptr;

dataset::Connection& mainConnection() {
    if (!Global_Library)
        throw dataset::DatabaseError(QStringLiteral("A biblioteca não foi iniciada."));
    return Global_Library->DBXConnection;
}

namespace {

const QString kDefaultCompany = QStringLiteral("DEFAULT COMPANY");

double companyFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::system().toDouble(text, &ok);
    return ok ? value : 0;
}

} // namespace

TGlobal_Library::TGlobal_Library(QObject* parent)
    : QObject(parent), logFile_(LogFile::hostExecutableFolder(), [] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.afterConnect = [this](dataset::Connection& connection) { DBXConnectionAfterConnect(connection); };
}

TGlobal_Library::~TGlobal_Library() {
    try {
        DBXConnection.close();
    } catch (...) {
        // Nothing is left to report a failed close to.
    }
}

void TGlobal_Library::connectWithSettings(const QString& settingsText) {
    const SettingsText settings(settingsText);
    DBXConnection.settings().database = settings.value(QStringLiteral("SERVER NAME"));
    DBXConnection.settings().userName = settings.value(QStringLiteral("USER NAME"));
    DBXConnection.settings().password = settings.value(QStringLiteral("PASSWORD"));
    const QString company = settings.value(kDefaultCompany);
    if (company.isEmpty())
        DBXConnection.removeParam(kDefaultCompany);
    else
        DBXConnection.setParam(kDefaultCompany, company);
    DBXConnection.open();
}

void TGlobal_Library::DBXConnectionAfterConnect(dataset::Connection& connection) {
    const QString password = rolePassword(); // before anything runs: a wrong setting is named
    dataset::Query query(connection);
    query.setSql(statements::setRoleSql(password));
    query.execSQL();
    query.setSql(statements::kSetNlsParametersSql);
    query.execSQL();
    query.setSql(kSetEmpresaSql);
    query.paramByName(QStringLiteral("empresa")).setAsFloat(companyFromText(connection.param(kDefaultCompany)));
    query.execSQL();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
    dataset::Query query(DBXConnection);
    query.setSql(kSetEmpresaSql);
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    query.execSQL();
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome) const { logFile_.save(msg, Nome); }

} // namespace erp::connection
