#pragma once

#include "connection/LogFile.h"
#include "dataset/Connection.h"

#include <QObject>

namespace erp::connection {

// The library's shared connection holder, never shown: it owns the one database connection
// every screen uses, prepares each new connection (role, language settings, company), sets
// the company on demand and writes the notification log.
class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject* parent = nullptr);
    ~TGlobal_Library() override;

    dataset::Connection DBXConnection{QStringLiteral("OracleConnection")};

    // Takes the host's settings text and opens the connection with it (an open connection
    // is opened again with the new values).
    void connectWithSettings(const QString& settingsText);

    // Runs after every open: enables the role, sets the language settings, then the company
    // of the "DEFAULT COMPANY" parameter (0 when absent, empty or not a number).
    void DBXConnectionAfterConnect(dataset::Connection& connection);

    void SetEmpresa(double codigo_empresa);
    void SaveLog(const QString& msg, const QString& Nome) const;

    // Where the log goes and what time it is; tests replace them.
    void setLogFile(LogFile logFile) { logFile_ = std::move(logFile); }

private:
    LogFile logFile_;
};

// The instance the library's start-up creates; null outside its lifetime.
extern TGlobal_Library* Global_Library;

// Global_Library's connection; DatabaseError when the library is not started.
dataset::Connection& mainConnection();

} // namespace erp::connection
