#pragma once

#include <QPixmap>

namespace erp::details {

// The resolve button's glyphs, 16 by 16, drawn rather than shipped as files: a green check mark
// for resolving and a blue arrow turning back for undoing a resolution.
QPixmap resolveGlyph();
QPixmap undoGlyph();

} // namespace erp::details
