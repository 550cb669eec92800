#include "report/Layout.h"

#include "dataset/Dataset.h"
#include "dataset/Value.h"
#include "report/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace erp::report {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr double kSmallestNumberPoints = 4;
constexpr double kPointStep = 0.01;

// Where the layout stands: a page and a distance in mm from its top edge.
struct Cursor {
    int page = 1;
    double y = 0;
};

bool isBelow(Cursor a, Cursor b) {
    return a.page != b.page ? a.page > b.page : a.y > b.y;
}

struct FieldValue {
    QString text;
    bool number = false;
};

// What a field prints for one row (record -1: the current row); empty without a row.
FieldValue fieldValue(const dataset::Dataset* data, int record, const Element& element) {
    if (!data || !data->isActive() || data->isEmpty())
        return {};
    const int row = record < 0 ? data->recNo() - 1 : record;
    const QVariant value = data->valueAt(row, data->fieldByName(element.field).index());
    if (!dataset::isNumber(value))
        return {dataset::valueToText(value), false};
    if (!element.format.isEmpty())
        return {dataset::formatNumber(value.toDouble(), element.format), true};
    return {dataset::valueToText(value), true};
}

// What a field prints wherever its band stands: its text, in which font, and for a number
// printed smaller, how far its box moves down to keep its baseline where the design put it.
struct FieldText {
    QString text;
    Font font;
    double lowered = 0;
};

// A text wider than its box loses what stands beyond the box's edge: its end when it is aligned
// to the left, its beginning when aligned to the right.
QString cutToBox(const Element& element, const Font& font, const QString& text) {
    if (!(element.alignment & Qt::AlignRight))
        return cutToWidth(font, text, element.box.width());
    qsizetype keep = text.size();
    while (keep > 0 && textWidthMm(font, text.right(keep)) > element.box.width())
        --keep;
    return text.right(keep);
}

// A number is a record: cut, 21.000,00 would read as 1.000,00. One too wide for its box prints
// whole in the largest size that fits, keeping its baseline and the edge it is aligned to; below
// 4 points it could not be read, and the box fills with "#" instead. A text printed whole fits
// the same way, and below 4 points is cut at that size.
FieldText fitWhole(const Element& element, const QString& text, bool number) {
    FieldText fitted{text, element.font};
    const double width = element.box.width();
    const double natural = textWidthMm(element.font, text);
    if (natural <= width + kEpsilon)
        return fitted;
    Font smaller = element.font;
    // Widths are linear in the size, so the ratio lands on the size; the loop only absorbs rounding.
    smaller.points = std::floor(element.font.points * width / natural / kPointStep) * kPointStep;
    while (smaller.points >= kSmallestNumberPoints && textWidthMm(smaller, text) > width + kEpsilon)
        smaller.points -= kPointStep;
    if (smaller.points < kSmallestNumberPoints - kEpsilon) {
        if (number) {
            const double hashWidth = textWidthMm(element.font, QStringLiteral("#"));
            fitted.text =
                QString(std::max<qsizetype>(1, qsizetype(width / hashWidth + kEpsilon)), QLatin1Char('#'));
            return fitted;
        }
        smaller.points = kSmallestNumberPoints;
        fitted.text = cutToBox(element, smaller, text);
    }
    fitted.lowered = ascentMm(element.font) - ascentMm(smaller);
    fitted.font = smaller;
    return fitted;
}

FieldText fieldText(const Element& element, const dataset::Dataset* data, int record) {
    const FieldValue value = fieldValue(data, record, element);
    if (value.number || element.printedWhole)
        return fitWhole(element, value.text, value.number);
    return {cutToBox(element, element.font, value.text), element.font};
}

// The texts a list's row band prints for one row, one per element: the fields' filled in.
using RowTexts = std::vector<FieldText>;

RowTexts rowTexts(const Band& row, int record) {
    RowTexts texts(row.elements.size());
    for (std::size_t i = 0; i < row.elements.size(); ++i) {
        const Element& element = row.elements[i];
        if (element.visible && element.kind == ElementKind::Field)
            texts[i] = fieldText(element, row.data, record);
    }
    return texts;
}

} // namespace

// The rows of every list laid out so far, by the list's row band.
struct ListRows::Kept {
    struct List {
        const dataset::Dataset* data = nullptr;
        int count = 0;
        std::vector<std::optional<RowTexts>> rows;
    };

    // The texts of row `record` of the list printed by `band` (of `count` rows), read the first time.
    const RowTexts& row(const Band& band, int count, int record) {
        List& list = lists[&band];
        if (list.data != band.data || list.count != count)
            list = List{band.data, count, std::vector<std::optional<RowTexts>>(std::size_t(count))};
        std::optional<RowTexts>& texts = list.rows[std::size_t(record)];
        if (!texts)
            texts = rowTexts(band, record);
        return *texts;
    }

    std::map<const Band*, List> lists;
};

ListRows::ListRows() : kept_(std::make_unique<Kept>()) {}
ListRows::~ListRows() = default;

