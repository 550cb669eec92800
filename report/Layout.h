#pragma once

#include "report/ReportModel.h"

#include <QStringList>
#include <vector>

namespace erp::report {

// One thing to draw, where and how: every decision of the report (values, formats, wrapping,
// cutting, page breaks) is taken when the report is laid out; painting takes none.
struct Placed {
    int page = 1;
    ElementKind kind = ElementKind::Label; // fields, page numbers and each line of a memo arrive as Labels
    QRectF box;                            // mm from the page's top left corner
    QString text;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::optional<QColor> background;
    std::optional<QColor> fill;
    double penPoints = 0;
    QImage picture;
};

struct Document {
    QSizeF pageMm;
    int pageCount = 1;
    std::vector<Placed> items;
};

// Runs the bands' beforePrint handlers, reads the datasets and places every element.
Document layOut(Report& report);

// One line per element of the page, in drawing order: "kind x y w h font|text", lengths in mm
// with three decimals. Tests compare layouts through it.
QStringList dumpPage(const Document& document, int page);

} // namespace erp::report
