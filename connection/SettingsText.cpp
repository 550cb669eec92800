#include "connection/SettingsText.h"

#include <QRegularExpression>

namespace erp::connection {

SettingsText::SettingsText(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    lines_ = text.split(lineBreak);
}

QString SettingsText::value(const QString& name) const {
    for (const QString& line : lines_) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

} // namespace erp::connection
