#include "dataset/sqlite/oracle/FunctionDateFormat.h"

#include "dataset/sqlite/oracle/FunctionError.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace erp::sqlite::oracle {

namespace {

enum class Element { Literal, Year4, RoundYear4, Year2, RoundYear2, Month, Day, Hour24, Hour12, Minute, Second, Meridian, FillMode };

struct Token {
    Element element;
    std::string text; // the literal, or the element as written (its case matters for AM/PM)
};

struct ElementName {
    std::string_view name;
    Element element;
};

// Longest names first, so that HH24 is not read as HH followed by 24.
constexpr ElementName elementNames[] = {
    {"HH24", Element::Hour24}, {"HH12", Element::Hour12}, {"YYYY", Element::Year4}, {"RRRR", Element::RoundYear4},
    {"YY", Element::Year2},    {"RR", Element::RoundYear2}, {"MM", Element::Month},  {"DD", Element::Day},
    {"HH", Element::Hour12},   {"MI", Element::Minute},     {"SS", Element::Second}, {"AM", Element::Meridian},
    {"PM", Element::Meridian}, {"FM", Element::FillMode},
};

bool isSeparator(char c) {
    return c == '/' || c == '-' || c == ':' || c == '.' || c == ',' || c == ';' || c == ' ';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

[[noreturn]] void unknownModel() { throw OracleError("ORA-01821: date format not recognized"); }

std::vector<Token> tokenize(std::string_view model) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < model.size()) {
        if (model[i] == '"') {
            const auto end = model.find('"', i + 1);
            if (end == std::string_view::npos)
                unknownModel();
            tokens.push_back({Element::Literal, std::string(model.substr(i + 1, end - i - 1))});
            i = end + 1;
            continue;
        }
        if (isSeparator(model[i])) {
            tokens.push_back({Element::Literal, std::string(1, model[i])});
            ++i;
            continue;
        }
        bool known = false;
        for (const auto& [name, element] : elementNames) {
            if (startsWithIgnoringCase(model.substr(i), name)) {
                tokens.push_back({element, std::string(model.substr(i, name.size()))});
                i += name.size();
                known = true;
                break;
            }
        }
        if (!known)
            unknownModel();
    }
    return tokens;
}

