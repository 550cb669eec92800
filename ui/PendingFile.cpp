/*
 * Writes a file beside its destination and swaps it in at the end. The constructor creates an
 * empty placeholder, the caller fills the file at temporaryPath(), and commit() sets its
 * permissions and renames it over the destination. Errors raised here are thrown as a
 * dataset::FileError naming the destination, not the temporary file.
 */
#include "ui/PendingFile.h"

#include "dataset/ErrorKinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace erp::ui {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw dataset::FileError::notWritten(path, reason);
}

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

PendingFile::PendingFile(QString destination) : destination_(std::move(destination)) {
    const QFileInfo target(destination_);
    // Hidden and in the same folder, so that the final rename never crosses file systems.
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        fail(destination_, reserved.errorString());
    // The placeholder must outlive this local object, which would otherwise delete it on return;
    // from here ~PendingFile() does the removal.
    reserved.setAutoRemove(false);
    temporary_ = reserved.fileName();
}

PendingFile::~PendingFile() {
    if (!committed_)
        QFile::remove(temporary_);
}

void PendingFile::commit(std::optional<QFileDevice::Permissions> permissions) {
    // A temporary file is private to its owner; an export is an ordinary file of the user's.
    if (!permissions) {
        const QFileInfo old(destination_);
        permissions = old.exists()
                          ? old.permissions()
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    }
    // Done before the rename, so that a failure here leaves the destination untouched and the new
    // file never appears there with the temporary one's private permissions.
    if (!QFile::setPermissions(temporary_, *permissions))
        fail(destination_, QStringLiteral("as permissões do arquivo não puderam ser definidas"));
    std::error_code error;
    std::filesystem::rename(nativePath(temporary_), nativePath(destination_), error);
    if (error)
        fail(destination_, QString::fromLocal8Bit(error.message()));
    // Reached only once the rename has succeeded; after a throw above, the destructor still
    // removes the temporary file.
    committed_ = true;
}

} // namespace erp::ui
