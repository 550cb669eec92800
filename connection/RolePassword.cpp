#include "connection/RolePassword.h"

#include "connection/RolePasswordRule.h"
#include "dataset/Errors.h"

#include <QFile>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace erp::connection {

using dataset::DatabaseError;

namespace {

QString fileSetting(const QString& path) {
    return QStringLiteral("O arquivo indicado por %1 (%2)")
        .arg(QLatin1String(kRolePasswordFileVariable), path);
}

#ifndef _WIN32
// Opens the file without waiting on it (a named pipe or a device would block the host for
// good) and refuses it by type, then, like ssh with a private key, refuses one that other
// users may read (or change), saying how to put it right. The checks look at the file that
// was opened, not at whatever the name points to a moment later.
int openPasswordFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw DatabaseError(QStringLiteral("%1 não pode ser lido.").arg(fileSetting(path)));
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw DatabaseError(
            QStringLiteral("%1 não é um arquivo comum (é uma pasta, um pipe ou um dispositivo).")
                .arg(fileSetting(path)));
    }
    const unsigned mode = status.st_mode & 07777;
    if (mode & 077) {
        ::close(fd);
        throw DatabaseError(
            QStringLiteral("%1 pode ser lido ou alterado por outros usuários (permissões %3): "
                           "deixe-o só para o dono, por exemplo com \"chmod 600 %2\".")
                .arg(fileSetting(path), path)
                .arg(mode, 4, 8, QLatin1Char('0')));
    }
    return fd;
}
#endif

QByteArray firstLine(const QString& path) {
    QFile file;
#ifndef _WIN32
    if (!file.open(openPasswordFile(path), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw DatabaseError(QStringLiteral("%1 não pode ser lido.").arg(fileSetting(path)));
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("%1 não pode ser lido.").arg(fileSetting(path)));
#endif
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

QString rolePassword() {
    const QString path = qEnvironmentVariable(kRolePasswordFileVariable);
    if (path.isEmpty())
        throw DatabaseError(
            QStringLiteral("A configuração %1 não está definida: ela deve indicar o arquivo com a "
                           "senha da função VELDO_USER.")
                .arg(QLatin1String(kRolePasswordFileVariable)));
    const QByteArray line = firstLine(path);
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("%1 não contém a senha da função.").arg(fileSetting(path)));
    const QString password = QString::fromUtf8(line);
    requireRolePasswordRule(password, QStringLiteral("Arquivo indicado por %1: %2.")
                                          .arg(QLatin1String(kRolePasswordFileVariable), path));
    return password;
}

} // namespace erp::connection