namespace {

class Pages;

class Placer {
public:
    explicit Placer(Document& document) : document_(document) {}

    // Places a band of fixed height with its top left corner at `origin` of `page`, reading row
    // `record`, or printing `texts` when given (one per element of the band).
    void placeFixed(const Band& band, int page, QPointF origin, int record = -1,
                    const RowTexts* texts = nullptr) {
        for (std::size_t i = 0; i < band.elements.size(); ++i) {
            const Element& element = band.elements[i];
            if (element.visible && element.kind != ElementKind::Memo)
                placeElement(element, band.data, record, page, origin, texts ? &(*texts)[i] : nullptr);
        }
    }

    // Places a band whose memos may grow: what stands beside a memo stays where the band starts,
    // what stands below the memos follows where the longest one ends. A band that does not fit
    // in what is left of the page starts on the next one. Returns where the band ends.
    Cursor placeFlowing(const Band& band, Cursor at, double left, Pages& pages);

    // Page numbers are known once the last page is.
    void numberPages(int pageCount) {
        for (const std::size_t index : pageNumbers_) {
            Placed& placed = document_.items[index];
            placed.text = placed.text.arg(placed.page).arg(pageCount);
        }
    }

private:
    static Placed prototype(const Element& element, int page, QPointF origin) {
        Placed placed;
        placed.page = page;
        placed.kind = element.kind;
        placed.box = element.box.translated(origin);
        placed.font = element.font;
        placed.alignment = element.alignment;
        placed.background = element.background;
        placed.fill = element.fill;
        placed.penPoints = element.penPoints;
        return placed;
    }

