#include "connection/RolePassword.h"

#include "dataset/Errors.h"

#include <QFile>

namespace erp::connection {

using dataset::DatabaseError;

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
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("O arquivo indicado por %1 (%2) não contém a senha da função.")
                                .arg(QLatin1String(kRolePasswordFileVariable), path));
    // The password is written into the SET ROLE statement itself, so it may hold nothing
    // that could change what the statement does.
    for (char c : line) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit)
            throw DatabaseError(QStringLiteral("A senha no arquivo indicado por %1 (%2) deve ter apenas letras e "
                                               "dígitos.")
                                    .arg(QLatin1String(kRolePasswordFileVariable), path));
    }
    return QString::fromLatin1(line);
}

} // namespace erp::connection
