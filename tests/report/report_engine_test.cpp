#include "dataset/MemTable.h"
#include "report/Layout.h"
#include "report/Painter.h"
#include "report/TextMetrics.h"
#include "tests/support/PdfTools.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace erp::report {
namespace {

using erp::test::findWord;
using erp::test::pdfWords;

Element label(QRectF box, const QString& text, Qt::Alignment alignment = Qt::AlignLeft, double points = 9,
              bool bold = false) {
    Element element;
    element.kind = ElementKind::Label;
    element.box = box;
    element.text = text;
    element.alignment = alignment;
    element.font = Font{QStringLiteral("Arial"), points, bold};
    return element;
}

Element field(QRectF box, const QString& name, const QString& format = {},
              Qt::Alignment alignment = Qt::AlignLeft) {
    Element element = label(box, {}, alignment, 7);
    element.kind = ElementKind::Field;
    element.field = name;
    element.format = format;
    return element;
}

// Rows of (code, quantity, amount, text).
class Rows {
public:
    Rows()
        : table({{QStringLiteral("CODIGO"), dataset::FieldType::Double},
                 {QStringLiteral("QUANTIDADE"), dataset::FieldType::Double},
                 {QStringLiteral("VALOR"), dataset::FieldType::Double},
                 {QStringLiteral("TEXTO"), dataset::FieldType::String}}) {
        table.open();
    }
    Rows& add(double code, double quantity = 0, double amount = 0, const QString& text = {}) {
        table.append();
        table.fieldByName(QStringLiteral("CODIGO")).setValue(code);
        table.fieldByName(QStringLiteral("QUANTIDADE")).setValue(quantity);
        table.fieldByName(QStringLiteral("VALOR")).setValue(amount);
        table.fieldByName(QStringLiteral("TEXTO")).setValue(text);
        table.post();
        return *this;
    }
    dataset::MemTable table;
};

// A4 landscape: a title band with a label and a memo over `header`'s current row, two
// sub-reports side by side listing `left` and `right`.
Report twoLists(const dataset::Dataset* header, const dataset::Dataset* left, const dataset::Dataset* right) {
    Report report;
    report.title.height = 40;
    report.title.data = header;
    report.title.elements.push_back(
        label(QRectF(100, 10, 80, 5), QStringLiteral("Título à direita"), Qt::AlignRight, 12, true));
    Element memo = field(QRectF(20, 20, 60, 9.26), QStringLiteral("TEXTO"));
    memo.kind = ElementKind::Memo;
    memo.font.points = 9;
    report.title.elements.push_back(memo);
    Element line;
    line.kind = ElementKind::Line;
    line.box = QRectF(0, 39, 284.3, 0);
    line.penPoints = 0.75;
    report.title.elements.push_back(line);
    report.detail.height = 7;
    for (const auto* data : {left, right}) {
        SubReport sub;
        sub.left = data == left ? 0 : 142.348;
        sub.top = 1.588;
        sub.width = 140.494;
        sub.title.height = 10;
        sub.title.elements.push_back(label(QRectF(0, 0, 40, 4), data == left ? QStringLiteral("Esquerda")
                                                                             : QStringLiteral("Direita")));
        sub.listTop = 2;
        sub.listTitle.height = 5;
        Element cell;
        cell.kind = ElementKind::Rectangle;
        cell.box = QRectF(0, 0.5, 20, 4.5);
        cell.penPoints = 0.5;
        sub.listTitle.elements.push_back(cell);
        sub.listTitle.elements.push_back(
            label(QRectF(0, 1, 20, 3), QStringLiteral("Código"), Qt::AlignRight, 7));
        sub.row.height = 3.175;
        sub.row.data = data;
        sub.row.elements.push_back(field(QRectF(0, 0, 20, 3), QStringLiteral("CODIGO"), {}, Qt::AlignRight));
        sub.row.elements.push_back(field(QRectF(22, 0, 15, 3), QStringLiteral("QUANTIDADE"),
                                         QStringLiteral("#,0;-#,0"), Qt::AlignRight));
        sub.row.elements.push_back(field(QRectF(40, 0, 20, 3), QStringLiteral("VALOR"),
                                         QStringLiteral("#,0.00;-#,0.00"), Qt::AlignRight));
        report.subReports.push_back(std::move(sub));
    }
    return report;
}

// Texts of the dump lines of a page, without their geometry.
QStringList texts(const QStringList& dump) {
    QStringList result;
    for (const QString& line : dump)
        result.append(line.section(QLatin1Char('|'), 1));
    return result;
}

TEST(ReportLayout, PlacesBandsAndFormatsValuesFromTheDatasets) {
    Rows header;
    header.add(1, 0, 0, QStringLiteral("curto"));
    Rows left;
    left.add(7, 2.6, 1234.5).add(8, -1499.5, -0.004);
    Rows right;
    right.add(9, 1, 1);
    Report report = twoLists(&header.table, &left.table, &right.table);
    const Document document = layOut(report);

    ASSERT_EQ(document.pageCount, 1);
    EXPECT_DOUBLE_EQ(document.pageMm.width(), 297.0);
    EXPECT_DOUBLE_EQ(document.pageMm.height(), 210.0);
    const QStringList dump = dumpPage(document, 1);
    // Band origins: margin 6.35; the detail band under the 40 mm title; lists under their titles.
    EXPECT_TRUE(
        dump.contains(QStringLiteral("text 106.350 16.350 80.000 5.000 12pt bold right|Título à direita")))
        << dump.join('\n').toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("line 6.350 45.350 284.300 0.000 pen 0.75pt|")));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 6.350 47.938 40.000 4.000 9pt|Esquerda")));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 148.698 47.938 40.000 4.000 9pt|Direita")));
    EXPECT_TRUE(dump.contains(QStringLiteral("rect 6.350 60.438 20.000 4.500 pen 0.5pt|")));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 6.350 64.938 20.000 3.000 7pt right|7")));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 6.350 68.113 20.000 3.000 7pt right|8")));
    // Whole numbers round; amounts keep two decimals, pt-BR separators, a leading minus.
    EXPECT_EQ(texts(dump).filter(QRegularExpression(QStringLiteral("^-?[\\d.]+(,\\d\\d)?$"))),
              (QStringList{QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("1.234,50"),
                           QStringLiteral("8"), QStringLiteral("-1.500"), QStringLiteral("-0,00"),
                           QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("1,00")}));
}

