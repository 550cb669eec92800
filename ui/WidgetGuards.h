#pragma once

// Scoped states of widgets, undone on every path out of the scope, errors included.
namespace erp::ui {

class GridView;

// Shows "Carregando dados, aguarde..." in a grid while its dataset loads.
class GridLoading {
public:
    explicit GridLoading(GridView* grid);
    ~GridLoading();
    GridLoading(const GridLoading&) = delete;
    GridLoading& operator=(const GridLoading&) = delete;

private:
    GridView* grid_;
};

// Holds a grid's refreshing and painting back until the scope ends.
class GridUpdate {
public:
    explicit GridUpdate(GridView* grid);
    ~GridUpdate();
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    GridView* grid_;
};

// The hourglass while the database works; the usual pointer again afterwards.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace erp::ui
