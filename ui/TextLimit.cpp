/*
 * Holds edited text to a number of characters, although QString counts a surrogate pair as two
 * units. keepWithinSize() trims an edit already made by finding what it inserted; SizeValidator
 * refuses the whole change instead.
 */
#include "ui/TextLimit.h"

#include "dataset/Value.h"

#include <algorithm>

namespace erp::ui {

namespace {

// The first `count` characters of a text, a surrogate pair counting as one.
QString firstCharacters(const QString& text, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < count && units < text.size(); ++taken)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

} // namespace

QString keepWithinSize(const QString& before, const QString& after, int size, int* cursor) {
    if (size <= 0 || dataset::characterCount(after) <= size) {
        if (cursor)
            *cursor = int(after.size());
        return after;
    }
    // The edit replaced before[prefix, before.size() - suffix) by after[prefix, after.size() - suffix).
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before.at(prefix) == after.at(prefix))
        ++prefix;
    // Two different emoji can share their high surrogate; stepping back keeps each pair whole on
    // one side of the cut.
    if (prefix > 0 && after.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // Stops the suffix from overlapping the prefix: from "aa" to "aaa" the prefix is 2 and the
    // room 0, leaving one inserted "a".
    const qsizetype room = std::min(before.size(), after.size()) - prefix;
    while (suffix < room && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate())
        --suffix;
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    // With size 5, "abcd" edited to "abXYZcd" has head "ab", tail "cd" and 1 free, giving "abXcd"
    // and cursor 3.
    const qsizetype free = size - dataset::characterCount(head) - dataset::characterCount(tail);
    const QString inserted =
        free > 0 ? firstCharacters(after.mid(prefix, after.size() - prefix - suffix), free) : QString();
    if (cursor)
        *cursor = int(head.size() + inserted.size());
    return head + inserted + tail;
}

QValidator::State SizeValidator::validate(QString& input, int&) const {
    return dataset::characterCount(input) > size_ ? Invalid : Acceptable;
}

} // namespace erp::ui
