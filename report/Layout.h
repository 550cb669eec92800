#pragma once

#include "report/ReportModel.h"

#include <QStringList>
#include <memory>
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

// What the rows of a report's lists print, read and measured by one layout and kept for the
// next ones. A report laid out again and again over the same lists (one per item of an
// occurrence, say) then reads no list row and measures no list text again, and its lists cost
// little more than copying. Only for a caller that knows the lists' rows and row bands do not
// change while it keeps them: a list whose dataset or row count differs from what was kept is
// read again, but a row changed in place would print as it was. Where a list stands on the page
// is never kept: it follows each layout's own title and memos.
class ListRows {
public:
    ListRows();
    ~ListRows();
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    struct Kept; // the layout's own business

private:
    friend Document layOut(Report& report, ListRows* kept);
    std::unique_ptr<Kept> kept_;
};

// Runs the bands' beforePrint handlers, reads the datasets and places every element; the list
// rows from `kept` when it holds them (and into it when it does not yet), so that the document
// is the same with or without it.
Document layOut(Report& report, ListRows* kept = nullptr);

// One line per element of the page, in drawing order: "kind x y w h font|text", lengths in mm
// with three decimals. Tests compare layouts through it.
QStringList dumpPage(const Document& document, int page);

} // namespace erp::report
