#include "dataset/sqlite/oracle/FunctionDecimal.h"

#include "dataset/sqlite/oracle/FunctionError.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace erp::sqlite::oracle {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond this an exponent cannot describe a number a double or an Oracle NUMBER holds.
constexpr long maxExponent = 1000;

// The digits `digits` with the decimal point after `pointPos` of them (which may lie
// outside the digits), in canonical form.
Decimal fromDigits(bool negative, const std::string& digits, long pointPos) {
    const auto size = static_cast<long>(digits.size());
    Decimal result;
    if (pointPos > 0) {
        result.integer = pointPos <= size ? digits.substr(0, static_cast<std::size_t>(pointPos))
                                          : digits + std::string(static_cast<std::size_t>(pointPos - size), '0');
    }
    if (pointPos < size) {
        result.fraction = pointPos >= 0 ? digits.substr(static_cast<std::size_t>(pointPos))
                                        : std::string(static_cast<std::size_t>(-pointPos), '0') + digits;
    }
    const auto firstSignificant = result.integer.find_first_not_of('0');
    result.integer.erase(0, firstSignificant == std::string::npos ? result.integer.size() : firstSignificant);
    const auto lastSignificant = result.fraction.find_last_not_of('0');
    result.fraction.erase(lastSignificant == std::string::npos ? 0 : lastSignificant + 1);
    result.negative = negative && !result.isZero();
    return result;
}

Decimal cut(const Decimal& value, int digits, bool roundHalfUp) {
    std::string all = value.integer + value.fraction;
    long pointPos = static_cast<long>(value.integer.size());
    const long keep = pointPos + digits;
    if (keep >= static_cast<long>(all.size()))
        return value;
    if (keep < 0)
        return Decimal{};
    const bool up = roundHalfUp && all[static_cast<std::size_t>(keep)] >= '5';
    all.resize(static_cast<std::size_t>(keep));
    if (up) {
        auto i = all.size();
        while (i > 0 && all[i - 1] == '9')
            all[--i] = '0';
        if (i == 0) {
            all.insert(all.begin(), '1');
            ++pointPos;
        } else {
            ++all[i - 1];
        }
    }
    return fromDigits(value.negative, all, pointPos);
}

} // namespace

Decimal Decimal::fromInt(std::int64_t value) {
    Decimal result;
    result.negative = value < 0;
    const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude != 0)
        result.integer = std::to_string(magnitude);
    return result;
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        throw OracleError("ORA-01426: numeric overflow");
    // Whole numbers are exact in a double up to 2^53 and beyond; keep every digit of them.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return fromInt(static_cast<std::int64_t>(value));
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    return *parse(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;
    long pointPos = 0;
    while (i < text.size() && isDigit(text[i]))
        digits += text[i++];
    pointPos = static_cast<long>(digits.size());
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            digits += text[i++];
    }
    if (digits.empty())
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        long exponent = 0;
        const auto start = i;
        while (i < text.size() && isDigit(text[i])) {
            exponent = exponent * 10 + (text[i++] - '0');
            if (exponent > maxExponent)
                return std::nullopt;
        }
        if (i == start)
            return std::nullopt;
        pointPos += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size())
        return std::nullopt;
    return fromDigits(negative, digits, pointPos);
}

Decimal Decimal::rounded(int digits) const { return cut(*this, digits, true); }

Decimal Decimal::truncated(int digits) const { return cut(*this, digits, false); }

std::string Decimal::toText() const {
    if (isZero())
        return "0";
    std::string text = negative ? "-" : "";
    text += integer;
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

std::optional<std::int64_t> Decimal::toInt64() const {
    if (!fraction.empty() || integer.size() > 19)
        return std::nullopt;
    if (integer.empty())
        return 0;
    std::uint64_t magnitude = 0;
    std::from_chars(integer.data(), integer.data() + integer.size(), magnitude);
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > max + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

double Decimal::toDouble() const {
    const std::string text = (integer.empty() ? "0" : integer) + (fraction.empty() ? "" : "." + fraction);
    double magnitude = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (parsed.ec == std::errc::result_out_of_range)
        magnitude = integer.empty() ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}

int compare(const Decimal& a, const Decimal& b) {
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = 0;
    if (a.integer.size() != b.integer.size())
        magnitude = a.integer.size() < b.integer.size() ? -1 : 1;
    else if (const int byInteger = a.integer.compare(b.integer); byInteger != 0)
        magnitude = byInteger < 0 ? -1 : 1;
    else if (const int byFraction = a.fraction.compare(b.fraction); byFraction != 0)
        magnitude = byFraction < 0 ? -1 : 1;
    return a.negative ? -magnitude : magnitude;
}

} // namespace erp::sqlite::oracle
