#include "erpdb/Security.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/DatabaseFolder.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace erp::erpdb {

using dataset::DatabaseError;

namespace {

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const QString& folder) {
        const QString path = sqlite::catalogFilePath(folder);
        if (!QFileInfo(path).isFile())
            throw DatabaseError(QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(path));
        // Through the engine's file layer: a commit that also writes VELDO's file gives its
        // cross-file journal the folder's file mode.
        if (sqlite3_open_v2(sqlite::readWriteUri(path).toUtf8().constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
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
            const QString veldo =
                sqlite::readWriteUri(sqlite::schemaFilePath(folder, QStringLiteral("VELDO")));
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

QString readSecretFile(const QString& path, SecretFileAccess access) {
    // Opened without waiting (a named pipe or a device would hang the tool) and judged by what
    // was opened: a regular file, and for a secret others must not see, the owner's alone.
    const int fd = path.isEmpty() ? -1
                                  : ::open(QFile::encodeName(path).constData(),
                                           O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw DatabaseError(QStringLiteral("Não foi possível ler o arquivo de senha '%1'.").arg(path));
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw DatabaseError(QStringLiteral("O arquivo de senha '%1' não é um arquivo comum.").arg(path));
    if (access == SecretFileAccess::OwnerOnly && (status.st_mode & 077))
        throw DatabaseError(
            QStringLiteral("O arquivo de senha '%1' pode ser lido ou alterado por outros usuários "
                           "(permissões %2), e a biblioteca o recusaria: deixe-o só para o dono, "
                           "por exemplo com \"chmod 600 %1\".")
                .arg(path)
                .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("O arquivo de senha '%1' está vazio.").arg(path));
    return QString::fromUtf8(line);
}

} // namespace erp::erpdb
