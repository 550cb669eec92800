#include "report/Layout.h"

#include "dataset/Dataset.h"
#include "dataset/Value.h"
#include "report/TextMetrics.h"

namespace erp::report {

namespace {

// The text a field prints for one row (record -1: the current row); empty without a row.
QString fieldText(const dataset::Dataset* data, int record, const Element& element) {
    if (!data || !data->isActive() || data->isEmpty())
        return {};
    const int row = record < 0 ? data->recNo() - 1 : record;
    const QVariant value = data->valueAt(row, data->fieldByName(element.field).index());
    if (!element.format.isEmpty() && dataset::isNumber(value))
        return dataset::formatNumber(value.toDouble(), element.format);
    return dataset::valueToText(value);
}

// A value wider than its box loses what stands beyond the box's edge: its end when it is aligned
// to the left, its beginning when aligned to the right.
QString cutToBox(const Element& element, const QString& text) {
    if (!(element.alignment & Qt::AlignRight))
        return cutToWidth(element.font, text, element.box.width());
    qsizetype keep = text.size();
    while (keep > 0 && textWidthMm(element.font, text.right(keep)) > element.box.width())
        --keep;
    return text.right(keep);
}

class Placer {
public:
    explicit Placer(Document& document) : document_(document) {}

    // Places a band's elements with its top left corner at `origin`, reading row `record`.
    void placeBand(const Band& band, int page, QPointF origin, int record = -1) {
        for (const Element& element : band.elements) {
            if (element.visible)
                placeElement(element, band.data, record, page, origin);
        }
    }

private:
    void placeElement(const Element& element, const dataset::Dataset* data, int record, int page,
                      QPointF origin) {
        Placed placed;
        placed.page = page;
        placed.kind = element.kind;
        placed.box = element.box.translated(origin);
        placed.font = element.font;
        placed.alignment = element.alignment;
        placed.background = element.background;
        placed.fill = element.fill;
        placed.penPoints = element.penPoints;
        switch (element.kind) {
        case ElementKind::Label:
            // A fixed text was sized to its box when the report was designed; a font whose
            // widths differ a little must not lose its last letter, so it prints whole.
            placed.text = element.text;
            break;
        case ElementKind::Field:
            placed.kind = ElementKind::Label;
            placed.text = cutToBox(element, fieldText(data, record, element));
            break;
        case ElementKind::Memo:
            placeMemo(placed, fieldText(data, record, element));
            return;
        case ElementKind::Image:
            if (element.picture.isNull())
                return; // an empty picture prints nothing
            placed.picture = element.picture;
            break;
        case ElementKind::Line:
        case ElementKind::Rectangle:
            break;
        }
        document_.items.push_back(std::move(placed));
    }

    // Only whole lines that fit in the box are printed; the box never grows.
    void placeMemo(const Placed& memo, const QString& text) {
        if (memo.background) {
            Placed background = memo;
            background.kind = ElementKind::Rectangle;
            background.fill = memo.background;
            background.background.reset();
            document_.items.push_back(background);
        }
        const double lineHeight = lineHeightMm(memo.font);
        double top = memo.box.top();
        for (const QString& line : wrapToWidth(memo.font, text, memo.box.width())) {
            if (top + lineHeight > memo.box.bottom() + 1e-6)
                break;
            if (!line.isEmpty()) {
                Placed placed = memo;
                placed.kind = ElementKind::Label;
                placed.background.reset();
                placed.box = QRectF(memo.box.left(), top, memo.box.width(), lineHeight);
                placed.text = line;
                document_.items.push_back(std::move(placed));
            }
            top += lineHeight;
        }
    }

    Document& document_;
};

// A sub-report's list: its title once, then a row per record, on as many pages as it takes.
// Returns the last page it printed on.
int placeList(Placer& placer, const SubReport& sub, int page, double top, double left, double pageTop,
              double pageBottom) {
    if (top + sub.listTitle.height > pageBottom) {
        ++page;
        top = pageTop;
    }
    placer.placeBand(sub.listTitle, page, QPointF(left, top));
    top += sub.listTitle.height;
    const dataset::Dataset* rows = sub.row.data;
    const int count = rows && rows->isActive() ? rows->recordCount() : 0;
    for (int record = 0; record < count; ++record) {
        if (top + sub.row.height > pageBottom + 1e-6) {
            ++page;
            top = pageTop;
        }
        placer.placeBand(sub.row, page, QPointF(left, top), record);
        top += sub.row.height;
    }
    return page;
}

void runBeforePrint(Band& band) {
    if (band.beforePrint)
        band.beforePrint(band);
}

QString kindName(ElementKind kind) {
    switch (kind) {
    case ElementKind::Label:
        return QStringLiteral("text");
    case ElementKind::Field:
        return QStringLiteral("field");
    case ElementKind::Memo:
        return QStringLiteral("memo");
    case ElementKind::Image:
        return QStringLiteral("image");
    case ElementKind::Line:
        return QStringLiteral("line");
    case ElementKind::Rectangle:
        return QStringLiteral("rect");
    }
    return {};
}

QString mm(double value) {
    return QString::number(value, 'f', 3);
}

} // namespace

Document layOut(Report& report) {
    Document document;
    document.pageMm = report.pageMm();
    const double pageTop = report.margin;
    const double pageBottom = document.pageMm.height() - report.margin;
    const double left = report.margin;
    Placer placer(document);

    runBeforePrint(report.title);
    placer.placeBand(report.title, 1, QPointF(left, pageTop));
    double top = pageTop + report.title.height;
    runBeforePrint(report.pageHeader);
    placer.placeBand(report.pageHeader, 1, QPointF(left, top));
    top += report.pageHeader.height;

    runBeforePrint(report.detail);
    placer.placeBand(report.detail, 1, QPointF(left, top));
    int lastPage = 1;
    for (SubReport& sub : report.subReports) {
        runBeforePrint(sub.title);
        runBeforePrint(sub.listTitle);
        runBeforePrint(sub.row);
        const QPointF origin(left + sub.left, top + sub.top);
        placer.placeBand(sub.title, 1, origin);
        const double listTop = origin.y() + sub.title.height + sub.listTop;
        lastPage = std::max(lastPage, placeList(placer, sub, 1, listTop, origin.x(), pageTop, pageBottom));
    }
    // Later pages repeat the page header.
    for (int page = 2; page <= lastPage; ++page)
        placer.placeBand(report.pageHeader, page, QPointF(left, pageTop));
    document.pageCount = lastPage;
    return document;
}

QStringList dumpPage(const Document& document, int page) {
    QStringList lines;
    for (const Placed& item : document.items) {
        if (item.page != page)
            continue;
        QString line = QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(kindName(item.kind), mm(item.box.left()), mm(item.box.top()),
                                mm(item.box.width()), mm(item.box.height()));
        if (item.kind == ElementKind::Label) {
            line += QStringLiteral(" %1pt%2")
                        .arg(item.font.points)
                        .arg(item.font.bold ? QStringLiteral(" bold") : QString());
            if (item.alignment & Qt::AlignRight)
                line += QStringLiteral(" right");
            else if (item.alignment & Qt::AlignHCenter)
                line += QStringLiteral(" centre");
        }
        if (item.background)
            line += QStringLiteral(" on ") + item.background->name();
        if (item.fill)
            line += QStringLiteral(" fill ") + item.fill->name();
        if (item.penPoints > 0)
            line += QStringLiteral(" pen %1pt").arg(item.penPoints);
        line += QLatin1Char('|') + item.text;
        lines.append(line);
    }
    return lines;
}

} // namespace erp::report
