#include "ui/BandedHeader.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace erp::ui {

BandedHeader::BandedHeader(const GridConfig& config, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), config_(config) {
    setSectionsMovable(false);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
}

int BandedHeader::captionRowHeight() const {
    return fontMetrics().height() + 8;
}

int BandedHeader::bandRowHeight() const {
    return config_.options.bandHeaderVisible && !config_.bands.empty() ? captionRowHeight() : 0;
}

// The captions' own sizes would be measured for a width that nothing reads: the tree lays the
// header out across its viewport and takes only the height, which the rows of captions decide.
QSize BandedHeader::sizeHint() const {
    return QSize(length(), captionRowHeight() + bandRowHeight());
}

QRect BandedHeader::bandRect(int band) const {
    int left = -1;
    int right = -1;
    for (size_t c = 0; c < config_.columns.size(); ++c) {
        const int section = int(c) + 1;
        if (config_.columns[c].band != band || section >= count() || isSectionHidden(section))
            continue;
        const int x = sectionViewportPosition(section);
        left = left < 0 ? x : qMin(left, x);
        right = qMax(right, x + sectionSize(section));
    }
    if (left < 0)
        return {};
    return QRect(left, 0, right - left, bandRowHeight());
}

bool BandedHeader::inBandRow(const QPoint& position) const {
    return position.y() < bandRowHeight();
}

void BandedHeader::paintCell(QPainter* painter, const QRect& rect, const QString& text,
                             Qt::Alignment alignment, const QColor& color) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.text.clear();
    option.position = QStyleOptionHeader::Middle;
    option.state |= QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    if (color.isValid()) {
        painter->fillRect(rect.adjusted(0, 0, -1, -1), color);
        painter->save();
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }
    if (text.isEmpty())
        return;
    const QRect textRect = rect.adjusted(3, 0, -3, 0);
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(textRect, int(alignment | Qt::AlignVCenter),
                      fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QRect captionRect = rect.adjusted(0, bandRowHeight(), 0, 0);
    if (logicalIndex <= 0 || logicalIndex > int(config_.columns.size())) {
        paintCell(painter, captionRect, {}, Qt::AlignCenter, {});
        return;
    }
    const GridColumn& column = config_.columns[size_t(logicalIndex - 1)];
    Qt::Alignment horizontal = column.headerAlignment & Qt::AlignHorizontal_Mask;
    paintCell(painter, captionRect, column.caption, horizontal ? horizontal : Qt::AlignLeft,
              column.headerColor);
}

void BandedHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (bandRowHeight() == 0)
        return;
    QPainter painter(viewport());
    // The band row starts as one empty strip; each band paints over its own span.
    const int end = count() > 0 ? qMax(viewport()->width(), length() - offset()) : viewport()->width();
    paintCell(&painter, QRect(0, 0, end, bandRowHeight()), {}, Qt::AlignCenter, {});
    for (int band = 0; band < int(config_.bands.size()); ++band) {
        const QRect rect = bandRect(band);
        if (!rect.isEmpty())
            paintCell(&painter, rect, config_.bands[size_t(band)].caption, Qt::AlignHCenter, {});
    }
}

void BandedHeader::mousePressEvent(QMouseEvent* event) {
    if (inBandRow(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void BandedHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (inBandRow(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void BandedHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    if (inBandRow(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

void BandedHeader::mouseMoveEvent(QMouseEvent* event) {
    if (inBandRow(event->position().toPoint()) && event->buttons() == Qt::NoButton) {
        unsetCursor();
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void BandedHeader::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (size_t c = 0; c < config_.columns.size(); ++c) {
        const GridColumn& column = config_.columns[c];
        if (!column.customizable)
            continue;
        QAction* action = menu.addAction(column.caption.isEmpty() ? column.name : column.caption);
        action->setCheckable(true);
        action->setChecked(column.visible);
        connect(action, &QAction::toggled, this,
                [this, c](bool visible) { emit columnVisibilityRequested(int(c), visible); });
    }
    if (menu.isEmpty()) {
        event->ignore();
        return;
    }
    menu.exec(event->globalPos());
}

} // namespace erp::ui
