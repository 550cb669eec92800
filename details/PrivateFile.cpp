/*
 * Writes the bytes to a temporary file beside the target and then renames it over the target, so a
 * failed write leaves the previous content alone. Any failure is thrown as a runtime_error naming
 * the target path.
 */
#include "details/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace erp::details {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    // QTemporaryFile creates its file exclusively (never an existing name) and owner-only.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!file.open())
        fail(path, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The flush brings out write errors still hidden by buffering, such as a full disk, before the
    // target is replaced.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(path, file.errorString());
    file.close();
    std::error_code error;
    std::filesystem::rename(nativePath(file.fileName()), nativePath(target.absoluteFilePath()), error);
    if (error)
        fail(path, QString::fromLocal8Bit(error.message()));
    // Kept until after the rename, so that on each earlier failure the destructor deletes the
    // temporary file.
    file.setAutoRemove(false);
}

} // namespace erp::details
