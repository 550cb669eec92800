#pragma once

// An embedded database has no server between its files and the other users of the machine:
// the modes of its folder and files are all that keeps them out. A database folder belongs
// to its owner alone (folder 0700, files 0600) or is shared with one Unix group (folder
// 2770, files 0660).

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace erp::erpdb {

// The id of the Unix group called `name`, which the user must belong to (root may name any).
// Throws DatabaseError when there is no such group or the user is not in it.
gid_t unixGroup(const QString& name);

// Gives `folder` and every file in it those modes, whatever the umask; with `group`, also
// hands them to that group and sets the folder's set-group-id bit, so that files created
// there later belong to the group as well. SQLite creates a rollback journal with the modes
// of its database file, so journals need nothing more. Throws DatabaseError.
void restrictAccess(const QString& folder, std::optional<gid_t> group);

// The folder itself and the entries in it whose modes do not match the folder's form, one
// line each naming the path and its mode: any access for other users; group access in a
// private folder; in a shared one (set-group-id), entries of another group or that its
// group cannot read and write. Empty when none.
QStringList looseModes(const QString& folder);

} // namespace erp::erpdb
