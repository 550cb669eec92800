#pragma once

#include <QColor>

namespace erp::ui {

// Colours are given as 0x00BBGGRR integers (red in the low byte), as the ERP stores them.
inline QColor colorFromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The colours the forms name, as the ERP stores them.
inline constexpr quint32 kOddRowBgr = 16053492;              // #F4F4F4, every other row of a grid
inline constexpr quint32 kTitleBarBgr = 15389113;            // #B9D1EA, the title bars (the active caption)
inline constexpr quint32 kDivergenceBgr = 12895487;          // #FFC4C4, every divergent value
inline constexpr quint32 kUserFilledBgr = 9037822;           // #FEE789, the header of a column the user fills
inline const QColor kResolvedColor = colorFromBgr(16711680); // #0000FF, a resolved situation
inline const QColor kOpenColor = colorFromBgr(255);          // #FF0000, any other situation

inline quint32 bgrFromColor(const QColor& color) {
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace erp::ui
