#include "erpdb/Security.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/DatabaseFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace erp::erpdb {

using dataset::DatabaseError;

namespace {

constexpr int kIterations = 10000;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray block = mac.result();
    QByteArray result = block;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(block);
        block = mac.result();
        for (int j = 0; j < result.size(); ++j)
            result[j] = char(result[j] ^ block[j]);
    }
    return result;
}

// Compares without stopping at the first difference, so timing tells nothing.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const QString& folder) {
        const QString path = sqlite::catalogFilePath(folder);
        if (!QFileInfo(path).isFile())
            throw DatabaseError(QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(path));
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
        sqlite3_busy_timeout(db, 5000);
    }
    ~Database() { sqlite3_close(db); }
    [[noreturn]] void fail() const { throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db))); }
    void exec(const QString& sql, const QStringList& texts = {}, const QList<int>& numbers = {}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail();
        int index = 1;
        for (const QString& text : texts) {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        for (int number : numbers)
            sqlite3_bind_int(stmt, index++, number);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail();
    }
};

} // namespace

QString hashPassword(const QString& password) {
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    const QByteArray digest = pbkdf2(password.toUtf8(), salt, kIterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return sameBytes(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

void setUserPassword(const QString& folder, const QString& user, const QString& password,
                     const QList<int>* companies) {
    const QString name = user.trimmed().toUpper();
    if (name.isEmpty())
        throw DatabaseError(QStringLiteral("Nome de usuário vazio."));
    if (password.isEmpty())
        throw DatabaseError(QStringLiteral("A senha não pode ser vazia."));
    Database db(folder);
    db.exec(QStringLiteral("BEGIN"));
    try {
        db.exec(QStringLiteral("INSERT INTO DB_USERS (USERNAME, PASSWORD_HASH) VALUES (?, ?) "
                               "ON CONFLICT (USERNAME) DO UPDATE SET PASSWORD_HASH = excluded.PASSWORD_HASH"),
                {name, hashPassword(password)});
        if (companies) {
            const QString veldo = sqlite::schemaFilePath(folder, QStringLiteral("VELDO"));
            db.exec(QStringLiteral("ATTACH DATABASE ? AS VELDO"), {veldo});
            db.exec(QStringLiteral("DELETE FROM VELDO.USUARIO_EMPRESA WHERE USUARIO = ?"), {name});
            for (int company : *companies)
                db.exec(QStringLiteral("INSERT INTO VELDO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)"),
                        {name}, {company});
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void setRolePassword(const QString& folder, const QString& password, const QString& role) {
    if (password.isEmpty())
        throw DatabaseError(QStringLiteral("A senha não pode ser vazia."));
    Database db(folder);
    db.exec(QStringLiteral("INSERT INTO DB_ROLES (ROLE, PASSWORD_HASH) VALUES (?, ?) "
                           "ON CONFLICT (ROLE) DO UPDATE SET PASSWORD_HASH = excluded.PASSWORD_HASH"),
            {role.toUpper(), hashPassword(password)});
}

QString readSecretFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Não foi possível ler o arquivo de senha '%1'.").arg(path));
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("O arquivo de senha '%1' está vazio.").arg(path));
    return QString::fromUtf8(line);
}

} // namespace erp::erpdb
