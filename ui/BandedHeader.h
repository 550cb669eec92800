#pragma once

#include "ui/GridTypes.h"

#include <QHeaderView>

namespace erp::ui {

// Column headers with a row of band captions above them. Each band spans the visible columns
// that belong to it; section 0 is the row indicator's corner. The band row takes no clicks: a
// title click or a resize only starts on a column caption.
class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    BandedHeader(const GridConfig& config, QWidget* parent = nullptr);

    int bandRowHeight() const;
    int captionRowHeight() const;
    // The band's span in viewport coordinates; empty when none of its columns is visible.
    QRect bandRect(int band) const;

    QSize sizeHint() const override;

signals:
    // The user asked, through the header's menu, to show or hide a column.
    void columnVisibilityRequested(int column, bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool inBandRow(const QPoint& position) const;
    void paintCell(QPainter* painter, const QRect& rect, const QString& text, Qt::Alignment alignment,
                   const QColor& color) const;

    const GridConfig& config_;
};

} // namespace erp::ui
