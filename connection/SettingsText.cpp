#include "connection/SettingsText.h"

namespace erp::connection {

// Split by hand: a pattern match refuses text that is not valid UTF-16 (an unpaired
// surrogate), and the host's text is taken as it comes.
SettingsText::SettingsText(const QString& text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines_.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines_.append(text.mid(start));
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
