#include "dataset/sqlite/oracle/FunctionNumberFormat.h"

#include "dataset/sqlite/oracle/FunctionError.h"

#include <algorithm>
#include <cctype>

namespace erp::sqlite::oracle {

namespace {

enum class SignStyle { Default, LeadingS, TrailingS, TrailingMI };

struct NumberModel {
    bool fillMode = false;
    SignStyle sign = SignStyle::Default;
    std::string integer;  // '9', '0' and ',' for a group separator
    std::string fraction; // '9' and '0'
    bool hasPoint = false;

    std::size_t digitPositions() const {
        return static_cast<std::size_t>(std::count_if(integer.begin(), integer.end(), [](char c) { return c != ','; }));
    }
    // Every position of the model plus the one Oracle keeps for the sign.
    std::size_t width() const { return integer.size() + (hasPoint ? 1 + fraction.size() : 0) + 1; }
};

[[noreturn]] void invalidModel() { throw OracleError("ORA-01481: invalid number format model"); }

NumberModel parseModel(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string_view model(upper);
    NumberModel result;
    std::size_t i = 0;
    for (;;) {
        if (!result.fillMode && model.substr(i, 2) == "FM") {
            result.fillMode = true;
            i += 2;
        } else if (result.sign == SignStyle::Default && model.substr(i, 1) == "S") {
            result.sign = SignStyle::LeadingS;
            ++i;
        } else {
            break;
        }
    }
    for (; i < model.size(); ++i) {
        const char c = model[i];
        if (c == '9' || c == '0') {
            (result.hasPoint ? result.fraction : result.integer) += c;
        } else if (c == ',' || c == 'G') {
            if (result.hasPoint || result.integer.empty())
                invalidModel();
            result.integer += ',';
        } else if (c == '.' || c == 'D') {
            if (result.hasPoint)
                invalidModel();
            result.hasPoint = true;
        } else {
            break;
        }
    }
    const std::string_view suffix = model.substr(i);
    if (!suffix.empty()) {
        if (result.sign != SignStyle::Default)
            invalidModel();
        if (suffix == "MI")
            result.sign = SignStyle::TrailingMI;
        else if (suffix == "S")
            result.sign = SignStyle::TrailingS;
        else
            invalidModel();
    }
    if (result.digitPositions() == 0 && result.fraction.empty())
        invalidModel();
    return result;
}

std::string integerPart(const std::string& digits, bool isZero, const NumberModel& model) {
    const std::size_t positions = model.digitPositions();
    // A '0' shows zeros from its own position to the point.
    std::size_t zeroFill = 0;
    if (const auto firstZero = model.integer.find('0'); firstZero != std::string::npos) {
        zeroFill = static_cast<std::size_t>(
            std::count_if(model.integer.begin() + static_cast<std::ptrdiff_t>(firstZero), model.integer.end(),
                          [](char c) { return c != ','; }));
    }
    // A zero value still shows a zero before the point.
    if (isZero && positions > 0)
        zeroFill = std::max<std::size_t>(zeroFill, 1);
    const std::size_t shown = std::max(digits.size(), zeroFill);

    std::string text;
    std::size_t positionsLeft = positions;
    for (const char c : model.integer) {
        if (c == ',') {
            if (shown > positionsLeft)
                text += ',';
            continue;
        }
        if (positionsLeft <= shown) {
            const std::size_t fromRight = positionsLeft - 1;
            text += fromRight < digits.size() ? digits[digits.size() - 1 - fromRight] : '0';
        }
        --positionsLeft;
    }
    return text;
}

std::string fractionPart(const std::string& digits, const NumberModel& model) {
    std::string text = digits;
    text.resize(model.fraction.size(), '0');
    if (model.fillMode) {
        while (!text.empty() && text.back() == '0' && model.fraction[text.size() - 1] == '9')
            text.pop_back();
    }
    return text;
}

} // namespace

std::string formatNumber(const Decimal& value, std::string_view modelText) {
    const NumberModel model = parseModel(modelText);
    const Decimal rounded = value.rounded(static_cast<int>(model.fraction.size()));
    if (rounded.integer.size() > model.digitPositions())
        return std::string(model.width(), '#');

    std::string body = integerPart(rounded.integer, rounded.isZero(), model);
    if (model.hasPoint)
        body += "." + fractionPart(rounded.fraction, model);

    // The sign is the value's own: Oracle writes -0.00 for a small negative number.
    const bool negative = value.negative;
    std::string prefix;
    std::string suffix;
    switch (model.sign) {
    case SignStyle::Default:
        prefix = negative ? "-" : "";
        break;
    case SignStyle::LeadingS:
        prefix = negative ? "-" : "+";
        break;
    case SignStyle::TrailingS:
        suffix = negative ? "-" : "+";
        break;
    case SignStyle::TrailingMI:
        suffix = negative ? "-" : (model.fillMode ? "" : " ");
        break;
    }
    const std::string text = prefix + body + suffix;
    if (model.fillMode)
        return text;
    return std::string(model.width() - std::min(model.width(), text.size()), ' ') + text;
}

Decimal parseNumber(std::string_view text, std::string_view modelText) {
    const NumberModel model = parseModel(modelText);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);

    std::string sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front();
        text.remove_prefix(1);
    } else if (!text.empty() && (text.back() == '-' || text.back() == '+') &&
               (model.sign == SignStyle::TrailingS || model.sign == SignStyle::TrailingMI)) {
        sign = text.back();
        text.remove_suffix(1);
    }

    const bool groups = model.integer.find(',') != std::string::npos;
    std::string integer;
    std::string fraction;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            (point ? fraction : integer) += c;
        else if (c == '.' && !point && model.hasPoint)
            point = true;
        else if (c == ',' && groups && !point)
            continue;
        else
            throwInvalidNumber();
    }
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if ((integer.empty() && fraction.empty() && text.find('0') == std::string_view::npos) ||
        integer.size() > model.digitPositions() || fraction.size() > model.fraction.size())
        throwInvalidNumber();
    const auto number = Decimal::parse(sign + (integer.empty() ? "0" : integer) + "." + fraction + "0");
    if (!number)
        throwInvalidNumber();
    return *number;
}

} // namespace erp::sqlite::oracle
