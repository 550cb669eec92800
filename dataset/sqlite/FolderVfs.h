#pragma once

namespace erp::sqlite {

// The name of the file system layer the engine opens database folders through: SQLite's own,
// except that the cross-file journal a commit over several files writes ("SYS.db-mj...")
// takes the mode of its database file, as the other journals already do. Without it that
// journal gets the umask's mode: readable by every user, or unreadable by the other members
// of a shared database who must roll it back after a crash. Registered on first use and
// unregistered when the program (or the library holding it) is unloaded.
const char* folderVfsName();

} // namespace erp::sqlite
