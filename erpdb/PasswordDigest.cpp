#include "erpdb/PasswordDigest.h"

#include "dataset/Errors.h"

#include <QPasswordDigestor>
#include <QStringList>
#include <sodium.h>

namespace erp::erpdb {

namespace {

// Argon2id with 19 MiB and two passes: the smallest of the settings current guidance gives
// for it, and still a few tens of milliseconds per check here, which a login can afford.
constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemoryBytes = std::size_t(19) * 1024 * 1024;

const QLatin1String kArgon2idPrefix("$argon2id$");
const QLatin1String kLegacyPrefix("pbkdf2-sha256$");

void requireSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw dataset::DatabaseError(QStringLiteral("A biblioteca de criptografia não pôde ser iniciada."));
}

QByteArray argon2id(const QByteArray& password) {
    requireSodium();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(digest, password.constData(), static_cast<unsigned long long>(password.size()),
                              kPasses, kMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw dataset::DatabaseError(QStringLiteral("Memória insuficiente para calcular o resumo da senha."));
    return QByteArray(digest);
}

bool verifyArgon2id(const QByteArray& password, const QByteArray& digest) {
    requireSodium();
    return crypto_pwhash_str_verify(digest.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

// A digest of a password nobody knows, checked when the stored one cannot be: a refusal
// then costs what a real check costs.
bool spendAVerification(const QByteArray& password) {
    static const QByteArray decoy = [] {
        requireSodium();
        QByteArray secret(32, Qt::Uninitialized);
        randombytes_buf(secret.data(), std::size_t(secret.size()));
        return argon2id(secret.toHex());
    }();
    verifyArgon2id(password, decoy);
    return false;
}

// "pbkdf2-sha256$iterations$salt-hex$digest-hex", written by earlier versions.
bool verifyLegacy(const QByteArray& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.size() == 4 ? parts[1].toInt(&ok) : 0;
    const QByteArray salt = QByteArray::fromHex(parts.value(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.value(3).toLatin1());
    // Those versions stored the whole 32-byte block; a shorter digest would be easier to hit.
    constexpr int kDigestBytes = 32;
    if (!ok || iterations < 1 || salt.isEmpty() || expected.size() != kDigestBytes)
        return spendAVerification(password);
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt,
                                                                  iterations, kDigestBytes);
    return derived.size() == kDigestBytes &&
           sodium_memcmp(derived.constData(), expected.constData(), kDigestBytes) == 0;
}

} // namespace

QString hashPassword(const QString& password) {
    return QString::fromLatin1(argon2id(password.toUtf8()));
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    const QByteArray utf8 = password.toUtf8();
    if (storedHash.startsWith(kArgon2idPrefix))
        return verifyArgon2id(utf8, storedHash.toLatin1());
    if (storedHash.startsWith(kLegacyPrefix))
        return verifyLegacy(utf8, storedHash);
    return spendAVerification(utf8);
}

bool digestIsOutdated(const QString& storedHash) {
    if (!storedHash.startsWith(kArgon2idPrefix))
        return true;
    requireSodium();
    return crypto_pwhash_str_needs_rehash(storedHash.toLatin1().constData(), kPasses, kMemoryBytes) != 0;
}

} // namespace erp::erpdb
