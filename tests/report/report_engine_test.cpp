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

// The pages after the first start with a continuation header that names the page.
void addContinuationHeader(Report& report) {
    report.continuationHeader.height = 6;
    report.continuationHeader.elements.push_back(label(QRectF(0, 0, 200, 4), QStringLiteral("Continuação")));
    Element number = label(QRectF(244.3, 0, 40, 4), QStringLiteral("Página %1 de %2"), Qt::AlignRight, 8);
    number.kind = ElementKind::PageNumber;
    report.continuationHeader.elements.push_back(number);
}

// The first placed item whose text is `text` on `page`, or none.
const Placed* placedText(const Document& document, int page, const QString& text) {
    for (const Placed& item : document.items) {
        if (item.page == page && item.text == text)
            return &item;
    }
    return nullptr;
}

TEST(ReportLayout, ListsContinueUnderTheirCaptionsBelowTheContinuationHeader) {
    Rows header;
    header.add(1);
    Rows left;
    for (int code = 1; code <= 120; ++code)
        left.add(code);
    Rows right;
    for (int code = 1001; code <= 1003; ++code)
        right.add(code);
    Report report = twoLists(&header.table, &left.table, &right.table);
    addContinuationHeader(report);
    Element number = label(QRectF(244.3, 0, 40, 4), QStringLiteral("Página %1 de %2"), Qt::AlignRight, 8);
    number.kind = ElementKind::PageNumber;
    report.title.elements.push_back(number);
    const Document document = layOut(report);

    // 197.3 mm of printable height: 43 rows under the title on page 1, then 58 a page under the
    // 6 mm continuation header and the captions.
    ASSERT_EQ(document.pageCount, 3);
    const int firstRow[] = {1, 44, 102};
    for (int page = 1; page <= 3; ++page) {
        const QStringList onPage = texts(dumpPage(document, page));
        EXPECT_TRUE(onPage.contains(QStringLiteral("Página %1 de 3").arg(page))) << page;
        EXPECT_EQ(onPage.contains(QStringLiteral("Continuação")), page > 1) << page;
        // Both lists' captions on page 1, the long list's alone on the others, above its rows.
        EXPECT_EQ(onPage.count(QStringLiteral("Código")), page == 1 ? 2 : 1) << page;
        const Placed* caption = placedText(document, page, QStringLiteral("Código"));
        const Placed* row = placedText(document, page, QString::number(firstRow[page - 1]));
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(row, nullptr) << page;
        EXPECT_NEAR(row->box.top(), caption->box.top() - 1 + 5, 1e-6) << page; // under the 5 mm title
        if (page > 1) {
            EXPECT_NEAR(caption->box.top(), 6.35 + 6 + 1, 1e-6) << page;
            EXPECT_FALSE(onPage.contains(QStringLiteral("Esquerda"))); // block titles print once
            EXPECT_EQ(placedText(document, page, QString::number(firstRow[page - 1] - 1)), nullptr) << page;
        }
    }
    EXPECT_NE(placedText(document, 1, QStringLiteral("1003")), nullptr);
    EXPECT_NE(placedText(document, 3, QStringLiteral("120")), nullptr);
    // Every row prints exactly once, nothing below the bottom margin.
    int codes = 0;
    for (const Placed& item : document.items) {
        EXPECT_LE(item.box.bottom(), 210 - 6.35 + 1e-6) << item.text.toStdString();
        const int code = item.text.toInt();
        codes += code >= 1 && code <= 120 && item.text == QString::number(code) ? 1 : 0;
    }
    EXPECT_EQ(codes, 120);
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

// Every placed item of a document at full precision: two documents print the same when these agree.
QStringList exactDump(const Document& document) {
    QStringList lines;
    for (const Placed& item : document.items) {
        QStringList parts{QString::number(item.page),
                          QString::number(int(item.kind)),
                          item.text,
                          item.font.family,
                          QString::number(item.font.points, 'g', 17),
                          QString::number(item.font.bold)};
        for (const double value : {item.box.left(), item.box.top(), item.box.width(), item.box.height()})
            parts.append(QString::number(value, 'g', 17));
        lines.append(parts.join(QLatin1Char('|')));
    }
    return lines;
}

// One report laid out for item after item over the same lists, their rows kept from one layout
// to the next: every document is the one a fresh layout makes, wherever the item's memo moves
// the lists and whatever the item's own values are, and nothing of an earlier item stays. A
// list whose row count changed is read again.
TEST(ReportLayout, KeptListRowsPrintAsAFreshLayoutForEveryItem) {
    Rows header;
    header.add(1);
    Rows left;
    for (int code = 1; code <= 70; ++code)
        left.add(code, code * 10, code % 3 == 0 ? 1234567.25 * code : code / 4.0); // some shrink, some hash
    Rows right;
    for (int code = 1; code <= 5; ++code)
        right.add(code, 1, 1, QStringLiteral("Material de construção número %1").arg(code));
    Report report = twoLists(&header.table, &left.table, &right.table);
    addContinuationHeader(report);
    Element item = field(QRectF(100, 0, 40, 4), QStringLiteral("CODIGO"));
    report.continuationHeader.data = &header.table; // each page after the first names the item
    report.continuationHeader.elements.push_back(item);
    report.subReports[0].row.elements[2].box.setWidth(9);
    Element& text = report.subReports[1].row.elements[2];
    text.field = QStringLiteral("TEXTO");
    text.alignment = Qt::AlignLeft; // cut at its end

    ListRows kept;
    const auto layOutItem = [&](double code, int memoLines) {
        QStringList lines;
        for (int line = 1; line <= memoLines; ++line)
            lines.append(QStringLiteral("item %1 linha %2").arg(code).arg(line));
        header.table.edit();
        header.table.fieldByName(QStringLiteral("CODIGO")).setValue(code);
        header.table.fieldByName(QStringLiteral("TEXTO")).setValue(lines.join('\n'));
        header.table.post();
        const Document fresh = layOut(report);
        const Document document = layOut(report, &kept);
        EXPECT_EQ(exactDump(document), exactDump(fresh)) << code;
        return document;
    };
    for (const auto& [code, memoLines] : {std::pair{9001, 1}, {9002, 6}, {9003, 45}, {9004, 1}}) {
        const Document document = layOutItem(code, memoLines);
        const QStringList onLastPage = texts(dumpPage(document, document.pageCount));
        EXPECT_TRUE(onLastPage.contains(QString::number(code))) << code;
        EXPECT_FALSE(onLastPage.contains(QString::number(code - 1))) << code;
        EXPECT_TRUE(placedText(document, 1, QStringLiteral("item %1 linha 1").arg(code))) << code;
    }

    left.add(71, 1, 1);
    const Document longer = layOutItem(9005, 1);
    EXPECT_TRUE(texts(dumpPage(longer, longer.pageCount)).contains(QStringLiteral("71")));
}

TEST(ReportText, WrapsAtWordsKeepsEmptyLinesAndBreaksWordsWiderThanTheBox) {
    const Font font{QStringLiteral("Arial"), 9, false};
    const QStringList wrapped = wrapToWidth(font, QStringLiteral("um dois três\n\nquatro"),
                                            textWidthMm(font, QStringLiteral("um dois")) + 0.1);
    EXPECT_EQ(wrapped, (QStringList{QStringLiteral("um dois"), QStringLiteral("três"), QString(),
                                    QStringLiteral("quatro")}));
    const QStringList broken =
        wrapToWidth(font, QStringLiteral("abcdefghij"), textWidthMm(font, QStringLiteral("abcd")) + 0.05);
    EXPECT_EQ(broken.join(QString()), QStringLiteral("abcdefghij"));
    EXPECT_EQ(broken.first(), QStringLiteral("abcd"));
}

// The memo of the title band (20 mm from the top, 9.26 mm high, 9 pt lines) holds `lines`
// lines; the band's rule stands 9.74 mm under the memo's box, the blocks under the band.
struct MemoCase {
    int lines;
    int lastPage;
};

TEST(ReportLayout, MemoPrintsWholeMovingWhatFollowsAndGoesOnAtTheNextPage) {
    const Font font{QStringLiteral("Arial"), 9, false};
    const double lineHeight = lineHeightMm(font);
    for (const MemoCase c : {MemoCase{2, 1}, MemoCase{5, 1}, MemoCase{80, 2}}) {
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines.append(i == 3 ? QString() : QStringLiteral("linha %1").arg(i)); // an empty line is kept
        Rows header;
        header.add(1, 0, 0, lines.join('\n'));
        Rows left;
        left.add(7);
        Rows none;
        Report report = twoLists(&header.table, &left.table, &none.table);
        addContinuationHeader(report);
        const Document document = layOut(report);
        ASSERT_EQ(document.pageCount, c.lastPage) << c.lines;

        const Placed* last = placedText(document, c.lastPage, QStringLiteral("linha %1").arg(c.lines));
        ASSERT_NE(last, nullptr) << c.lines;
        for (int i = 1; i <= c.lines; ++i) {
            const QString text = QStringLiteral("linha %1").arg(i);
            EXPECT_EQ(std::count_if(document.items.begin(), document.items.end(),
                                    [&](const Placed& p) { return p.text == text; }),
                      i == 3 ? 0 : 1)
                << i;
        }
        // What stands below the memo keeps its distance to the memo's end (never less than its box).
        const double memoEnd = std::max(last->box.bottom(), c.lastPage == 1 ? 6.35 + 20 + 9.26 : 0.0);
        const Placed* rule = nullptr;
        for (const Placed& item : document.items) {
            if (item.kind == ElementKind::Line && item.page == c.lastPage)
                rule = &item;
        }
        ASSERT_NE(rule, nullptr) << c.lines;
        EXPECT_NEAR(rule->box.top(), memoEnd + 39 - 29.26, 1e-6) << c.lines;
        const Placed* block = placedText(document, c.lastPage, QStringLiteral("Esquerda"));
        ASSERT_NE(block, nullptr) << c.lines;
        EXPECT_NEAR(block->box.top(), memoEnd + 40 - 29.26 + 1.588, 1e-6) << c.lines;
        EXPECT_NE(placedText(document, c.lastPage, QStringLiteral("7")), nullptr) << c.lines;
        if (c.lastPage == 2) {
            // Page 1 is filled with lines to its foot; page 2 goes on under its header.
            const Placed* first = placedText(
                document, 2, QStringLiteral("linha %1").arg(int((210 - 2 * 6.35 - 20) / lineHeight) + 1));
            ASSERT_NE(first, nullptr);
            EXPECT_NEAR(first->box.top(), 6.35 + 6, 1e-6);
        }
    }
}

// Rows holding `amount` whose value box is `width` mm wide, right-aligned at 7 pt.
Document amountIn(double amount, double width, Qt::Alignment alignment = Qt::AlignRight) {
    Rows header;
    header.add(1);
    Rows left;
    left.add(1, 0, amount);
    Rows none;
    Report report = twoLists(&header.table, &left.table, &none.table);
    Element& value = report.subReports[0].row.elements[2];
    value.box.setWidth(width);
    value.alignment = alignment;
    return layOut(report);
}

// The amount's row element, the only one that starts 40 mm into the left block's row.
Placed amountPlaced(const Document& document) {
    for (const Placed& item : document.items) {
        if (std::abs(item.box.left() - (6.35 + 40)) < 1e-6 && item.box.top() > 60)
            return item;
    }
    return {};
}

// Lists whose left block's row holds `text` in the box the amounts stand in (`value()`).
struct TextInList {
    explicit TextInList(const QString& text) {
        header.add(1);
        left.add(1, 0, 0, text);
        report = twoLists(&header.table, &left.table, &none.table);
        value().field = QStringLiteral("TEXTO");
    }
    Element& value() { return report.subReports[0].row.elements[2]; }

    Rows header;
    Rows left;
    Rows none;
    Report report;
};

TEST(ReportText, NumbersPrintWholeInASmallerSizeOrAsHashesTextsAreCut) {
    const Font font{QStringLiteral("Arial"), 7, false};
    const QString text = QStringLiteral("1.234.567,25");
    const double natural = textWidthMm(font, text);
    struct Case {
        double widthShare;
        Qt::Alignment alignment;
        double points; // 0: hashes
    };
    for (const Case c : {Case{1.0, Qt::AlignRight, 7}, Case{0.8, Qt::AlignRight, 5.6},
                         Case{0.6, Qt::AlignLeft, 4.2}, Case{0.55, Qt::AlignRight, 0}}) {
        const double width = natural * c.widthShare;
        const Document document = amountIn(1234567.25, width, c.alignment);
        const Placed placed = amountPlaced(document);
        const QRectF box(6.35 + 40, 64.938, width, 3); // where the design puts it
        if (c.points == 0) {
            // Below 4 points: the box fills with "#", never with some of the digits.
            const int hashes = int(width / textWidthMm(font, QStringLiteral("#")));
            EXPECT_EQ(placed.text, QString(hashes, QLatin1Char('#')));
            EXPECT_EQ(placed.font.points, 7);
            continue;
        }
        EXPECT_EQ(placed.text, text) << c.widthShare;
        EXPECT_NEAR(placed.font.points, c.points, 0.02) << c.widthShare;
        EXPECT_GE(placed.font.points, 4);
        EXPECT_LE(textWidthMm(placed.font, placed.text), width + 1e-6) << c.widthShare;
        // Same baseline, same edge.
        EXPECT_NEAR(placed.box.top() + ascentMm(placed.font), box.top() + ascentMm(font), 1e-6)
            << c.widthShare;
        EXPECT_NEAR(placed.box.right(), box.right(), 1e-6);
        EXPECT_NEAR(placed.box.left(), box.left(), 1e-6);
        EXPECT_EQ(placed.alignment, c.alignment);
    }

    // Texts are cut at their box's edge: the end of a left-aligned one, the start of a right-aligned one.
    const Font nine{QStringLiteral("Arial"), 9, false};
    const QString name = QStringLiteral("Fornecedor de materiais de construção");
    const double width = textWidthMm(nine, QStringLiteral("Fornecedor de mat")) + 0.01;
    EXPECT_EQ(cutToWidth(nine, name, width), QStringLiteral("Fornecedor de mat"));
    EXPECT_EQ(cutToWidth(nine, name, 500), name);
    TextInList list(name);
    list.value().box.setWidth(textWidthMm(list.value().font, QStringLiteral("construção")) + 0.01);
    EXPECT_TRUE(texts(dumpPage(layOut(list.report), 1)).contains(QStringLiteral("construção")));
    // 9 pt Arial: an "M" is 0.833 em wide.
    EXPECT_NEAR(textWidthMm(nine, QStringLiteral("M")), 0.833 * 9 * 25.4 / 72, 0.01);
}

// A text printed whole (a user's name) shrinks as a number does, on the same baseline; below
// 4 points it is cut at that size, never filled with "#".
TEST(ReportText, TextsPrintedWholeShrinkAndBelowFourPointsAreCut) {
    const QString name = QStringLiteral("MARCOS.OLIVEIRA.SANTOS");
    for (const double widthShare : {1.2, 0.8, 0.3}) {
        TextInList list(name);
        Element& value = list.value();
        value.alignment = Qt::AlignLeft;
        value.printedWhole = true;
        const Font font = value.font;
        const double width = textWidthMm(font, name) * widthShare;
        value.box.setWidth(width);
        const Placed placed = amountPlaced(layOut(list.report));
        EXPECT_LE(textWidthMm(placed.font, placed.text), width + 1e-6) << widthShare;
        EXPECT_NEAR(placed.box.top() + ascentMm(placed.font), 64.938 + ascentMm(font), 1e-6) << widthShare;
        if (widthShare >= 1) {
            EXPECT_EQ(placed.text, name);
            EXPECT_EQ(placed.font.points, font.points);
        } else if (widthShare > 4 / font.points) {
            EXPECT_EQ(placed.text, name) << widthShare;
            EXPECT_NEAR(placed.font.points, font.points * widthShare, 0.02) << widthShare;
        } else {
            EXPECT_EQ(placed.font.points, 4);
            EXPECT_TRUE(name.startsWith(placed.text) && placed.text.size() < name.size() &&
                        !placed.text.isEmpty())
                << placed.text.toStdString();
        }
    }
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
