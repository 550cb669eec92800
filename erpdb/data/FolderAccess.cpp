/*
 * Puts a database folder and its files into one of two Unix access forms, private to the owner or
 * shared with one group, and reports what departs from that form. unixGroup turns a group name
 * into an id that restrictAccess accepts, and restrictAccess passes the folder and then its files
 * to setAccess. looseModes changes nothing: it reads the form back from the folder's set-group-id
 * bit, so no other record of the choice is needed. The first two throw on failure, while
 * looseModes puts a failure to read the folder into its result.
 */
#include "erpdb/data/FolderAccess.h"

#include "dataset/Errors.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace erp::erpdb {

namespace {

using dataset::DatabaseError;

constexpr mode_t kPrivateFolder = S_IRWXU;                           // 0700
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;                   // 0600
constexpr mode_t kGroupFolder = S_ISGID | S_IRWXU | S_IRWXG;         // 2770
constexpr mode_t kGroupFile = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP; // 0660

// The mask drops the file-type bits that stat returns along with the mode, so a regular file's
// 0100600 reads 0600.
QString octal(mode_t mode) {
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// `what` names the path; the system's reason follows it.
[[noreturn]] void failBecauseOf(int error, const QString& what) {
    throw DatabaseError(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}

QString groupName(gid_t id) {
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    // ERANGE means the entry did not fit, so the buffer doubles from 16384 until it does. An id
    // without an entry falls back to its number.
    while (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(id);
}

void setAccess(const QString& path, mode_t mode, std::optional<gid_t> group) {
    const QByteArray name = QFile::encodeName(path);
    // The group first: a non-root owner may hand a file only to a group of their own, and
    // Linux drops a folder's set-group-id bit when its group is not one of the owner's.
    if (group && ::chown(name.constData(), uid_t(-1), *group) != 0)
        failBecauseOf(errno, QStringLiteral("cannot hand %1 to the group").arg(path));
    if (::chmod(name.constData(), mode) != 0)
        failBecauseOf(errno, QStringLiteral("cannot set the mode of %1").arg(path));
    // A successful chmod may still have dropped the set-group-id bit, so the mode is read back:
    // asking for 2770 and getting 0770 throws here.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        failBecauseOf(errno, QStringLiteral("cannot read the mode of %1").arg(path));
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
    while ((error = ::getgrnam_r(groupName.constData(), &entry, buffer.data(), buffer.size(), &found)) ==
           ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || name.isEmpty())
        throw DatabaseError(QStringLiteral("there is no Unix group called '%1'").arg(name));
    const gid_t id = found->gr_gid;
    // The call with size 0 asks for the count and the next one fills the list. The effective group
    // is tested separately because getgroups may leave it out.
    std::vector<gid_t> own(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    own.resize(std::size_t(std::max(::getgroups(int(own.size()), own.data()), 0)));
    const bool member = ::getegid() == id || std::find(own.begin(), own.end(), id) != own.end();
    if (!member && ::geteuid() != 0)
        throw DatabaseError(QStringLiteral("you are not a member of the Unix group '%1'").arg(name));
    return id;
}

void restrictAccess(const QString& folder, std::optional<gid_t> group) {
    setAccess(folder, group ? kGroupFolder : kPrivateFolder, group);
    const QDir dir(folder);
    // Links are left out because chmod and chown follow them and would change a target that may
    // lie outside the folder. Subfolders are not visited. An exception midway leaves the changes
    // already made.
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        setAccess(dir.filePath(file), group ? kGroupFile : kPrivateFile, group);
}

QStringList looseModes(const QString& folder) {
    struct stat folderInfo {};
    if (::stat(QFile::encodeName(folder).constData(), &folderInfo) != 0)
        return {QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)))};
    // A folder made for a group carries the set-group-id bit; any other is its owner's alone.
    const bool shared = folderInfo.st_mode & S_ISGID;
    const QString folderGroup = groupName(folderInfo.st_gid);

    QStringList paths{folder};
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        paths.append(dir.filePath(entry));
    QStringList loose;
    // A path gets one line at most, from the first test it fails. In a private folder a file with
    // 0640 fails the second test; in a shared one, with the right group, it fails the last, since
    // the group can read but not write.
    for (const QString& path : paths) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue; // gone since it was listed (a journal that just finished)
        const QString mode = octal(info.st_mode);
        if (info.st_mode & S_IRWXO) {
            loose.append(QStringLiteral("%1: mode %2 lets every user of the machine in").arg(path, mode));
        } else if (!shared && (info.st_mode & S_IRWXG)) {
            loose.append(
                QStringLiteral("%1: mode %2 lets the group %3 in, but the folder is not shared with it")
                    .arg(path, mode, groupName(info.st_gid)));
        } else if (shared && info.st_gid != folderInfo.st_gid) {
            loose.append(QStringLiteral("%1: belongs to the group %2, not to the folder's group %3")
                             .arg(path, groupName(info.st_gid), folderGroup));
        } else if (shared && (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
            loose.append(QStringLiteral("%1: mode %2 keeps the folder's group %3 from reading and writing it")
                             .arg(path, mode, folderGroup));
        }
    }
    return loose;
}

} // namespace erp::erpdb
