#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace erp::ui {

// The widths of many texts in one font, in whole pixels, as QFontMetrics::horizontalAdvance
// gives them, each text measured once. A figure (digits and the marks written between them) is
// added up from the widths of its characters and of their pairs, which is all that the text
// engine's shaping does to such characters: kerning moves pairs ("7," is narrower than "0,"),
// nothing joins them. A column of a thousand amounts then costs a few dozen measurements
// instead of a thousand. The first figures are also measured whole, and a font whose figures
// do not add up so is measured whole throughout. What is learnt of a font's figure characters
// is kept for the thread's later measurements in the same font.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);

    int width(const QString& text);
    // The width of a figure, as width() gives it; none for any other text, which is not kept.
    std::optional<int> figureWidth(const QString& text);
    // The text as QFontMetrics::elidedText(text, Qt::ElideRight, width) gives it: a figure known
    // to fit by a whole pixel (its width rounds either way) is not measured whole again.
    QString elidedRight(const QString& text, int width);
    const QFont& font() const { return font_; }

private:
    static constexpr int kFigureChars = 20;
    static constexpr int kChecked = 8; // figures measured both ways before the sum is trusted

    // Widths of a font's figure characters and their pairs in 1/64 of a pixel, learnt as they
    // are first needed.
    struct FigureTable {
        FigureTable();
        std::array<qint64, kFigureChars> advances;
        std::array<std::array<qint64, kFigureChars>, kFigureChars> kernings;
        int checked = 0;
        bool summing = true;
    };
    static std::shared_ptr<FigureTable> figureTableFor(const QFont& font);

    // The character's place among those figures are written with, or -1.
    static int figureIndex(QChar c);
    // In 1/64 of a pixel, the unit the text engine adds advances in.
    qint64 measuredUnits(const QString& text) const;
    qint64 advanceUnits(int index);
    qint64 kerningUnits(int left, int right);
    // The width of a figure from its characters and their pairs; none for any other text.
    std::optional<int> summedWidth(const QString& text);

    QFont font_;
    QFontMetrics whole_;
    QFontMetricsF exact_;
    QHash<QString, int> known_; // the texts measured whole
    std::shared_ptr<FigureTable> figures_;
};

} // namespace erp::ui
