#pragma once

#include <QFileDevice>
#include <QString>
#include <optional>

namespace erp::ui {

// A file written under a temporary name beside its destination and moved over it only once
// complete: a cancelled or failed write leaves whatever was at the destination untouched and
// no temporary file behind.
class PendingFile {
public:
    // Reserves the temporary name; throws when the destination's folder takes no new file.
    explicit PendingFile(QString destination);
    ~PendingFile(); // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& temporaryPath() const { return temporary_; }
    const QString& destination() const { return destination_; }

    // Moves the written file over the destination, replacing an older one (a link there is
    // replaced, never followed); throws on failure. Without permissions the file gets those of
    // the file it replaces, or an ordinary user file's.
    void commit(std::optional<QFileDevice::Permissions> permissions = std::nullopt);

private:
    QString destination_;
    QString temporary_;
    bool committed_ = false;
};

} // namespace erp::ui
