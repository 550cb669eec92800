#include "details/report/PrivateFile.h"

#include "ui/PendingFile.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace erp::details {

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    // The pending file is created exclusively under a fresh name, owner-only, and renamed over
    // the destination: nothing planted at `path` is ever opened.
    ui::PendingFile pending(path);
    QFile file(pending.temporaryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    file.close();
    pending.commit(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace erp::details
