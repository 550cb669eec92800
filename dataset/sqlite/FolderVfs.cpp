#include "dataset/sqlite/FolderVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace erp::sqlite {

namespace {

constexpr const char* kVfsName = "erp-folder";

sqlite3_vfs* g_base = nullptr;

// SQLite names the cross-file journal "<main database>-mj<random>".
std::string databaseOfSuperJournal(const char* name) {
    const std::string path = name;
    const std::size_t at = path.rfind("-mj");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !name || !(flags & SQLITE_OPEN_SUPER_JOURNAL))
        return rc;
    const std::string database = databaseOfSuperJournal(name);
    struct stat info {};
    // It holds only the names of the files being committed, and lives in the database's own
    // folder: should the mode not be set, the folder's mode still guards it.
    if (!database.empty() && ::stat(database.c_str(), &info) == 0)
        ::chmod(name, info.st_mode & 0777);
    return rc;
}

struct Registration {
    sqlite3_vfs vfs{};
    Registration() {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base)
            return;
        vfs = *g_base;
        vfs.pNext = nullptr;
        vfs.zName = kVfsName;
        vfs.xOpen = &openFile;
        sqlite3_vfs_register(&vfs, 0);
    }
    // A library unloaded before the process ends must not leave SQLite pointing into it.
    ~Registration() {
        if (g_base)
            sqlite3_vfs_unregister(&vfs);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

} // namespace

const char* folderVfsName() {
    static const Registration registration;
    return kVfsName;
}

} // namespace erp::sqlite
