#pragma once

#include <QString>

namespace erp::erpdb {

// Passwords of the embedded database are kept only as digests. New digests are Argon2id
// from libsodium, in the usual "$argon2id$v=19$m=...,t=...,p=...$salt$hash" form; digests
// written by earlier versions ("pbkdf2-sha256$iterations$salt$hash") still verify until the
// next successful login replaces them.
QString hashPassword(const QString& password);

// Whether `password` matches `storedHash`. A digest of no known form (a login without a
// password, or none at all) never matches, after as much work as a real check, so the time
// a refusal takes tells nothing.
bool verifyPassword(const QString& password, const QString& storedHash);

// Whether a digest that has just verified should be replaced by hashPassword's: an earlier
// form, or Argon2id with other costs than today's.
bool digestIsOutdated(const QString& storedHash);

} // namespace erp::erpdb