    void placeElement(const Element& element, const dataset::Dataset* data, int record, int page,
                      QPointF origin, const FieldText* text = nullptr) {
        Placed placed = prototype(element, page, origin);
        switch (element.kind) {
        case ElementKind::Label:
            // A fixed text was sized to its box when the report was designed; a font whose
            // widths differ a little must not lose its last letter, so it prints whole.
            placed.text = element.text;
            break;
        case ElementKind::Field: {
            placed.kind = ElementKind::Label;
            const FieldText printed = text ? *text : fieldText(element, data, record);
            placed.text = printed.text;
            placed.font = printed.font;
            placed.box.setTop(placed.box.top() + printed.lowered);
            break;
        }
        case ElementKind::PageNumber:
            placed.kind = ElementKind::Label;
            placed.text = element.text;
            pageNumbers_.push_back(document_.items.size());
            break;
        case ElementKind::Memo:
            return; // memos flow: placeMemo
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

    // Every line of the memo, from its box's top down, going on at the next page's top when the
    // page is full. Returns where the memo ends: never above its box's bottom.
    Cursor placeMemo(const Element& element, const dataset::Dataset* data, Cursor at, double left,
                     Pages& pages);

    Document& document_;
    std::vector<std::size_t> pageNumbers_;
};

// The pages of the document: where each one's content starts, below the headers that every page
// after the first repeats, which are placed the first time a page is reached.
class Pages {
public:
    Pages(Placer& placer, const Report& report, double top, double bottom, double left)
        : placer_(placer), report_(report), top_(top), bottom_(bottom), left_(left) {}

    double bottom() const { return bottom_; }
    int count() const { return count_; }
    bool fits(Cursor at, double height) const { return at.y + height <= bottom_ + kEpsilon; }

    // The top of the content of the page after `at`'s.
    Cursor next(Cursor at) {
        const int page = at.page + 1;
        while (count_ < page) {
            ++count_;
            placer_.placeFixed(report_.continuationHeader, count_, QPointF(left_, top_));
            placer_.placeFixed(report_.pageHeader, count_,
                               QPointF(left_, top_ + report_.continuationHeader.height));
        }
        return {page, top_ + report_.continuationHeader.height + report_.pageHeader.height};
    }

private:
    Placer& placer_;
    const Report& report_;
    double top_;
    double bottom_;
    double left_;
    int count_ = 1;
};

Cursor Placer::placeFlowing(const Band& band, Cursor at, double left, Pages& pages) {
    double memosBottom = 0; // in the band's design
    for (const Element& element : band.elements) {
        if (element.visible && element.kind == ElementKind::Memo)
            memosBottom = std::max(memosBottom, element.box.bottom());
    }
    const bool hasMemo = memosBottom > 0;
    if (!hasMemo && !pages.fits(at, band.height))
        at = pages.next(at);
    Cursor end{at.page, at.y + memosBottom};
    for (const Element& element : band.elements) {
        if (!element.visible)
            continue;
        if (element.kind == ElementKind::Memo) {
            const Cursor memoEnd = placeMemo(element, band.data, at, left, pages);
            if (isBelow(memoEnd, end))
                end = memoEnd;
        } else if (hasMemo && element.box.top() < memosBottom - kEpsilon) {
            placeElement(element, band.data, -1, at.page, QPointF(left, at.y));
        }
    }
    // What stands below the memos keeps its distance to them, on one page.
    const double rest = band.height - memosBottom;
    if (hasMemo && !pages.fits(end, rest))
        end = pages.next(end);
    for (const Element& element : band.elements) {
        if (element.visible && element.kind != ElementKind::Memo &&
            element.box.top() >= memosBottom - kEpsilon)
            placeElement(element, band.data, -1, end.page, QPointF(left, end.y - memosBottom));
    }
    return {end.page, end.y + rest};
}

Cursor Placer::placeMemo(const Element& element, const dataset::Dataset* data, Cursor at, double left,
                         Pages& pages) {
    const Placed memo = prototype(element, at.page, QPointF(left, at.y));
    QStringList lines = wrapToWidth(memo.font, fieldValue(data, -1, element).text, memo.box.width());
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // trailing line breaks hold nothing to print
    const double lineHeight = lineHeightMm(memo.font);
    const std::size_t backgroundIndex = document_.items.size();
    if (memo.background) {
        Placed background = memo;
        background.kind = ElementKind::Rectangle;
        background.fill = memo.background;
        background.background.reset();
        document_.items.push_back(background);
    }
    Cursor line{at.page, memo.box.top()};
    for (const QString& text : lines) {
        if (!pages.fits(line, lineHeight))
            line = pages.next(line);
        if (!text.isEmpty()) {
            Placed placed = memo;
            placed.page = line.page;
            placed.kind = ElementKind::Label;
            placed.background.reset();
            placed.box = QRectF(memo.box.left(), line.y, memo.box.width(), lineHeight);
            placed.text = text;
            document_.items.push_back(std::move(placed));
        }
        line.y += lineHeight;
    }
    if (line.page == at.page)
        line.y = std::max(line.y, memo.box.bottom());
    if (memo.background && line.page == at.page)
        document_.items[backgroundIndex].box.setBottom(line.y);
    return line;
}

// A sub-report's list: its title, then a row per record, on as many pages as it takes, each
// page it continues on starting with the title again. Returns the last page it printed on.
int placeList(Placer& placer, Pages& pages, const SubReport& sub, Cursor at, double left,
              ListRows::Kept& kept) {
    const dataset::Dataset* rows = sub.row.data;
    const int count = rows && rows->isActive() ? rows->recordCount() : 0;
    // The captions do not stand alone at a page's foot.
    if (!pages.fits(at, sub.listTitle.height + (count > 0 ? sub.row.height : 0)))
        at = pages.next(at);
    placer.placeFixed(sub.listTitle, at.page, QPointF(left, at.y));
    at.y += sub.listTitle.height;
    for (int record = 0; record < count; ++record) {
        if (!pages.fits(at, sub.row.height)) {
            at = pages.next(at);
            placer.placeFixed(sub.listTitle, at.page, QPointF(left, at.y));
            at.y += sub.listTitle.height;
        }
        placer.placeFixed(sub.row, at.page, QPointF(left, at.y), record, &kept.row(sub.row, count, record));
        at.y += sub.row.height;
    }
    return at.page;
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
    case ElementKind::PageNumber:
        return QStringLiteral("page");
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

Document layOut(Report& report, ListRows* kept) {
    ListRows::Kept once;
    ListRows::Kept& lists = kept ? *kept->kept_ : once;
    Document document;
    document.pageMm = report.pageMm();
    const double pageTop = report.margin;
    const double left = report.margin;
    Placer placer(document);
    Pages pages(placer, report, pageTop, document.pageMm.height() - report.margin, left);

    runBeforePrint(report.title);
    runBeforePrint(report.pageHeader);
    runBeforePrint(report.continuationHeader);
    Cursor at = placer.placeFlowing(report.title, Cursor{1, pageTop}, left, pages);
    placer.placeFixed(report.pageHeader, at.page, QPointF(left, at.y));
    at.y += report.pageHeader.height;

    runBeforePrint(report.detail);
    // The sub-reports' title parts stand side by side on one page, each with its list's captions
    // and a first row under it.
    double blockHeight = report.detail.height;
    for (SubReport& sub : report.subReports) {
        runBeforePrint(sub.title);
        runBeforePrint(sub.listTitle);
        runBeforePrint(sub.row);
        blockHeight = std::max(blockHeight, sub.top + sub.title.height + sub.listTop + sub.listTitle.height +
                                                sub.row.height);
    }
    if (!pages.fits(at, blockHeight))
        at = pages.next(at);
    placer.placeFixed(report.detail, at.page, QPointF(left, at.y));
    for (const SubReport& sub : report.subReports) {
        const QPointF origin(left + sub.left, at.y + sub.top);
        placer.placeFixed(sub.title, at.page, origin);
        placeList(placer, pages, sub, Cursor{at.page, origin.y() + sub.title.height + sub.listTop},
                  origin.x(), lists);
    }
    document.pageCount = pages.count();
    placer.numberPages(document.pageCount);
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
