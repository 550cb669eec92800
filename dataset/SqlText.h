#pragma once

#include <QString>

// Texts as statements take them, for the search dialog and the forms alike (header only, so
// that what builds statements without the data layer can use it too).
namespace erp::dataset {

// Blanks and control characters at both ends removed.
inline QString trimBlanks(const QString& text) {
    const auto isBlank = [](QChar c) { return c.unicode() <= u' '; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// 'text' with every single quote doubled.
inline QString sqlTextLiteral(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// "name" with every double quote doubled.
inline QString quotedFieldName(const QString& name) {
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace erp::dataset
