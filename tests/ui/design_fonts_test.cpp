#include "tests/ui/UiTestSupport.h"
#include "ui/DesignFonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using namespace erp::ui;

namespace {

// A designed font as the forms ask for it: a family by name, 11 pixels high.
QFont asDesigned(const QFont& base, bool bold) {
    QFont font = base;
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// Both ways the forms name a designed font: through designFont and as a plain family name.
std::vector<std::pair<QString, QFont>> everyDesignedFont() {
    installDesignFonts();
    std::vector<std::pair<QString, QFont>> fonts;
    for (const QString& family : designFamilies()) {
        fonts.emplace_back(family + QStringLiteral(" (designFont)"), designFont(family));
        fonts.emplace_back(family + QStringLiteral(" (by name)"), QFont(family));
    }
    return fonts;
}

} // namespace

// An empty value label of a header asks for about one character: a face with broken metrics
// made each ask for hundreds of pixels and pushed the values beside it out of sight.
TEST(DesignFonts, EveryDesignedFontHasSaneMetricsAtTheDesignedSize) {
    for (const auto& [name, base] : everyDesignedFont()) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (bold ? " bold" : " regular"));
            const QFont font = asDesigned(base, bold);
            QLabel empty;
            empty.setFont(font);
            EXPECT_LE(empty.sizeHint().width(), 12);
            const QFontMetrics metrics(font);
            EXPECT_LE(metrics.averageCharWidth(), 9);
            EXPECT_GE(metrics.averageCharWidth(), 3);
            // A typical header value fits the width its letters take at this size.
            const int width = metrics.horizontalAdvance(QStringLiteral("02/12/2026"));
            EXPECT_GE(width, 40);
            EXPECT_LE(width, 70);
            EXPECT_LE(metrics.height(), 16);
        }
    }
}

// How much ink a text takes when drawn: the sum of the darkness of every pixel.
double ink(const QFont& font, const QString& text) {
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 28, text);
    painter.end();
    double total = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            total += 255 - qGray(image.pixel(x, y));
    }
    return total;
}

// The designed weights show: a bold face draws with clearly more ink than the regular one (a
// face that only claims to be bold, or a bitmap face without bold, draws the same strokes).
TEST(DesignFonts, BoldIsDrawnBold) {
    for (const auto& [name, base] : everyDesignedFont()) {
        SCOPED_TRACE(name.toStdString());
        const QString sample = QStringLiteral("COMPRADOR 21/10/2026 Série");
        const QFont regular = asDesigned(base, false);
        const QFont bold = asDesigned(base, true);
        EXPECT_TRUE(QFontInfo(bold).bold());
        EXPECT_GT(ink(bold, sample), 1.3 * ink(regular, sample));
    }
}
