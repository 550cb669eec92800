#include "report/TextMetrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

namespace erp::report {

namespace {

// Widths are measured on a large font and scaled down: without hinting they are linear in size.
constexpr int kMeasurePixels = 1000;
constexpr double kMmPerPoint = 25.4 / 72.0;

QString resolvedFamily(const QString& family) {
    static const QString liberation = QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) != 0)
        return family;
    // Asked once: listing the font database's families costs more than drawing a text, and a
    // report asks for every text it prints. The fonts installed do not change while it runs.
    static const bool hasLiberation = QFontDatabase::families().contains(liberation);
    return hasLiberation ? liberation : family;
}

const QFontMetricsF& measuringMetrics(const Font& font) {
    static QHash<QString, QFontMetricsF> cache;
    const QString key = font.family + (font.bold ? QStringLiteral("|b") : QStringLiteral("|r"));
    auto found = cache.find(key);
    if (found == cache.end()) {
        QFont big = qtFont(font);
        big.setPixelSize(kMeasurePixels);
        found = cache.insert(key, QFontMetricsF(big));
    }
    return *found;
}

double scale(const Font& font) {
    return font.points * kMmPerPoint / kMeasurePixels;
}

} // namespace

QFont qtFont(const Font& font) {
    QFont qt(resolvedFamily(font.family));
    qt.setPointSizeF(font.points);
    qt.setBold(font.bold);
    qt.setHintingPreference(QFont::PreferNoHinting);
    qt.setStyleStrategy(QFont::PreferOutline);
    return qt;
}

double textWidthMm(const Font& font, const QString& text) {
    return measuringMetrics(font).horizontalAdvance(text) * scale(font);
}

double lineHeightMm(const Font& font) {
    return measuringMetrics(font).height() * scale(font);
}

double ascentMm(const Font& font) {
    return measuringMetrics(font).ascent() * scale(font);
}

QString cutToWidth(const Font& font, const QString& text, double widthMm) {
    if (textWidthMm(font, text) <= widthMm)
        return text;
    // Binary search on the length of the beginning that fits.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (textWidthMm(font, text.left(middle)) <= widthMm)
            low = middle;
        else
            high = middle - 1;
    }
    return text.left(low);
}

QStringList wrapToWidth(const Font& font, const QString& text, double widthMm) {
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (textWidthMm(font, candidate) <= widthMm) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            // A word wider than the box is broken where the box ends.
            QString rest = word;
            while (textWidthMm(font, rest) > widthMm) {
                QString piece = cutToWidth(font, rest, widthMm);
                if (piece.isEmpty())
                    piece = rest.left(1);
                lines.append(piece);
                rest = rest.mid(piece.size());
            }
            line = rest;
        }
        lines.append(line);
    }
    return lines;
}

} // namespace erp::report
