#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace erp::sqlite::oracle {

// A number as Oracle's NUMBER holds it: decimal digits, so that rounding and printing
// follow decimal rules rather than the artefacts of binary floating point.
struct Decimal {
    bool negative = false;
    std::string integer;  // no leading zeros; empty when the integer part is zero
    std::string fraction; // no trailing zeros

    bool isZero() const { return integer.empty() && fraction.empty(); }

    static Decimal fromInt(std::int64_t value);
    // Reads the double to 15 significant digits, the precision a decimal survives a
    // round trip through a double with, so 0.1 + 0.2 reads as 0.3 as it is on Oracle.
    // Throws OracleError for infinities and NaN.
    static Decimal fromDouble(double value);
    // Blanks around, a sign, digits with at most one '.', an optional exponent.
    static std::optional<Decimal> parse(std::string_view text);

    // Half away from zero at `digits` places after the point (negative: before it).
    Decimal rounded(int digits) const;
    Decimal truncated(int digits) const;

    // Oracle's text of a number: "10", "-2.5", ".125", never an exponent.
    std::string toText() const;
    std::optional<std::int64_t> toInt64() const;
    double toDouble() const;
};

// -1, 0 or 1.
int compare(const Decimal& a, const Decimal& b);

} // namespace erp::sqlite::oracle
