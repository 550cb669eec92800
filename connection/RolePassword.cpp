#include "connection/RolePassword.h"

#include "connection/RolePasswordRule.h"
#include "dataset/Errors.h"

#include <QFile>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace erp::connection {

using dataset::DatabaseError;

namespace {

// Like ssh with a private key: a password file that other users may read (or change) is
// refused, and the message says how to put it right.
void requireOwnerOnly(const QString& path) {
#ifndef _WIN32
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return; // opening it reports the problem
    const unsigned mode = status.st_mode & 07777;
    if (mode & 077)
        throw DatabaseError(QStringLiteral("O arquivo indicado por %1 (%2) pode ser lido ou alterado por outros "
                                           "usuários (permissões %3): deixe-o só para o dono, por exemplo com "
                                           "\"chmod 600 %2\".")
                                .arg(QLatin1String(kRolePasswordFileVariable), path)
                                .arg(mode, 4, 8, QLatin1Char('0')));
#else
    Q_UNUSED(path);
#endif
}

} // namespace

QString rolePassword() {
    const QString path = qEnvironmentVariable(kRolePasswordFileVariable);
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("A configuração %1 não está definida: ela deve indicar o arquivo com a "
                                           "senha da função VELDO_USER.")
                                .arg(QLatin1String(kRolePasswordFileVariable)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("O arquivo indicado por %1 (%2) não pode ser lido.")
                                .arg(QLatin1String(kRolePasswordFileVariable), path));
    requireOwnerOnly(path);
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("O arquivo indicado por %1 (%2) não contém a senha da função.")
                                .arg(QLatin1String(kRolePasswordFileVariable), path));
    const QString password = QString::fromUtf8(line);
    requireRolePasswordRule(password, QStringLiteral("Arquivo indicado por %1: %2.")
                                          .arg(QLatin1String(kRolePasswordFileVariable), path));
    return password;
}

} // namespace erp::connection
