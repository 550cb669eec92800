#pragma once

#include "panel/PanelFigures.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QChart;
class QChartView;

namespace erp::panel {

// The panel's two charts side by side, in the product's colours and fonts: the ten suppliers
// with most occurrences, their divergence items split by kind; and the occurrences recorded
// and resolved per month. An empty period leaves both charts without series.
class PanelCharts : public QWidget {
    Q_OBJECT
public:
    explicit PanelCharts(QWidget* parent = nullptr);

    void setFigures(const PanelFigures& figures);

    QChartView* suppliersView() const { return suppliersView_; }
    QChartView* monthsView() const { return monthsView_; }
    // The supplier (index into the figures' suppliers) of each bar, bottom to top.
    const std::vector<int>& barSuppliers() const { return barSuppliers_; }

    // Both charts as one picture, as they are on screen.
    QImage image();

signals:
    void supplierClicked(int supplier);

private:
    void showSuppliers(const PanelFigures& figures);
    void showMonths(const PanelFigures& figures);

    QChartView* suppliersView_;
    QChartView* monthsView_;
    std::vector<int> barSuppliers_;
};

} // namespace erp::panel
