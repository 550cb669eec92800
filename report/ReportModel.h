#pragma once

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace erp::dataset {
class Dataset;
}

namespace erp::report {

// A banded report described in millimetres: a title band printed once at the top of the first
// page, a page header, and a detail band that holds side-by-side sub-reports, each a block with
// a title part and a list of rows that continues on the following pages.

struct Font {
    QString family = QStringLiteral("Arial");
    double points = 8;
    bool bold = false;
};

enum class ElementKind {
    Label, // a fixed text, printed whole (its box was sized to it)
    // One value of the band's dataset, through its display format. A text is cut at the box's
    // edge (unless it is `printedWhole`); a number prints whole, in a smaller size when it must
    // (down to 4 points, on the same baseline and against the same edge), or fills its box with
    // "#": never cut to other digits.
    Field,
    // A field's text wrapped at word boundaries and printed whole: the band grows with it, what
    // stands below it in the band moves down, and it goes on at the next page when the page is full.
    Memo,
    Image,      // a picture stretched to the box
    Line,       // a horizontal line at the box's top, as wide as the box
    Rectangle,  // a box, filled and/or outlined
    PageNumber, // `text` with "%1" as the page's number and "%2" as the report's page count
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;   // the component's name, for the elements the code reaches
    QRectF box;     // mm, from the top left corner of the part that holds it
    QString text;   // Label
    QString field;  // Field, Memo
    QString format; // a number picture such as "#,0.00;-#,0.00"; empty: the dataset's text
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::optional<QColor> background; // opaque background; none: transparent
    std::optional<QColor> fill;       // Rectangle
    double penPoints = 0;             // Line, Rectangle outline; 0: none
    QImage picture;                   // Image
    bool visible = true;
    int tag = 0;
    // Field: a text that says who (a user's name) prints whole as a number does, in a smaller
    // size when it must; below 4 points it is cut at that size.
    bool printedWhole = false;
};

// A part of fixed height whose fields read the current row of `data` (or, in a list, each row).
struct Band {
    double height = 0;
    std::vector<Element> elements;
    const dataset::Dataset* data = nullptr;
    // Runs before the band is laid out, as a report event handler would.
    std::function<void(Band&)> beforePrint;

    Element* find(const QString& name);
};

// A block that prints inline in the detail band: its title part, then `listTitle` and `row` once
// per row of the row band's dataset, continuing on the next page when the page is full; every
// page the list continues on starts with `listTitle` again.
struct SubReport {
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    Band title;
    double listTop = 0; // gap between the title part and the list
    Band listTitle;
    Band row;
};

struct Report {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    bool landscape = true;
    double margin = 6.35; // all four sides
    Band title;
    Band pageHeader;
    // Printed at the top of every page after the first, above the page header: what the page
    // continues.
    Band continuationHeader;
    Band detail;
    std::vector<SubReport> subReports; // side by side in the detail band

    QSizeF pageMm() const;
};

} // namespace erp::report
