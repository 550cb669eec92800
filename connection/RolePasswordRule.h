#pragma once

#include "dataset/Errors.h"

#include <QString>

namespace erp::connection {

// The one rule for the database role's password, kept by whoever stores it (the erpdb tool)
// and by the library that enables the role with it: capital letters A-Z and digits only. The
// password is written unquoted into "SET ROLE ... IDENTIFIED BY", where the database reads
// letters as capitals (a lower-case password could never match) and where any other
// character could change what the statement does.
inline const QString& rolePasswordRule() {
    static const QString text = QStringLiteral(
        "A senha da função VELDO_USER deve ter apenas letras maiúsculas (A-Z) e dígitos (0-9).");
    return text;
}

inline bool followsRolePasswordRule(const QString& password) {
    if (password.isEmpty())
        return false;
    for (const QChar c : password) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// Throws DatabaseError with the rule, followed by `where` (which names the password's origin,
// never the password), when `password` breaks it.
inline void requireRolePasswordRule(const QString& password, const QString& where = {}) {
    if (!followsRolePasswordRule(password))
        throw dataset::DatabaseError(where.isEmpty() ? rolePasswordRule()
                                                     : rolePasswordRule() + u' ' + where);
}

} // namespace erp::connection
