#pragma once

#include <QColor>

namespace erp::ui {

// The colour with the same hue and saturation and the luminance given by percent (0..100) on the
// 0..240 scale, computed as Trunc(percent * 255 / 100) as the ERP's grids do.
QColor AjustaLuminosidade(const QColor& color, int percent);

} // namespace erp::ui
