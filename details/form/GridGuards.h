#pragma once

#include "ui/GridView.h"

namespace erp::details {

// Shows "Carregando dados, aguarde..." in a grid while its dataset loads, on every path out.
class GridLoading {
public:
    explicit GridLoading(ui::GridView* grid) : grid_(grid) { grid_->setLocked(true); }
    ~GridLoading() { grid_->setLocked(false); }
    GridLoading(const GridLoading&) = delete;
    GridLoading& operator=(const GridLoading&) = delete;

private:
    ui::GridView* grid_;
};

// Holds a grid's refreshing and painting back until the scope ends, on every path out.
class GridUpdate {
public:
    explicit GridUpdate(ui::GridView* grid) : grid_(grid) { grid_->beginUpdate(); }
    ~GridUpdate() { grid_->endUpdate(); }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    ui::GridView* grid_;
};

} // namespace erp::details
