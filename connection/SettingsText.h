#pragma once

#include <QString>
#include <QStringList>

namespace erp::connection {

// The connection settings the host hands over: lines of NAME=VALUE separated by CR LF, LF
// or CR. The name is everything before the first '=' (compared without regard to letter
// case and without trimming), the value everything after it; the first matching line wins
// and a missing name reads as empty. Lines without '=' carry no name.
class SettingsText {
public:
    explicit SettingsText(const QString& text);
    QString value(const QString& name) const;

private:
    QStringList lines_;
};

} // namespace erp::connection
