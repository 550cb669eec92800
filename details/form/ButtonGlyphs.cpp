/*
 * Paints the two icons with QPainter on transparent pixmaps. Each call draws a new one, and as
 * pixmaps they need the GUI application to exist first.
 */
#include "details/form/ButtonGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace erp::details {

namespace {

constexpr int kSize = 16;

QPixmap blankGlyph() {
    QPixmap glyph(kSize, kSize);
    glyph.fill(Qt::transparent);
    return glyph;
}

} // namespace

QPixmap resolveGlyph() {
    QPixmap glyph = blankGlyph();
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath check;
    check.moveTo(2.5, 8.5);
    check.lineTo(6.5, 12.5);
    check.lineTo(13.5, 3.5);
    painter.setPen(QPen(QColor(0x1E, 0x7B, 0x1E), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
    return glyph;
}

QPixmap undoGlyph() {
    QPixmap glyph = blankGlyph();
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x1F, 0x4E, 0xA8);
    // Three quarters of a circle, open at the top left, with the arrow head at its start.
    painter.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. The start,
    // 2160, is 135 degrees at the upper left; the negative span, -4320, runs 270 degrees clockwise
    // and ends at the lower left.
    painter.drawArc(QRectF(3, 3, 10, 10), 135 * 16, -270 * 16);
    QPainterPath head;
    head.moveTo(1.0, 3.0);
    head.lineTo(6.5, 3.5);
    head.lineTo(2.5, 8.0);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawPath(head);
    return glyph;
}

} // namespace erp::details
