#include "details/report/PrivateFile.h"

#include "dataset/ErrorKinds.h"
#include "ui/PendingFile.h"

#include <QFile>

namespace erp::details {

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    // The pending file is created exclusively under a fresh name, owner-only, and renamed over
    // the destination: nothing planted at `path` is ever opened.
    ui::PendingFile pending(path);
    QFile file(pending.temporaryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw dataset::FileError::notWritten(path, file.errorString());
    file.close();
    pending.commit(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace erp::details
