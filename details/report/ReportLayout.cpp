// The layout of the divergence report, element by element, top to bottom.
#include "details/report/ReportLayout.h"

#include "dataset/Dataset.h"
#include "dataset/Value.h"

#include <algorithm>

namespace erp::details {

namespace {

using report::Element;
using report::ElementKind;

// Each pattern holds two sections split by a semicolon, the first for positive and the second for
// negative values. The money fields use this one with two decimals; kWhole has none and serves the
// quantity column.
const QString kAmount = QStringLiteral("#,0.00;-#,0.00");
const QString kWhole = QStringLiteral("#,0;-#,0");
// continuationHeader gives this name to its label, and its print handler finds the label by it.
// The handler uses the result of that lookup directly, so both sides must keep the same name.
const QString kContinuacao = QStringLiteral("lblContinuacao");
const QColor kHeadingGrey(0xE0, 0xE0, 0xE0); // 14737632
// The decimal number holds blue in its high byte and red in its low byte: 13027071 is hex C6C6FF,
// hence red FF, green C6, blue C6. The grey above reads the same in either order.
const QColor kPaymentTerm(0xFF, 0xC6, 0xC6); // 13027071
constexpr double kLinePoints = 0.75;
constexpr double kBoxPoints = 0.75;
constexpr double kCellPadding = 0.1; // between a caption and its cell's border
constexpr double kValueGap = 0.7;    // a space of the lists' 7-point type

// The base of the text-like elements: label() calls it, while field() and pageNumber() change the
// kind of what it returns. The typeface is set here alone, so a change of font reaches all of
// them.
Element text(double left, double top, double width, double height, const QString& caption, double points,
             bool bold, Qt::Alignment alignment = Qt::AlignLeft) {
    Element element;
    element.kind = ElementKind::Label;
    element.box = QRectF(left, top, width, height);
    element.text = caption;
    element.font = report::Font{QStringLiteral("Arial"), points, bold};
    element.alignment = alignment;
    return element;
}

// A header label in regular weight, right-aligned so that it ends at `right`: only titles,
// headings and group captions are bold, and a bold label would run into its value.
Element label(double right, double top, double height, const QString& caption, double points) {
    // The box runs from 0 to `right`, so `right` is also its width. In the order block labels end
    // at 28.046 and values start at 29.104, which leaves 1.058 mm between them.
    return text(0, top, right, height, caption, points, false, Qt::AlignRight);
}

// Only the field's name is kept here. The dataset it belongs to is the `data` of the band that
// receives the element, so a field must go into a band whose dataset has that column. An empty
// format means that no number pattern applies.
Element field(double left, double top, double width, double height, const QString& name, double points,
              const QString& format = {}, Qt::Alignment alignment = Qt::AlignLeft) {
    Element element = text(left, top, width, height, {}, points, false, alignment);
    element.kind = ElementKind::Field;
    element.field = name;
    element.format = format;
    return element;
}

// A rule is a box of zero height that starts at the left edge of its band or block, so `width`
// alone decides where it ends.
Element line(double top, double width) {
    Element element;
    element.kind = ElementKind::Line;
    element.box = QRectF(0, top, width, 0);
    element.penPoints = kLinePoints;
    return element;
}

// Without a fill only the frame is asked for, as group() and itemList() do; heading() does the
// reverse, with a fill and a pen width of 0.
Element rectangle(double left, double top, double width, double height, std::optional<QColor> fill,
                  double penPoints) {
    Element element;
    element.kind = ElementKind::Rectangle;
    element.box = QRectF(left, top, width, height);
    element.fill = fill;
    element.penPoints = penPoints;
    return element;
}

// "Página n de m" at the top right corner of the page, above everything else.
Element pageNumber() {
    // %1 and %2 stay in the text as placeholders, since neither number is known while the layout
    // is built. The box ends at 244.3 + 40 = 284.3, the same right end as the full-width rules.
    Element element = text(244.3, 0, 40, 3.704, QStringLiteral("Página %1 de %2"), 8, false, Qt::AlignRight);
    element.kind = ElementKind::PageNumber;
    return element;
}

// The bold captions share one right edge: 8.731 + 18.521 and 20.108 + 7.144 both give 27.252, and
// the values start at 28.84. A caption that is moved needs its width changed by the same amount to
// stay in line.
report::Band titleBand(const dataset::Dataset* ocorrencia) {
    report::Band band;
    band.height = 46.567;
    band.data = ocorrencia;
    auto& e = band.elements;
    Element logo;
    logo.kind = ElementKind::Image;
    // The form's title handler looks the image up by this exact name and returns early when it
    // finds none, so renaming it on one side only would print the report without a logo and
    // without an error.
    logo.name = QStringLiteral("ppImage1");
    logo.box = QRectF(0, 0, 41.275, 15.346);
    e.push_back(logo);
    e.push_back(text(209.021, 11.642, 70.908, 5.027, QStringLiteral("Relatório Divergência Nota Entrada"), 12,
                     true, Qt::AlignRight));
    e.push_back(line(18.256, 284.3));
    constexpr double h = 3.969;
    e.push_back(text(8.731, 20.902, 18.521, h, QStringLiteral("Divergência:"), 9, true, Qt::AlignRight));
    e.push_back(field(28.84, 20.902, 249.238, h, QStringLiteral("DESCRICAO_DIVERGENCIA"), 9));
    e.push_back(text(20.108, 25.4, 7.144, h, QStringLiteral("Tipo:"), 9, true, Qt::AlignRight));
    e.push_back(field(28.84, 25.4, 109.273, h, QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA"), 9));
    e.push_back(text(9.525, 29.634, 17.727, h, QStringLiteral("Ocorrência:"), 9, true, Qt::AlignRight));
    e.push_back(field(28.84, 29.634, 10.583, h, QStringLiteral("ID_OCORRENCIAS_COMPRAS"), 9));
    e.push_back(field(43.392, 29.625, 111.39, h, QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"), 9));
    e.push_back(text(8.202, 33.867, 19.05, h, QStringLiteral("Justificativa:"), 9, true, Qt::AlignRight));
    // The justification is free text, so its box is 9.26 high instead of 3.969. It ends at 33.867
    // + 9.26 = 43.127, above the rule at 45.773; a taller box has to move that rule and the band's
    // height too.
    Element memo = field(28.84, 33.867, 249.238, 9.26, QStringLiteral("JUSTIFICATIVA"), 9);
    memo.kind = ElementKind::Memo;
    e.push_back(memo);
    e.push_back(line(45.773, 284.3));
    e.push_back(pageNumber());
    return band;
}

// What a page after the first continues: the occurrence, the item, the order and the invoice,
// named from the datasets as the report prints.
QString continuationText(const RelatorioSources& sources) {
    // A dataset that is missing, closed or without rows gives an empty text, so the line still
    // prints with its captions and no field is read from a row that is not there.
    auto value = [](const dataset::Dataset* data, const QString& name) {
        if (!data || !data->isActive() || data->isEmpty())
            return QString();
        return dataset::valueToText(data->fieldByName(name).value());
    };
    // Document 123 with series 1 reads "123, série 1"; with an empty series it is just "123",
    // without a dangling comma.
    QString invoice = value(sources.cabecalho, QStringLiteral("DOCUMENTO"));
    const QString serie = value(sources.cabecalho, QStringLiteral("SERIE"));
    if (!serie.isEmpty())
        invoice += QStringLiteral(", série ") + serie;
    // The four values go into a single arg() call, which replaces all the markers in one pass.
    // With chained calls, a value that itself contained something like %2 would be taken for a
    // marker.
    return QStringLiteral("Ocorrência %1 · Item %2 · Ordem de Compra %3 · Nota Entrada %4")
        .arg(value(sources.cabecalho, QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA")),
             value(sources.ocorrencia, QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")),
             value(sources.cabecalho, QStringLiteral("ANO_NUMERO_OC")), invoice);
}

// The top of every page after the first: what it continues, its number, a rule.
report::Band continuationHeader(const RelatorioSources& sources) {
    report::Band band;
    band.height = 6.35;
    Element what = text(0, 0, 240, 3.704, {}, 8, false);
    what.name = kContinuacao;
    band.elements.push_back(what);
    band.elements.push_back(pageNumber());
    band.elements.push_back(line(4.763, 284.3));
    // The handler keeps its own copy of the source pointers, because `sources` is only a reference
    // to the caller's argument. The datasets themselves must outlive the report. It changes the
    // band it is handed, not the local one, which is gone once this function returns.
    band.beforePrint = [sources](report::Band& self) {
        self.find(kContinuacao)->text = continuationText(sources);
    };
    return band;
}

// The grey bar with the block's name, centred in its own box.
void heading(std::vector<Element>& e, const QString& caption, double left, double width) {
    // The bar spans the block's 133.35 mm. A caption is centred on it only if its own box is: for
    // the order, 53.181 + 26.988 / 2 = 66.675, which is half of the bar.
    e.push_back(rectangle(0, 0, 133.35, 6.085, kHeadingGrey, 0));
    e.push_back(text(left, 1.058, width, 3.704, caption, 8, true, Qt::AlignHCenter));
}

// A framed group of a user and a date, its caption on white across the frame's top edge.
struct Group {
    // Positions are measured from the block's corner, not from the frame. The callers fill the
    // struct by position and its numbers are all doubles, so reordering members would still
    // compile and silently misplace the group. The caption must straddle the frame's top: 7.408 to
    // 11.113 around 9.528.
    double frameLeft;
    double frameTop;
    double captionLeft;
    double captionTop;
    double captionWidth;
    QString caption;
    double labelsEnd;
    double valuesLeft;
    double userTop;
    double dateTop;
    QString userField;
    QString dateField;
};

// The frame is added before the caption, whose white background has to cover a stretch of the
// frame's top edge; the other way round the line would run through the words.
void group(std::vector<Element>& e, const Group& g) {
    constexpr double h = 3.704;
    constexpr double kGroupWidth = 41.54;
    e.push_back(rectangle(g.frameLeft, g.frameTop, kGroupWidth, 10.054, std::nullopt, kBoxPoints));
    Element caption = text(g.captionLeft, g.captionTop, g.captionWidth, 3.705, g.caption, 8, true);
    caption.background = QColor(Qt::white);
    e.push_back(caption);
    const double labelLeft = g.frameLeft + 1;
    e.push_back(text(labelLeft, g.userTop, g.labelsEnd - labelLeft, h, QStringLiteral("Usuário:"), 8, false,
                     Qt::AlignRight));
    // A user's name runs to the box's edge, and prints whole, smaller when it is long.
    Element user =
        field(g.valuesLeft, g.userTop, g.frameLeft + kGroupWidth - 1 - g.valuesLeft, h, g.userField, 8);
    // In the order block this box is 89.698 + 41.54 - 1 - 104.775 = 25.463 wide, which stops 1 mm
    // short of the frame.
    user.printedWhole = true;
    e.push_back(user);
    e.push_back(text(labelLeft, g.dateTop, g.labelsEnd - labelLeft, h, QStringLiteral("Data:"), 8, false,
                     Qt::AlignRight));
    e.push_back(field(g.valuesLeft, g.dateTop, 22.49, h, g.dateField, 8));
}

// Order and invoice data come from the same occurrence row, told apart by field name. This band
// and invoiceTitle() have equal heights and closing rules at the same level, so the two item lists
// start side by side; change both together.
report::Band orderTitle(const dataset::Dataset* cabecalho) {
    report::Band band;
    band.height = 36.513;
    band.data = cabecalho;
    auto& e = band.elements;
    constexpr double h = 3.704;
    constexpr double labels = 28.046;
    constexpr double values = 29.104;
    heading(e, QStringLiteral("Ordem de Compra"), 53.181, 26.988);
    e.push_back(label(labels, 7.938, h, QStringLiteral("Empresa:"), 8));
    e.push_back(field(values, 7.938, 54.24, h, QStringLiteral("CODIGO_EMPRESA"), 8));
    e.push_back(label(labels, 12.435, h, QStringLiteral("Ordem Compra:"), 8));
    e.push_back(field(values, 12.435, 54.24, h, QStringLiteral("ANO_NUMERO_OC"), 8));
    e.push_back(label(labels, 16.933, h, QStringLiteral("Fornecedor:"), 8));
    e.push_back(field(values, 16.933, 54.24, h, QStringLiteral("DESCRICAO_FORNECEDOR_OC"), 8));
    e.push_back(label(labels, 21.431, h, QStringLiteral("Emissão:"), 8));
    e.push_back(field(values, 21.431, 22.49, h, QStringLiteral("DATA_EMISSAO_OC"), 8));
    // Written as a difference so that the caption's box ends exactly where its value starts, at
    // 70.908.
    e.push_back(text(53.181, 21.431, 70.908 - 53.181, h, QStringLiteral("Faturamento:"), 8, false));
    e.push_back(field(70.908, 21.431, 17.198, h, QStringLiteral("DATA_FATURAMENTO_OC"), 8));
    e.push_back(label(labels, 25.929, h, QStringLiteral("Valor Total:"), 8));
    e.push_back(field(values, 25.929, 22.49, h, QStringLiteral("VALOR_TOTAL_OC"), 8, kAmount));
    e.push_back(label(labels, 30.427, h, QStringLiteral("Prazo Pagamento:"), 8));
    Element prazo = field(values, 30.427, 12.171, 3.439, QStringLiteral("PRAZO_PAGAMENTO_OC"), 8);
    prazo.background = kPaymentTerm;
    e.push_back(prazo);
    group(e, {89.698, 9.528, 91.55, 7.408, 10.848, QStringLiteral("Criação"), 104.25, 104.775, 11.113, 15.084,
              QStringLiteral("USUARIO_CRIACAO_OC"), QStringLiteral("DATA_CRIACAO_OC")});
    group(e, {89.698, 22.245, 91.55, 20.11, 15.346, QStringLiteral("Aprovação"), 104.25, 104.775, 23.813,
              27.781, QStringLiteral("USUARIO_APROVADO_OC"), QStringLiteral("DATA_APROVADO_OC")});
    e.push_back(line(35.458, 133.35));
    return band;
}

// Mirrors orderTitle() with its own column positions: labels end at 24.336 and values start near
// 25.13.
report::Band invoiceTitle(const dataset::Dataset* cabecalho) {
    report::Band band;
    band.height = 36.513;
    band.data = cabecalho;
    auto& e = band.elements;
    constexpr double h = 3.704;
    constexpr double labels = 24.336;
    heading(e, QStringLiteral("Nota Entrada"), 57.415, 17.991);
    e.push_back(label(labels, 7.938, h, QStringLiteral("Empresa:"), 8));
    e.push_back(field(25.13, 7.938, 54.24, h, QStringLiteral("CODIGO_EMPRESA"), 8));
    e.push_back(label(labels, 12.435, h, QStringLiteral("Documento:"), 8));
    e.push_back(field(25.13, 12.435, 11.113, h, QStringLiteral("DOCUMENTO"), 8));
    // Four caption and value pairs share this row, each box ending before the next begins: the
    // document ends at 36.243 and this caption starts at 37. The series ends at 88.365, just short
    // of the group frames at 90.493, so widening one box means shifting the rest.
    e.push_back(text(37, 12.435, 47.087 - 37, h, QStringLiteral("Modelo:"), 8, false, Qt::AlignRight));
    e.push_back(field(47.877, 12.435, 4.49, h, QStringLiteral("CODIGO_MODELO_DOCUMENTO"), 8));
    e.push_back(text(53, 12.435, 64.82 - 53, h, QStringLiteral("Espécie:"), 8, false, Qt::AlignRight));
    e.push_back(field(65.876, 12.435, 6.61, h, QStringLiteral("ESPECIE"), 8));
    e.push_back(text(73, 12.435, 81.474 - 73, h, QStringLiteral("Série:"), 8, false, Qt::AlignRight));
    e.push_back(field(82.545, 12.435, 5.82, h, QStringLiteral("SERIE"), 8));
    // The invoice's own supplier: this half of the report is the invoice as it was received.
    e.push_back(label(labels, 16.933, h, QStringLiteral("Fornecedor:"), 8));
    e.push_back(field(25.135, 16.933, 63.502, h, QStringLiteral("DESCRICAO_FORNECEDOR"), 8));
    e.push_back(label(24.342, 21.431, h, QStringLiteral("Entrada:"), 8));
    e.push_back(field(25.135, 21.431, 22.49, h, QStringLiteral("DATA_ENTRADA"), 8));
    e.push_back(text(50, 21.431, 64.82 - 50, h, QStringLiteral("Emissão:"), 8, false, Qt::AlignRight));
    e.push_back(field(65.876, 21.431, 22.49, h, QStringLiteral("DATA_EMISSAO"), 8));
    e.push_back(label(labels, 25.929, h, QStringLiteral("Valor Total:"), 8));
    e.push_back(field(25.13, 25.929, 22.49, h, QStringLiteral("VALOR_TOTAL"), 8, kAmount));
    e.push_back(label(labels, 30.427, h, QStringLiteral("Prazo Pagamento:"), 8));
    Element prazo = field(25.13, 30.162, 12.172, 3.439, QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"), 8);
    prazo.background = kPaymentTerm;
    e.push_back(prazo);
    group(e, {90.493, 9.528, 92.345, 7.408, 10.848, QStringLiteral("Criação"), 105.045, 105.57, 11.113,
              15.084, QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("DATA_CRIACAO")});
    group(e,
          {90.493, 22.245, 92.341, 20.11, 23.019, QStringLiteral("Recepção Física"), 105.045, 105.57, 23.813,
           27.781, QStringLiteral("USUARIO_RECEPCAO_FISICA_NE"), QStringLiteral("DATA_RECEPCAO_FISICA_NE")});
    e.push_back(line(35.458, 133.35));
    return band;
}

// One column of an item list: its bordered caption cell and where its value prints.
struct Column {
    // `valueEnd` is a position, not a width; itemList() derives the width from it after it may
    // have moved `valueLeft`.
    QString caption;
    double cellLeft;
    double cellWidth;
    QString field;
    double valueLeft; // left-aligned values start here; right-aligned ones at the cell at the earliest
    double valueEnd;
    QString format;
    bool leftAligned;
};

// Both lists share these columns except for the field that holds the material's name. Each cell
// starts about 0.26 mm before the previous one ends (8.467 against 8.724), the thickness of a
// 0.75-point border, so neighbouring cells share one line. Keep the left-to-right order, as
// itemList() compares each column with the one before it.
std::vector<Column> columns(const QString& materialField) {
    return {
        {QStringLiteral("Código"), 0, 8.724, QStringLiteral("CODIGO_MATERIAL"), 0, 8.202, {}, false},
        {QStringLiteral("Material"), 8.467, 45.773, materialField, 9.79, 9.79 + 40.746, {}, true},
        {QStringLiteral("Qtde."), 53.975, 9.254, QStringLiteral("QUANTIDADE"), 53.975, 62.177, kWhole, false},
        {QStringLiteral("Und"),
         62.971,
         8.724,
         QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
         64.029,
         64.029 + 5.821,
         {},
         true},
        {QStringLiteral("Unitário"), 71.438, 10.314, QStringLiteral("VALOR_UNITARIO"), 71.438, 80.698,
         kAmount, false},
        {QStringLiteral("IPI"), 81.492, 6.615, QStringLiteral("VALOR_IPI"), 81.492, 87.313, kAmount, false},
        {QStringLiteral("ST"), 87.842, 7.41, QStringLiteral("VALOR_ICMS_ST"), 87.842, 93.663, kAmount, false},
        {QStringLiteral("Acrésc."), 94.986, 10.049, QStringLiteral("ACRESCIMOS"), 94.986, 104.776, kAmount,
         false},
        {QStringLiteral("Desc."), 104.775, 8.989, QStringLiteral("DESCONTOS"), 104.775, 112.978, kAmount,
         false},
        {QStringLiteral("Frete"), 113.506, 8.194, QStringLiteral("FRETE"), 113.506, 120.915, kAmount, false},
        {QStringLiteral("Total"), 121.444, 12.177, QStringLiteral("VALOR_TOTAL"), 121.444, 132.028, kAmount,
         false},
    };
}

// The item list: a row of captions in bordered cells, then a line per dataset row. Each caption
// stands inside its cell, a hair from the border: the material's from where its value starts,
// the others against the cell's right border.
void itemList(report::SubReport& sub, const dataset::Dataset* items, const QString& materialField) {
    constexpr double points = 7;
    sub.listTop = 2.117;
    sub.listTitle.height = 8.731;
    sub.row.height = 3.175;
    sub.row.data = items;
    double previousEnd = 0;
    // The column is taken by value because its `valueLeft` may be changed below.
    for (Column c : columns(materialField)) {
        // A right-aligned value that fills its box (shrunk to fit) must not touch the value before
        // it, or the two would read as one number: its box starts a space after that value's end.
        if (!c.leftAligned)
            c.valueLeft = std::max(c.valueLeft, previousEnd + kValueGap);
        // Updated after the comparison, and for left-aligned columns too. "Acrésc." ends at
        // 104.776, so "Desc." moves from 104.775 to 105.476 and keeps 7.502 mm. "Qtde." stays at
        // 53.975, as the material ends at 50.536.
        previousEnd = c.valueEnd;
        sub.listTitle.elements.push_back(
            rectangle(c.cellLeft, 4.184, c.cellWidth, 4.498, std::nullopt, kBoxPoints));
        const Qt::Alignment alignment = c.leftAligned ? Qt::AlignLeft : Qt::AlignRight;
        // The material's caption runs from 9.79 to 54.14, in line with its values; the caption of
        // "Código" runs from 0.1 to 8.624 and is right-aligned.
        const double captionLeft = c.leftAligned ? c.valueLeft : c.cellLeft + kCellPadding;
        const double captionEnd = c.cellLeft + c.cellWidth - kCellPadding;
        sub.listTitle.elements.push_back(
            text(captionLeft, 4.978, captionEnd - captionLeft, 3.0, c.caption, points, true, alignment));
        // Takes the row's height, which therefore has to be set before this loop.
        sub.row.elements.push_back(field(c.valueLeft, 0, c.valueEnd - c.valueLeft, sub.row.height, c.field,
                                         points, c.format, alignment));
    }
}

report::SubReport block(const QString& name, double left, report::Band title, const dataset::Dataset* items,
                        const QString& materialField) {
    report::SubReport sub;
    sub.name = name;
    sub.left = left;
    sub.top = 1.588;
    sub.width = 140.494;
    sub.title = std::move(title);
    itemList(sub, items, materialField);
    return sub;
}

} // namespace

// Only stores pointers and handlers and reads no row. The form can therefore build the report once
// and lay it out again for each item, after filtering the occurrence dataset to that item.
report::Report buildRelatorio(const RelatorioSources& sources) {
    report::Report report;
    report.pageSize = QPageSize(QPageSize::A4);
    report.landscape = true;
    // A4 landscape is 297 mm wide, so this margin leaves 297 - 2 × 6.35 = 284.3 mm, the width that
    // the rules and the page number are placed by. Changing it means changing those positions as
    // well.
    report.margin = 6.35;
    report.title = titleBand(sources.ocorrencia);
    // No height is needed here: the first page gets its number from the title band, the later ones
    // from the continuation header.
    report.pageHeader.height = 0;
    report.continuationHeader = continuationHeader(sources);
    report.detail.height = 7.408;
    report.detail.data = sources.ocorrencia;
    report.subReports.push_back(block(QStringLiteral("subOC"), 0, orderTitle(sources.cabecalho),
                                      sources.itensCompra, QStringLiteral("DESCRICAO_MATERIAL")));
    report.subReports.push_back(block(QStringLiteral("subNF"), 142.348, invoiceTitle(sources.cabecalho),
                                      sources.itensNF, QStringLiteral("NOME_MATERIAL")));
    return report;
}

} // namespace erp::details
