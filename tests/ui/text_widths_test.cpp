#include "dataset/Value.h"
#include "ui/DesignFonts.h"
#include "ui/TextWidths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace erp::ui;

namespace {

// Texts a grid column shows: amounts whose digits and marks the designed fonts kern ("7,",
// "4.", ".7"), dates, percentages, codes; and words, which are measured whole.
QStringList columnTexts() {
    QStringList texts{
        QStringLiteral("7.777,77"),     QStringLiteral("4.444,44"), QStringLiteral("-1.234,56"),
        QStringLiteral("(17)"),         QStringLiteral("74,7%"),    QStringLiteral("10/07/2026 17:47"),
        QStringLiteral("0,00"),         QStringLiteral("1"),        QStringLiteral(""),
        QStringLiteral(" 7.7 "),        QStringLiteral("AV Tô"),    QStringLiteral("Ação 7,7"),
        QStringLiteral("1.000.000,00"), QStringLiteral("-,7"),      QStringLiteral("+7/4:4")};
    QRandomGenerator random(25);
    for (int i = 0; i < 400; ++i) {
        const double value = (int(random.bounded(2000000)) - 200000) / 100.0;
        texts << erp::dataset::formatNumber(value, QStringLiteral(",0.00;-,0.00"))
              << erp::dataset::formatNumber(value / 7, QStringLiteral(",0.000;-,0.000"))
              << QString::number(random.bounded(100000));
    }
    return texts;
}

} // namespace

// Every text has the width the text engine gives it, in every font the grids are drawn in,
// whether it is measured first, again, or after others (in this pass or an earlier one) have
// taught the pairs it is made of.
TEST(TextWidths, GiveWhatTheTextEngineMeasures) {
    installDesignFonts();
    std::vector<QFont> fonts{QApplication::font()};
    for (const QString& family : designFamilies()) {
        for (int pixels : {11, 15}) {
            for (bool bold : {false, true}) {
                QFont font = designFont(family);
                font.setPixelSize(pixels);
                font.setBold(bold);
                fonts.push_back(font);
            }
        }
    }
    const QStringList texts = columnTexts();
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        const QFontMetrics metrics(font);
        TextWidths widths(font);
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString& text : texts)
                ASSERT_EQ(widths.width(text), metrics.horizontalAdvance(text)) << text.toStdString();
        }
        TextWidths later(font); // with what the first learnt of the font's figures
        for (const QString& text : texts)
            ASSERT_EQ(later.width(text), metrics.horizontalAdvance(text)) << text.toStdString();
    }
}

// A text cut to a cell's width is what the font metrics cut, whether it fits by a pixel, just
// fits, or is a pixel too wide.
TEST(TextWidths, CutTextsAsTheFontMetricsCutThem) {
    installDesignFonts();
    QFont font = designFont(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    TextWidths widths(font);
    for (const QString& text : columnTexts()) {
        const int width = metrics.horizontalAdvance(text);
        for (int room = width - 2; room <= width + 2; ++room)
            ASSERT_EQ(widths.elidedRight(text, room), metrics.elidedText(text, Qt::ElideRight, room))
                << text.toStdString() << " in " << room;
    }
}
