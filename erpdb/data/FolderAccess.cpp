#include "erpdb/data/FolderAccess.h"

#include "dataset/Errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace erp::erpdb {

namespace {

using dataset::DatabaseError;

constexpr mode_t kPrivateFolder = S_IRWXU;                                  // 0700
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;                          // 0600
constexpr mode_t kGroupFolder = S_ISGID | S_IRWXU | S_IRWXG;                // 2770
constexpr mode_t kGroupFile = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;        // 0660

QString octal(mode_t mode) { return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0')); }

[[noreturn]] void failOn(const QString& path, const char* what, int error) {
    throw DatabaseError(QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(what), path,
                                                                QString::fromLocal8Bit(std::strerror(error))));
}

void setAccess(const QString& path, mode_t mode, std::optional<gid_t> group) {
    const QByteArray name = QFile::encodeName(path);
    // The group first: a non-root owner may hand a file only to a group of their own, and
    // Linux drops a folder's set-group-id bit when its group is not one of the owner's.
    if (group && ::chown(name.constData(), uid_t(-1), *group) != 0)
        failOn(path, "give the group", errno);
    if (::chmod(name.constData(), mode) != 0)
        failOn(path, "set the mode of", errno);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        failOn(path, "read the mode of", errno);
    if ((info.st_mode & 07777) != mode)
        throw DatabaseError(QStringLiteral("cannot set the mode of %1 to %2: it stays %3")
                                .arg(path, octal(mode), octal(info.st_mode)));
}

} // namespace

gid_t unixGroup(const QString& name) {
    const QByteArray groupName = name.toLocal8Bit();
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    int error = ERANGE;
    while ((error = ::getgrnam_r(groupName.constData(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || name.isEmpty())
        throw DatabaseError(QStringLiteral("there is no Unix group called '%1'").arg(name));
    return found->gr_gid;
}

void restrictAccess(const QString& folder, std::optional<gid_t> group) {
    setAccess(folder, group ? kGroupFolder : kPrivateFolder, group);
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        setAccess(dir.filePath(file), group ? kGroupFile : kPrivateFile, group);
}

QStringList looseModes(const QString& folder) {
    QStringList paths{folder};
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        paths.append(dir.filePath(entry));
    QStringList loose;
    for (const QString& path : paths) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue; // gone since it was listed (a journal that just finished)
        if (info.st_mode & S_IRWXO)
            loose.append(QStringLiteral("%1: mode %2 lets every user of the machine in").arg(path, octal(info.st_mode)));
    }
    return loose;
}

} // namespace erp::erpdb
