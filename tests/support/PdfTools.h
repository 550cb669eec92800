#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace erp::test {

// What poppler's tools read from a PDF, for tests of printed output.
struct PdfWord {
    int page = 1;
    QRectF mm; // the word's box, from the page's top left corner
    QString text;
};

// Runs a poppler tool on the PDF bytes and gives its standard output.
inline QString runPdfTool(const QString& tool, QStringList arguments, const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    arguments.append(path);
    if (tool == QLatin1String("pdftotext"))
        arguments.append(QStringLiteral("-"));
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every word with its box in millimetres (pdftotext -bbox).
inline std::vector<PdfWord> pdfWords(const QByteArray& pdf) {
    const QString html = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, pdf);
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    constexpr double mmPerPoint = 25.4 / 72.0;
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        const double x0 = match.captured(1).toDouble() * mmPerPoint;
        const double y0 = match.captured(2).toDouble() * mmPerPoint;
        const double x1 = match.captured(3).toDouble() * mmPerPoint;
        const double y1 = match.captured(4).toDouble() * mmPerPoint;
        QString text = match.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back({page, QRectF(QPointF(x0, y0), QPointF(x1, y1)), text});
    }
    return words;
}

// The first word with this text on the page, or null.
inline const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page = 1) {
    for (const PdfWord& word : words) {
        if (word.page == page && word.text == text)
            return &word;
    }
    return nullptr;
}

} // namespace erp::test