std::string number(int value, int width, bool fillMode) {
    std::string digits = std::to_string(value);
    if (!fillMode && static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// Two-digit years of RR: the century that puts the year nearest to the current one.
int roundYear(int twoDigits, int currentYear) {
    const int century = currentYear / 100 * 100;
    const int current = currentYear % 100;
    if (current < 50)
        return twoDigits < 50 ? century + twoDigits : century - 100 + twoDigits;
    return twoDigits < 50 ? century + 100 + twoDigits : century + twoDigits;
}

class InputReader {
public:
    explicit InputReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    void skipBlanks() {
        while (!atEnd() && text_[pos_] == ' ')
            ++pos_;
    }

    int number(std::size_t maxDigits, std::size_t* digitsRead = nullptr) {
        skipBlanks();
        int value = 0;
        std::size_t count = 0;
        while (!atEnd() && count < maxDigits && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
            ++count;
        }
        if (count == 0)
            throw OracleError("ORA-01858: a non-numeric character was found where a numeric was expected");
        if (digitsRead)
            *digitsRead = count;
        return value;
    }

    // A separator of the model takes any run of separators, so "05 / 03" reads as
    // "DD/MM"; quoted text must match, in any letter case.
    void literal(std::string_view expected) {
        for (const char c : expected) {
            if (isSeparator(c)) {
                while (!atEnd() && isSeparator(text_[pos_]))
                    ++pos_;
            } else if (!atEnd() && std::toupper(static_cast<unsigned char>(text_[pos_])) ==
                                       std::toupper(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (!atEnd()) {
                throw OracleError("ORA-01861: literal does not match format string");
            }
        }
    }

    bool afternoon() {
        skipBlanks();
        static constexpr std::pair<std::string_view, bool> meridians[] = {
            {"A.M.", false}, {"P.M.", true}, {"AM", false}, {"PM", true}};
        for (const auto& [name, pm] : meridians) {
            if (startsWithIgnoringCase(text_.substr(pos_), name)) {
                pos_ += name.size();
                return pm;
            }
        }
        throw OracleError("ORA-01855: AM/A.M. or PM/P.M. required");
    }

    void finish() {
        skipBlanks();
        if (!atEnd())
            throw OracleError("ORA-01830: date format picture ends before converting entire input string");
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int checked(int value, int low, int high, const char* error) {
    if (value < low || value > high)
        throw OracleError(error);
    return value;
}

} // namespace

std::string formatDate(const DateTime& date, std::string_view model) {
    std::string text;
    bool fillMode = false;
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    for (const auto& token : tokenize(model)) {
        switch (token.element) {
        case Element::Literal: text += token.text; break;
        case Element::FillMode: fillMode = !fillMode; break;
        case Element::Year4:
        case Element::RoundYear4: text += number(date.year, 4, fillMode); break;
        case Element::Year2:
        case Element::RoundYear2: text += number(date.year % 100, 2, fillMode); break;
        case Element::Month: text += number(date.month, 2, fillMode); break;
        case Element::Day: text += number(date.day, 2, fillMode); break;
        case Element::Hour24: text += number(date.hour, 2, fillMode); break;
        case Element::Hour12: text += number(hour12, 2, fillMode); break;
        case Element::Minute: text += number(date.minute, 2, fillMode); break;
        case Element::Second: text += number(date.second, 2, fillMode); break;
        case Element::Meridian: {
            const bool lower = std::islower(static_cast<unsigned char>(token.text[0]));
            text += date.hour < 12 ? (lower ? "am" : "AM") : (lower ? "pm" : "PM");
            break;
        }
        }
    }
    return text;
}

DateTime parseDate(std::string_view text, std::string_view model, const DateTime& today) {
    InputReader input(text);
    DateTime date{today.year, today.month, 1, 0, 0, 0};
    std::optional<int> hour12;
    std::optional<bool> afternoon;
    for (const auto& token : tokenize(model)) {
        if (input.atEnd())
            break;
        std::size_t digits = 0;
        switch (token.element) {
        case Element::Literal: input.literal(token.text); break;
        case Element::FillMode: break;
        case Element::Year4:
            date.year = checked(input.number(4), 1, 9999,
                                "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            break;
        case Element::RoundYear4: {
            const int year = input.number(4, &digits);
            date.year = digits <= 2 ? roundYear(year, today.year) : year;
            checked(date.year, 1, 9999, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            break;
        }
        case Element::Year2: date.year = today.year / 100 * 100 + input.number(2); break;
        case Element::RoundYear2: date.year = roundYear(input.number(2), today.year); break;
        case Element::Month: date.month = checked(input.number(2), 1, 12, "ORA-01843: not a valid month"); break;
        case Element::Day:
            date.day = checked(input.number(2), 1, 31, "ORA-01847: day of month must be between 1 and last day of month");
            break;
        case Element::Hour24:
            date.hour = checked(input.number(2), 0, 23, "ORA-01850: hour must be between 0 and 23");
            break;
        case Element::Hour12:
            hour12 = checked(input.number(2), 1, 12, "ORA-01849: hour must be between 1 and 12");
            break;
        case Element::Minute:
            date.minute = checked(input.number(2), 0, 59, "ORA-01851: minutes must be between 0 and 59");
            break;
        case Element::Second:
            date.second = checked(input.number(2), 0, 59, "ORA-01852: seconds must be between 0 and 59");
            break;
        case Element::Meridian: afternoon = input.afternoon(); break;
        }
    }
    input.finish();
    if (hour12)
        date.hour = *hour12 % 12 + (afternoon.value_or(false) ? 12 : 0);
    if (date.day > daysInMonth(date.year, date.month))
        throw OracleError("ORA-01839: date not valid for month specified");
    return date;
}

} // namespace erp::sqlite::oracle
