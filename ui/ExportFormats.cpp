#include "ui/ExportFormats.h"

#include "dataset/Value.h"

#include <QStringList>
#include <algorithm>

namespace erp::ui {

namespace {

bool isPictureChar(QChar c) {
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Each character of literal text escaped, so the spreadsheet shows it as it is.
QString literal(const QString& text) {
    QString out;
    for (const QChar c : text) {
        out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// One section of a number picture, read the way dataset::formatNumber reads it.
QString numberSection(const QString& section) {
    qsizetype first = 0;
    while (first < section.size() && !isPictureChar(section.at(first)))
        ++first;
    qsizetype last = section.size() - 1;
    while (last >= first && !isPictureChar(section.at(last)))
        --last;
    const QString digits = section.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? digits : digits.left(point);
    const QString fractionPart = point < 0 ? QString() : digits.mid(point + 1);
    const bool grouping = integerPart.contains(QLatin1Char(','));
    const int minIntegerDigits = int(integerPart.count(QLatin1Char('0')));
    const int minDecimals = int(fractionPart.count(QLatin1Char('0')));
    const int optionalDecimals = int(fractionPart.count(QLatin1Char('#')));

    const int positions = std::max(minIntegerDigits, grouping ? 4 : 1);
    QString integer =
        QString(positions - minIntegerDigits, QLatin1Char('#')) + QString(minIntegerDigits, QLatin1Char('0'));
    if (grouping)
        integer.insert(positions - 3, QLatin1Char(','));
    QString code = literal(section.left(first)) + integer;
    if (minDecimals + optionalDecimals > 0)
        code += QLatin1Char('.') + QString(minDecimals, QLatin1Char('0')) +
                QString(optionalDecimals, QLatin1Char('#'));
    return code + literal(section.mid(last + 1));
}

bool needsQuotes(const QString& field) {
    return std::any_of(field.cbegin(), field.cend(),
                       [](QChar c) { return c == u';' || c == u'"' || c == u'\n' || c == u'\r'; });
}

} // namespace

QString spreadsheetNumberFormat(const QString& picture) {
    // The ERP reads at most two sections (positive, negative); so does the sheet.
    const QStringList sections = picture.split(QLatin1Char(';'));
    QString code = numberSection(sections.at(0));
    if (sections.size() > 1)
        code += QLatin1Char(';') + numberSection(sections.at(1));
    return code;
}

bool isDatePicture(const QString& picture) {
    const bool namesDatePart = std::any_of(picture.cbegin(), picture.cend(), [](QChar c) {
        const QChar lower = c.toLower();
        return lower == u'd' || lower == u'y' || lower == u'h';
    });
    return namesDatePart && !picture.contains(QLatin1Char('0')) && !picture.contains(QLatin1Char('#'));
}

QString spreadsheetDateFormat(const QString& picture) {
    QString code = picture;
    code.replace(QLatin1Char('n'), QLatin1Char('m')).replace(QLatin1Char('N'), QLatin1Char('m'));
    return code;
}

QString csvNumber(double value, const QString& picture) {
    if (picture.isEmpty())
        return dataset::numberToText(value);
    QString ungrouped = picture;
    ungrouped.remove(QLatin1Char(','));
    return dataset::formatNumber(value, ungrouped);
}

QString csvQuoted(const QString& field) {
    if (!needsQuotes(field))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvText(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return csvQuoted(QLatin1Char('\'') + text);
    return csvQuoted(text);
}

} // namespace erp::ui
