/*
 * Draws the figures as two Qt charts, stacked horizontal bars per supplier and two lines over the
 * months, and turns a click on a bar back into a supplier index. setFigures redraws both from
 * nothing: each show method clears its chart, stops there for an empty period, and otherwise adds
 * the series first and the axes after. barSuppliers_ links drawing to clicking: it holds the
 * supplier index of each bar position, so it is rebuilt together with the bars. The index refers
 * to the figures last passed in, which are not kept here.
 */
#include "panel/PanelCharts.h"

#include "panel/PanelColors.h"
#include "ui/DesignFonts.h"
#include "ui/EventGuard.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

namespace erp::panel {

namespace {

constexpr int kTopSuppliers = 10;
constexpr int kNameWidth = 26; // characters of a supplier's name beside its bar

QFont chartFont(int points, bool bold = false) {
    QFont font = ui::designFont(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chartFont(9, true));
    chart->setTitleBrush(colors::captions());
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setFont(chartFont(8));
    chart->legend()->setLabelColor(colors::captions());
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Without animation a chart is in its final state at once, so image() cannot catch bars
    // halfway through growing.
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChartView* newView(QChart* chart, const QString& name, QWidget* parent) {
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 220);
    return view;
}

// Series and axes of the last figures go before the next are drawn.
void clear(QChart* chart) {
    // Removing the series also deletes them, but a removed axis passes to the caller and would
    // leak without the delete. axes() returns its own list, so the chart can lose axes during the
    // loop.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void styleAxis(QAbstractAxis* axis) {
    axis->setLabelsFont(chartFont(8));
    axis->setLabelsColor(colors::captions());
    axis->setGridLineColor(colors::gridLines());
    axis->setLinePenColor(colors::gridLines());
}

QValueAxis* countAxis(int largest) {
    auto* axis = new QValueAxis;
    // The minimum of 1 keeps the range from collapsing to 0..0 when the counts are all zero.
    // applyNiceNumbers adjusts the range and ticks already set, so it has to come after setRange.
    axis->setRange(0, std::max(largest, 1));
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->applyNiceNumbers();
    styleAxis(axis);
    return axis;
}

QBarSet* barSet(const QString& label, const QColor& fill) {
    auto* set = new QBarSet(label);
    set->setColor(fill);
    set->setBorderColor(colors::captions());
    set->setLabelFont(chartFont(8));
    return set;
}

QString shortName(const SupplierFigures& supplier) {
    const QString name = supplier.name.isEmpty() ? QStringLiteral("(sem fornecedor)") : supplier.name;
    // A name of 30 characters keeps its first 25, loses any blank at the cut and gains an
    // ellipsis, so the label stays within 26. A name of exactly 26 is left whole.
    return name.size() <= kNameWidth ? name : name.left(kNameWidth - 1).trimmed() + QChar(0x2026);
}

} // namespace

PanelCharts::PanelCharts(QWidget* parent)
    : QWidget(parent),
      suppliersView_(newView(
          newChart(QStringLiteral("Fornecedores com mais ocorrências: itens por tipo de divergência")),
          QStringLiteral("chtFornecedores"), this)),
      monthsView_(
          newView(newChart(QStringLiteral("Ocorrências por mês")), QStringLiteral("chtMeses"), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(suppliersView_, 3);
    layout->addWidget(monthsView_, 2);
}

void PanelCharts::setFigures(const PanelFigures& figures) {
    showSuppliers(figures);
    showMonths(figures);
}

void PanelCharts::showSuppliers(const PanelFigures& figures) {
    QChart* chart = suppliersView_->chart();
    clear(chart);
    barSuppliers_.clear();
    if (figures.isEmpty())
        return;
    // Horizontal bars are laid out from the bottom: the supplier with most occurrences goes last.
    const int shown = std::min(kTopSuppliers, int(figures.suppliers.size()));
    // With three suppliers this gives 2, 1, 0, so supplier 0 ends up at the top.
    for (int supplier = shown - 1; supplier >= 0; --supplier)
        barSuppliers_.push_back(supplier);

    auto* orderSet = barSet(QStringLiteral("Nota Entrada x Ordem Compra"), colors::orderKind());
    auto* receiptSet = barSet(QStringLiteral("Nota Entrada x Físico"), colors::receiptKind());
    QStringList names;
    int largest = 0;
    for (const int supplier : barSuppliers_) {
        const SupplierFigures& figuresOf = figures.suppliers[size_t(supplier)];
        // Both sets get a value for every bar, zeros included, so one position means the same
        // supplier in either set, in names and in barSuppliers_.
        orderSet->append(figuresOf.itemsNO);
        receiptSet->append(figuresOf.itemsNF);
        names.append(shortName(figuresOf));
        // The two kinds are stacked, so the axis must reach their sum: 7 and 5 items need 12.
        largest = std::max(largest, figuresOf.itemsNO + figuresOf.itemsNF);
    }
    auto* series = new QHorizontalStackedBarSeries;
    series->append(orderSet);
    series->append(receiptSet);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    for (QBarSet* set : {orderSet, receiptSet}) {
        // The clicked index is a bar position, not a supplier: with three bars, position 0 emits
        // supplier 2. The connection ends when clear() deletes the set along with its series, so
        // redrawing does not pile up handlers.
        connect(set, &QBarSet::clicked, this, ui::guarded([this](int index) {
                    if (index >= 0 && index < int(barSuppliers_.size()))
                        emit supplierClicked(barSuppliers_[size_t(index)]);
                }));
    }

    auto* suppliers = new QBarCategoryAxis;
    suppliers->append(names);
    styleAxis(suppliers);
    suppliers->setGridLineVisible(false);
    chart->addAxis(suppliers, Qt::AlignLeft);
    series->attachAxis(suppliers);
    QValueAxis* items = countAxis(largest);
    items->setTitleText(QStringLiteral("Itens de divergência"));
    items->setTitleFont(chartFont(8));
    items->setTitleBrush(colors::captions());
    chart->addAxis(items, Qt::AlignBottom);
    series->attachAxis(items);
}

void PanelCharts::showMonths(const PanelFigures& figures) {
    QChart* chart = monthsView_->chart();
    clear(chart);
    // The month list cannot tell an empty period, since it has an entry for every month even when
    // nothing happened.
    if (figures.isEmpty())
        return;
    auto* opened = new QLineSeries;
    opened->setName(QStringLiteral("Abertas"));
    auto* resolved = new QLineSeries;
    resolved->setName(QStringLiteral("Resolvidas"));
    QStringList months;
    int largest = 0;
    for (size_t index = 0; index < figures.months.size(); ++index) {
        const MonthFigures& month = figures.months[index];
        // The category axis centres its nth label at x = n, so using the month's position as x
        // puts each point over its own month.
        opened->append(double(index), month.opened);
        resolved->append(double(index), month.resolved);
        months.append(month.month.toString(QStringLiteral("MM/yy")));
        largest = std::max({largest, month.opened, month.resolved});
    }
    for (auto [series, color] :
         {std::pair{opened, colors::opened()}, std::pair{resolved, colors::resolved()}}) {
        QPen pen(color);
        pen.setWidth(2);
        series->setPen(pen);
        series->setPointsVisible(true);
        chart->addSeries(series);
    }

    auto* axisX = new QBarCategoryAxis;
    axisX->append(months);
    styleAxis(axisX);
    axisX->setLabelsAngle(-90); // a year of months side by side never fits written across
    axisX->setGridLineVisible(false);
    chart->addAxis(axisX, Qt::AlignBottom);
    QValueAxis* axisY = countAxis(largest);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QLineSeries* series : {opened, resolved}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}

QImage PanelCharts::image() {
    return grab().toImage();
}

} // namespace erp::panel
