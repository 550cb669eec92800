#pragma once

// Editors stop input at their field's size, so that a user is told while typing rather than by
// an error when the row is written. Sizes count characters as the data layer does (code points,
// see dataset::characterCount); an emoji is never split.

#include <QString>
#include <QValidator>

namespace erp::ui {

// The text an edit from `before` to `after` leaves when only `size` characters fit: what the
// edit inserted is kept as far as it fits, the rest of the text as it was. `cursor`, when
// given, receives the position just after the kept insertion. `after` itself when it fits.
QString keepWithinSize(const QString& before, const QString& after, int size, int* cursor = nullptr);

// Keeps a line edit's text within `size` characters: a keystroke or a paste that would go
// beyond is not taken.
class SizeValidator : public QValidator {
public:
    SizeValidator(int size, QObject* parent) : QValidator(parent), size_(size) {}
    State validate(QString& input, int& pos) const override;

private:
    int size_;
};

} // namespace erp::ui