TEST(ReportLayout, ListsOfDifferentLengthsContinueOnTheFollowingPages) {
    Rows header;
    header.add(1);
    Rows left;
    for (int code = 1; code <= 60; ++code)
        left.add(code);
    Rows right;
    for (int code = 101; code <= 103; ++code)
        right.add(code);
    Report report = twoLists(&header.table, &left.table, &right.table);
    const Document document = layOut(report);

    // 210 - 2 x 6.35 of printable height: 43 rows under the title on page 1, 17 on page 2.
    ASSERT_EQ(document.pageCount, 2);
    const QStringList first = texts(dumpPage(document, 1));
    const QStringList second = texts(dumpPage(document, 2));
    EXPECT_TRUE(first.contains(QStringLiteral("43")));
    EXPECT_FALSE(first.contains(QStringLiteral("44")));
    EXPECT_TRUE(first.contains(QStringLiteral("103")));
    EXPECT_EQ(second.first(), QStringLiteral("44")); // the list goes on at the top of the page
    EXPECT_EQ(dumpPage(document, 2).first().section(' ', 1, 2), QStringLiteral("6.350 6.350"));
    EXPECT_TRUE(second.contains(QStringLiteral("60")));
    EXPECT_FALSE(second.contains(QStringLiteral("Esquerda"))); // titles print once
    // Every row prints exactly once.
    int codes = 0;
    for (const QString& text : first + second)
        codes += text.toInt() >= 1 && text.toInt() <= 60 && text == QString::number(text.toInt()) ? 1 : 0;
    EXPECT_EQ(codes, 60);
}

TEST(ReportLayout, EmptyListPrintsItsCaptionsAlone) {
    Rows header;
    header.add(1);
    Rows left;
    Rows right;
    Report report = twoLists(&header.table, &left.table, &right.table);
    const QStringList dump = texts(dumpPage(layOut(report), 1));
    EXPECT_EQ(dump.count(QStringLiteral("Código")), 2);
}

