#include "erpdb/data/DemoParts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace erp::erpdb::demo {

namespace {

void put16(raw::Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(raw::Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

// The mark: a navy disc with a white mountain ridge on the left, three navy bars that read
// as the company name on the right, on white.
bool isNavy(int x, int y) {
    const int dx = x - 20;
    const int dy = y - 20;
    const bool inDisc = dx * dx + dy * dy <= 17 * 17 - 12; // trimmed: no lone pixel at the four extremes
    if (inDisc) {
        // Two peaks cut out of the disc in white; y grows downwards here.
        const bool peak1 = y >= 12 + std::abs(x - 15);
        const bool peak2 = y >= 16 + std::abs(x - 27);
        return !((peak1 || peak2) && y <= 30);
    }
    const bool bar1 = x >= 44 && x <= 114 && y >= 9 && y <= 15;
    const bool bar2 = x >= 44 && x <= 100 && y >= 19 && y <= 23;
    const bool bar3 = x >= 44 && x <= 86 && y >= 27 && y <= 30;
    return bar1 || bar2 || bar3;
}

} // namespace

raw::Bytes companyLogoBmp() {
    constexpr int width = 120;
    constexpr int height = 40;
    constexpr int rowBytes = (width * 3 + 3) / 4 * 4;
    constexpr std::uint32_t pixelBytes = rowBytes * height;
    constexpr std::uint32_t headerBytes = 14 + 40;

    raw::Bytes bmp;
    bmp.reserve(headerBytes + pixelBytes);
    // BITMAPFILEHEADER
    bmp.push_back('B');
    bmp.push_back('M');
    put32(bmp, headerBytes + pixelBytes);
    put32(bmp, 0);
    put32(bmp, headerBytes);
    // BITMAPINFOHEADER: bottom-up rows, 24 bits, no compression, 2835 px/m (72 dpi)
    put32(bmp, 40);
    put32(bmp, width);
    put32(bmp, height);
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, pixelBytes);
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    for (int row = height - 1; row >= 0; --row) {
        int written = 0;
        for (int x = 0; x < width; ++x) {
            // pixels are stored blue, green, red
            if (isNavy(x, row)) {
                bmp.push_back(0x8C);
                bmp.push_back(0x3A);
                bmp.push_back(0x1F);
            } else {
                bmp.push_back(0xFF);
                bmp.push_back(0xFF);
                bmp.push_back(0xFF);
            }
            written += 3;
        }
        for (; written < rowBytes; ++written)
            bmp.push_back(0);
    }
    return bmp;
}

std::string accessKey(const char* state, const char* yearMonth, const char* cnpj, const char* model, int series,
                      int number, int code) {
    char body[64];
    std::snprintf(body, sizeof body, "%s%s%s%s%03d%09d1%08d", state, yearMonth, cnpj, model, series, number, code);
    std::string key(body);
    // Check digit: modulus 11 with weights 2..9 from the right.
    int sum = 0;
    int weight = 2;
    for (auto it = key.rbegin(); it != key.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    key += static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
    return key;
}

} // namespace erp::erpdb::demo
