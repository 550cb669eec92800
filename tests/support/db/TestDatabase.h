#pragma once

#include "dataset/Connection.h"
#include "erpdb/data/DatabaseCreator.h"

#include <QTemporaryDir>

namespace erp::test {

// A fresh embedded ERP database in a temporary folder, with the demo login and the role
// passwords set, removed when the fixture goes.
class TestDatabase {
public:
    static inline const QString kPassword = QStringLiteral("senha-de-teste");
    static inline const QString kRolePassword = QStringLiteral("PAPELDETESTE123");

    explicit TestDatabase(erpdb::CreateOptions::Content content = erpdb::CreateOptions::Content::Demo);

    const QString& folder() const { return folder_; }
    QString databaseText() const { return QStringLiteral("sqlite:") + folder_; }

    // Opens `connection` as the demo user and enables the application role.
    void connect(dataset::Connection& connection) const;

    // Runs a statement on its own connection (role enabled), for fixtures and checks.
    void exec(const QString& sql) const;

    // Runs SQLite DDL on the files themselves (the catalogue with the schemas attached), for
    // fixtures that break the database on purpose: no statement through the engine may.
    void changeStructure(const char* sql) const;

private:
    QTemporaryDir dir_;
    QString folder_;
};

} // namespace erp::test
