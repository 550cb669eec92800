#pragma once

#include "erpdb/PasswordDigest.h"

#include <QList>
#include <QString>

namespace erp::erpdb {

// Sets a login's password on a database folder, creating the login when it is new; with
// `companies`, also replaces the companies it may work with. Throws DatabaseError.
void setUserPassword(const QString& folder, const QString& user, const QString& password,
                     const QList<int>* companies = nullptr);

// Sets the password that enables the application role (VELDO_USER).
void setRolePassword(const QString& folder, const QString& password,
                     const QString& role = QStringLiteral("VELDO_USER"));

enum class SecretFileAccess {
    Any,       // a login's password file, given for one run
    OwnerOnly, // kept for good (the role's): refused when other users may read or change it
};

// The first line of a file that holds a secret, without its line break. DatabaseError names
// the file (never its content) when it is missing, unreadable, not a regular file (a named
// pipe would block), too open for `access`, or empty.
QString readSecretFile(const QString& path, SecretFileAccess access = SecretFileAccess::Any);

} // namespace erp::erpdb