TEST(ReportText, MemoWrapsAtWordsKeepsEmptyLinesAndClipsToItsBox) {
    const Font font{QStringLiteral("Arial"), 9, false};
    const QStringList wrapped = wrapToWidth(font, QStringLiteral("um dois três\n\nquatro"),
                                            textWidthMm(font, QStringLiteral("um dois")) + 0.1);
    EXPECT_EQ(wrapped, (QStringList{QStringLiteral("um dois"), QStringLiteral("três"), QString(),
                                    QStringLiteral("quatro")}));
    // A word wider than the box breaks inside itself rather than disappearing.
    const QStringList broken =
        wrapToWidth(font, QStringLiteral("abcdefghij"), textWidthMm(font, QStringLiteral("abcd")) + 0.05);
    EXPECT_EQ(broken.join(QString()), QStringLiteral("abcdefghij"));
    EXPECT_EQ(broken.first(), QStringLiteral("abcd"));

    // A 9.26 mm box holds two 9 pt lines: the rest of the memo is not printed.
    Rows header;
    header.add(1, 0, 0, QStringLiteral("linha um\nlinha dois\nlinha três\nlinha quatro"));
    Rows none;
    Report report = twoLists(&header.table, &none.table, &none.table);
    const QStringList dump = texts(dumpPage(layOut(report), 1));
    EXPECT_TRUE(dump.contains(QStringLiteral("linha um")));
    EXPECT_TRUE(dump.contains(QStringLiteral("linha dois")));
    EXPECT_FALSE(dump.contains(QStringLiteral("linha três")));
}

TEST(ReportText, TextLongerThanItsBoxIsCutAtTheEdge) {
    const Font font{QStringLiteral("Arial"), 9, false};
    const QString text = QStringLiteral("Fornecedor de materiais de construção");
    const double width = textWidthMm(font, QStringLiteral("Fornecedor de mat")) + 0.01;
    EXPECT_EQ(cutToWidth(font, text, width), QStringLiteral("Fornecedor de mat"));
    EXPECT_EQ(cutToWidth(font, text, 500), text);
    // A right-aligned value keeps its end: the box's left edge cuts it.
    Rows header;
    header.add(1);
    Rows left;
    left.add(1, 0, 1234567.25);
    Rows none;
    Report report = twoLists(&header.table, &left.table, &none.table);
    report.subReports[0].row.elements[2].box.setWidth(
        textWidthMm(report.subReports[0].row.elements[2].font, QStringLiteral("67,25")) + 0.01);
    EXPECT_TRUE(texts(dumpPage(layOut(report), 1)).contains(QStringLiteral("67,25")));
    // 9 pt Arial: an "M" is 0.833 em wide.
    EXPECT_NEAR(textWidthMm(font, QStringLiteral("M")), 0.833 * 9 * 25.4 / 72, 0.01);
}

TEST(ReportPdf, TextStandsWhereTheLayoutPutsItWithEmbeddedFontsAndLosslessImages) {
    Rows header;
    header.add(1, 0, 0, QStringLiteral("Justificação"));
    Rows left;
    left.add(7, 2, 10);
    Rows right;
    Report report = twoLists(&header.table, &left.table, &right.table);
    Element image;
    image.kind = ElementKind::Image;
    image.box = QRectF(0, 0, 41.275, 15.346);
    image.picture = QImage(64, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 64; ++x)
            image.picture.setPixel(x, y, qRgb(x * 4, y * 10, 128));
    }
    report.title.elements.push_back(image);
    const QByteArray pdf = printToPdf(layOut(report), QStringLiteral("Teste"));

    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(pdf.contains("/Encrypt"));
    EXPECT_FALSE(pdf.contains("/DCTDecode")) << "images must not be stored as JPEG";
    const QString info = erp::test::runPdfTool(QStringLiteral("pdfinfo"), {}, pdf);
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts"))))
        << info.toStdString();
    const QString fonts = erp::test::runPdfTool(QStringLiteral("pdffonts"), {}, pdf);
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    // Embedded and with a Unicode map (pdffonts' "emb" and "uni" columns); only the glyphs used
    // travel, so two embedded faces and an image stay far below one whole font file (~400 kB).
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))))
            << line.toStdString();
    }
    EXPECT_LT(pdf.size(), 60 * 1024);

    const auto words = pdfWords(pdf);
    // Right-aligned: the word ends at the box's right edge; its top is the box's top.
    const auto* title = findWord(words, QStringLiteral("direita"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->mm.right(), 6.35 + 180, 0.3);
    EXPECT_NEAR(title->mm.top(), 6.35 + 10, 0.3);
    const auto* memo = findWord(words, QStringLiteral("Justificação"));
    ASSERT_NE(memo, nullptr);
    EXPECT_NEAR(memo->mm.left(), 6.35 + 20, 0.3);
    EXPECT_NEAR(memo->mm.top(), 6.35 + 20, 0.3);
    const auto* left7 = findWord(words, QStringLiteral("7"));
    ASSERT_NE(left7, nullptr);
    EXPECT_NEAR(left7->mm.right(), 6.35 + 20, 0.3);
    EXPECT_NEAR(left7->mm.top(), 64.938, 0.3);
}

} // namespace
} // namespace erp::report
