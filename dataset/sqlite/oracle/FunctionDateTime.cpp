#include "dataset/sqlite/oracle/FunctionDateTime.h"

#include "dataset/sqlite/oracle/FunctionError.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace erp::sqlite::oracle {

namespace {

// Reads exactly `width` digits at `pos`.
std::optional<int> fixedNumber(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool hasChar(std::string_view text, std::size_t pos, char expected) {
    return pos < text.size() && text[pos] == expected;
}

std::string upperCase(std::string_view text) {
    std::string upper;
    for (const char c : text) {
        if (c != ' ')
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

} // namespace

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool isValid(const DateTime& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month) && date.hour >= 0 && date.hour <= 23 &&
           date.minute >= 0 && date.minute <= 59 && date.second >= 0 && date.second <= 59;
}

std::optional<DateTime> parseCanonicalDate(std::string_view text) {
    DateTime date;
    const auto year = fixedNumber(text, 0, 4);
    const auto month = fixedNumber(text, 5, 2);
    const auto day = fixedNumber(text, 8, 2);
    if (!year || !month || !day || !hasChar(text, 4, '-') || !hasChar(text, 7, '-'))
        return std::nullopt;
    date.year = *year;
    date.month = *month;
    date.day = *day;
    std::size_t pos = 10;
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T')
            return std::nullopt;
        const auto hour = fixedNumber(text, 11, 2);
        const auto minute = fixedNumber(text, 14, 2);
        if (!hour || !minute || !hasChar(text, 13, ':'))
            return std::nullopt;
        date.hour = *hour;
        date.minute = *minute;
        pos = 16;
        if (hasChar(text, pos, ':')) {
            const auto second = fixedNumber(text, 17, 2);
            if (!second)
                return std::nullopt;
            date.second = *second;
            pos = 19;
            if (hasChar(text, pos, '.')) {
                ++pos;
                const auto digits = text.find_first_not_of("0123456789", pos);
                pos = digits == std::string_view::npos ? text.size() : digits;
            }
        }
        if (pos != text.size())
            return std::nullopt;
    }
    if (!isValid(date))
        return std::nullopt;
    return date;
}

std::string canonicalText(const DateTime& date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                  date.minute, date.second);
    return buffer;
}

DateTime truncateDate(const DateTime& date, std::string_view unit) {
    const std::string name = upperCase(unit);
    DateTime result = date;
    const auto keepMinute = [&] { result.second = 0; };
    const auto keepHour = [&] { keepMinute(); result.minute = 0; };
    const auto keepDay = [&] { keepHour(); result.hour = 0; };
    if (name == "MI") {
        keepMinute();
    } else if (name == "HH" || name == "HH12" || name == "HH24") {
        keepHour();
    } else if (name == "DD" || name == "DDD" || name == "J") {
        keepDay();
    } else if (name == "MM" || name == "MON" || name == "MONTH" || name == "RM") {
        keepDay();
        result.day = 1;
    } else if (name == "Q") {
        keepDay();
        result.day = 1;
        result.month = (date.month - 1) / 3 * 3 + 1;
    } else if (name == "Y" || name == "YY" || name == "YYY" || name == "YYYY" || name == "SYYYY" ||
               name == "YEAR" || name == "SYEAR") {
        keepDay();
        result.day = 1;
        result.month = 1;
    } else {
        throw OracleError("ORA-01899: bad precision specifier");
    }
    return result;
}

DateTime addMonths(const DateTime& date, std::int64_t months) {
    constexpr std::int64_t lastMonth = 9999 * 12 + 11;
    const std::int64_t index = date.year * std::int64_t{12} + (date.month - 1);
    if (months > lastMonth - index || months < 12 - index)
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    const std::int64_t target = index + months;
    DateTime result = date;
    result.year = static_cast<int>(target / 12);
    result.month = static_cast<int>(target % 12) + 1;
    const int lastDay = daysInMonth(result.year, result.month);
    if (date.day == daysInMonth(date.year, date.month) || date.day > lastDay)
        result.day = lastDay;
    return result;
}

DateTime lastDayOfMonth(const DateTime& date) {
    DateTime result = date;
    result.day = daysInMonth(date.year, date.month);
    return result;
}

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 0001-01-01 of the proleptic Gregorian calendar, which Oracle's DATE follows for
// every date the product meets.
std::int64_t daysSinceYearOne(int year, int month, int day) {
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = y / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 306; // 0000-03-01 is day 0 of the era count
}

} // namespace

std::int64_t secondsSinceYearOne(const DateTime& date) {
    return daysSinceYearOne(date.year, date.month, date.day) * kSecondsPerDay + date.hour * 3600 +
           date.minute * 60 + date.second;
}

DateTime addSeconds(const DateTime& date, std::int64_t seconds) {
    static const std::int64_t last = secondsSinceYearOne(DateTime{9999, 12, 31, 23, 59, 59});
    const std::int64_t start = secondsSinceYearOne(date);
    if (seconds > last - start || seconds < -start)
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    const std::int64_t total = start + seconds;
    const std::int64_t days = total / kSecondsPerDay + 306;
    const std::int64_t inDay = total % kSecondsPerDay;
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    DateTime result;
    result.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    result.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    result.year = static_cast<int>(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
    result.hour = static_cast<int>(inDay / 3600);
    result.minute = static_cast<int>(inDay % 3600 / 60);
    result.second = static_cast<int>(inDay % 60);
    return result;
}

DateTime currentDateTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    return DateTime{day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
}

} // namespace erp::sqlite::oracle
