#pragma once

#include <QObject>
#include <functional>

namespace erp::ui {
class GridView;
}

namespace erp::details {

// Shows, over a grid's data cells, the tool tip a function gives for the cell's record and
// column; an empty text shows none. The text is asked for when the tip is due, never while
// painting.
class CellToolTips : public QObject {
    Q_OBJECT
public:
    using TextOf = std::function<QString(int record, int column)>;

    CellToolTips(ui::GridView* grid, TextOf textOf);

    // The tip of the cell at a position of the grid's viewport.
    QString textAt(const QPoint& viewportPosition) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::GridView* grid_;
    TextOf textOf_;
};

} // namespace erp::details
