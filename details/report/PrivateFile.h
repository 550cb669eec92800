#pragma once

#include <QByteArray>
#include <QString>

namespace erp::details {

// Writes `bytes` to `path`, readable and writable by the owner only, replacing an earlier file
// of that name. In a folder other users share, whatever they may have planted at `path` is
// never written through: the file is created under a fresh name beside it and then renamed
// over the name, which replaces a link itself instead of following it, and fails on a file
// the user may not replace. Throws a std::runtime_error with the reason.
void writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace erp::details
