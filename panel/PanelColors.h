#pragma once

#include "ui/Colors.h"

namespace erp::panel::colors {

// The product's own colours (0x00BBGGRR as the ERP stores them), given a part in the charts.
inline QColor captions() {
    return ui::colorFromBgr(0x800000);
} // navy, as the tool bar captions
inline QColor gridLines() {
    return ui::colorFromBgr(16053492).darker(115);
} // the grids' odd rows, a shade darker
inline QColor orderKind() {
    return captions();
} // invoice x purchase order
inline QColor receiptKind() {
    return ui::colorFromBgr(9037822);
} // #FEE789, the fill-in headers
inline QColor opened() {
    return ui::colorFromBgr(12895487).darker(160);
} // the divergence colour, darker
inline QColor resolved() {
    return captions();
}
inline QColor refusal() {
    return ui::colorFromBgr(0x0000C0);
} // a dark red for refused input

} // namespace erp::panel::colors
