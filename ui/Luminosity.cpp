// Lighter shades of a colour for the tinted grid columns, in the hue / luminance / saturation
// model of the Windows colour dialog: each component on a 0..240 scale.

#include "ui/Luminosity.h"

#include <algorithm>
#include <cmath>

namespace erp::ui {

namespace {

constexpr double kScale = 240.0;

struct Hls {
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
};

Hls toHls(const QColor& color) {
    const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double luminance = (high + low) / 2.0;
    Hls hls;
    hls.luminance = int(std::lround(luminance * kScale));
    if (high == low)
        return hls; // a grey: hue and saturation 0
    const double delta = high - low;
    const double saturation = luminance <= 0.5 ? delta / (high + low) : delta / (2.0 - high - low);
    double hue; // in sixths of the circle
    if (high == r)
        hue = (g - b) / delta;
    else if (high == g)
        hue = 2.0 + (b - r) / delta;
    else
        hue = 4.0 + (r - g) / delta;
    if (hue < 0)
        hue += 6.0;
    hls.hue = int(std::lround(hue * kScale / 6.0)) % int(kScale);
    hls.saturation = int(std::lround(saturation * kScale));
    return hls;
}

double channel(double p, double q, double hue) { // hue in 0..1, wrapped
    if (hue < 0)
        hue += 1.0;
    if (hue > 1)
        hue -= 1.0;
    if (hue < 1.0 / 6.0)
        return p + (q - p) * 6.0 * hue;
    if (hue < 0.5)
        return q;
    if (hue < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - hue) * 6.0;
    return p;
}

int component(double value) {
    return std::clamp(int(std::lround(value * 255.0)), 0, 255);
}

QColor fromHls(const Hls& hls) {
    // The luminance may exceed the scale (percentages above 94 give more than 240): the
    // components are capped rather than wrapped.
    const double l = hls.luminance / kScale, s = hls.saturation / kScale, h = hls.hue / kScale;
    if (hls.saturation == 0)
        return QColor(component(l), component(l), component(l));
    const double q = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    return QColor(component(channel(p, q, h + 1.0 / 3.0)), component(channel(p, q, h)),
                  component(channel(p, q, h - 1.0 / 3.0)));
}

} // namespace

QColor AjustaLuminosidade(const QColor& color, int percent) {
    Hls hls = toHls(color);
    // 255, not 240: the shades the grids have always shown come from this scale.
    hls.luminance = std::clamp(percent, 0, 100) * 255 / 100;
    return fromHls(hls);
}

} // namespace erp::ui
