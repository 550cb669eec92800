/*
 * Turns a laid-out document into PDF pages, converting millimetre boxes and point sizes to device
 * units on the way. printToPdf puts a PDF writer over a memory buffer and hands it to paint, which
 * sets the page, starts the painter and sends each page's items to drawItem. One scale and one
 * remembered font serve all pages. The scale is worked out once from the writer's resolution, so
 * that must be set before paint is called.
 */
#include "report/Painter.h"

#include "report/TextMetrics.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace erp::report {

namespace {

class DeviceScale {
public:
    // An inch is 25.4 mm or 72 points: at 1200 dots per inch, 1 mm is about 47.2 units and 1 point
    // about 16.7.
    explicit DeviceScale(int dotsPerInch) : perMm_(dotsPerInch / 25.4), perPoint_(dotsPerInch / 72.0) {}
    QRectF rect(const QRectF& mm) const {
        return QRectF(mm.left() * perMm_, mm.top() * perMm_, mm.width() * perMm_, mm.height() * perMm_);
    }
    double points(double points) const { return points * perPoint_; }

private:
    double perMm_;
    double perPoint_;
};

// The painter's font, made again only when a text asks for another one: most texts of a page
// share a few fonts, and making a QFont costs more than drawing a short text.
class FontSwitch {
public:
    explicit FontSwitch(QPainter& painter) : painter_(painter) {}
    void use(const Font& font) {
        if (current_ && current_->family == font.family && current_->points == font.points &&
            current_->bold == font.bold)
            return;
        painter_.setFont(qtFont(font));
        current_ = font;
    }

private:
    QPainter& painter_;
    // Empty until the first text, which therefore always sets the font. A setFont made on the
    // painter directly would leave this out of date.
    std::optional<Font> current_;
};

void drawItem(QPainter& painter, FontSwitch& fonts, const DeviceScale& scale, const Placed& item) {
    const QRectF box = scale.rect(item.box);
    switch (item.kind) {
    case ElementKind::Label:
    case ElementKind::Field:
    case ElementKind::Memo:
    case ElementKind::PageNumber:
        if (item.background)
            painter.fillRect(box, *item.background);
        if (!item.text.isEmpty()) {
            fonts.use(item.font);
            painter.setPen(Qt::black);
            // Nothing is wrapped or clipped here: a text wider than its box runs past the edge, so
            // it has to be fitted beforehand.
            painter.drawText(box, int(item.alignment | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
                             item.text);
        }
        break;
    case ElementKind::Image:
        painter.drawImage(box, item.picture);
        break;
    case ElementKind::Line:
        painter.setPen(QPen(Qt::black, scale.points(item.penPoints), Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(box.topLeft(), box.topRight());
        break;
    case ElementKind::Rectangle:
        if (item.fill)
            painter.fillRect(box, *item.fill);
        // A QPen of width 0 still draws a hairline, so "no outline" has to skip drawRect
        // altogether.
        if (item.penPoints > 0) {
            painter.setPen(
                QPen(Qt::black, scale.points(item.penPoints), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
        }
        break;
    }
}

} // namespace

void paint(const Document& document, QPdfWriter& writer, const std::function<void()>& afterPage) {
    // Set before the painter starts, so that it holds for the first page. Portrait takes width and
    // height as given, and with no margins the boxes are measured from the paper's corner.
    writer.setPageLayout(QPageLayout(QPageSize(document.pageMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing);
    const DeviceScale scale(writer.resolution());
    FontSwitch fonts(painter);
    for (int page = 1; page <= document.pageCount; ++page) {
        // The writer starts with its first page open: calling newPage for page 1 too would leave a
        // blank sheet in front.
        if (page > 1)
            writer.newPage();
        // Items need not be sorted by page. Within a page, later items are drawn over earlier
        // ones.
        for (const Placed& item : document.items) {
            if (item.page == page)
                drawItem(painter, fonts, scale, item);
        }
        if (afterPage)
            afterPage();
    }
}

QByteArray printToPdf(const Document& document, const QString& title,
                      const std::function<void()>& afterPage) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Console Divergências Compras Suprimentos"));
        writer.setResolution(1200);
        paint(document, writer, afterPage);
    }
    return bytes;
}

} // namespace erp::report
