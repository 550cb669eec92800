/*
 * Measures text widths, adding up figures from cached parts and measuring other texts whole.
 * width() tries figureWidth() first and falls back to known_, which belongs to one object, while
 * the FigureTable is shared by the objects made for the same font on a thread. That table also
 * carries the verdict on whether summing works, so one object's finding serves the others.
 */
#include "ui/TextWidths.h"

#include <cmath>
#include <limits>

namespace erp::ui {

namespace {

// The characters figures are written with: no font joins them into one glyph.
constexpr char16_t kFigureCharacters[] = u"0123456789.,-+/:%() ";
// Marks an entry not yet measured. Zero would not do, since many pairs have no kerning, nor would
// -1, since a kerning can be negative.
constexpr qint64 kUnknown = std::numeric_limits<qint64>::min();

} // namespace

TextWidths::FigureTable::FigureTable() {
    // The extra element is the literal's terminating zero.
    static_assert(sizeof kFigureCharacters / sizeof kFigureCharacters[0] == kFigureChars + 1);
    advances.fill(kUnknown);
    for (auto& row : kernings)
        row.fill(kUnknown);
}

std::shared_ptr<TextWidths::FigureTable> TextWidths::figureTableFor(const QFont& font) {
    // A grid measures its columns on every reading: a handful of fonts serve them all.
    constexpr qsizetype kFontsKept = 16;
    // One cache per thread, so lookups need no lock. Clearing it does not invalidate tables in
    // use: each TextWidths holds its own shared_ptr, and a later object for that font starts a new
    // table.
    thread_local QHash<QString, std::shared_ptr<FigureTable>> tables;
    const QString key = font.key();
    if (const auto known = tables.constFind(key); known != tables.constEnd())
        return *known;
    if (tables.size() >= kFontsKept)
        tables.clear(); // fonts made up at run time: never let them pile up
    return *tables.insert(key, std::make_shared<FigureTable>());
}

TextWidths::TextWidths(const QFont& font)
    : font_(font), whole_(font), exact_(font), figures_(figureTableFor(font)) {}

int TextWidths::width(const QString& text) {
    if (const std::optional<int> figure = figureWidth(text))
        return *figure;
    auto known = known_.constFind(text);
    if (known == known_.constEnd())
        known = known_.insert(text, whole_.horizontalAdvance(text));
    return *known;
}

std::optional<int> TextWidths::figureWidth(const QString& text) {
    if (!figures_->summing || text.size() < 2)
        return std::nullopt; // a single character has nothing to add up
    const std::optional<int> summed = summedWidth(text);
    if (!summed || figures_->checked >= kChecked)
        return summed;
    // The count lives in the shared table, so the checks are spent once per table, not per object.
    // A single mismatch ends summing for good, and the measured width is returned, so the caller
    // gets the right one even then.
    ++figures_->checked;
    const int measured = whole_.horizontalAdvance(text);
    figures_->summing = measured == *summed;
    return measured;
}

QString TextWidths::elidedRight(const QString& text, int width) {
    const std::optional<int> figure = figureWidth(text);
    if (figure && *figure + 1 <= width)
        return text;
    return whole_.elidedText(text, Qt::ElideRight, width);
}

int TextWidths::figureIndex(QChar c) {
    // Built on first use; characters from 128 up are never looked up and give -1.
    static const std::array<qint8, 128> indexes = [] {
        std::array<qint8, 128> table;
        table.fill(-1);
        for (int i = 0; i < kFigureChars; ++i)
            table[size_t(kFigureCharacters[i])] = qint8(i);
        return table;
    }();
    return c.unicode() < indexes.size() ? indexes[c.unicode()] : -1;
}

qint64 TextWidths::measuredUnits(const QString& text) const {
    return std::llround(exact_.horizontalAdvance(text) * 64);
}

qint64 TextWidths::advanceUnits(int index) {
    qint64& advance = figures_->advances[size_t(index)];
    if (advance == kUnknown)
        advance = measuredUnits(QString(QChar(kFigureCharacters[index])));
    return advance;
}

qint64 TextWidths::kerningUnits(int left, int right) {
    qint64& kerning = figures_->kernings[size_t(left)][size_t(right)];
    if (kerning == kUnknown) {
        const QChar pair[]{QChar(kFigureCharacters[left]), QChar(kFigureCharacters[right])};
        // What the pair measures beyond its two characters alone: with advances of 512 and 256
        // units and a pair of 704, the kerning is -64.
        kerning = measuredUnits(QString(pair, 2)) - advanceUnits(left) - advanceUnits(right);
    }
    return kerning;
}

// Adds each character's advance and its kerning with the one before, so "1,5" takes three advances
// and two kernings. A total of 1000 units, about 15.6 pixels, becomes (1000 + 32) >> 6 = 16.
std::optional<int> TextWidths::summedWidth(const QString& text) {
    qint64 units = 0;
    int previous = -1;
    for (const QChar c : text) {
        const int index = figureIndex(c);
        if (index < 0)
            return std::nullopt;
        units += advanceUnits(index);
        if (previous >= 0)
            units += kerningUnits(previous, index);
        previous = index;
    }
    // Rounded as the text engine rounds its fixed-point widths to whole pixels.
    return int((units + 32) >> 6);
}

} // namespace erp::ui
