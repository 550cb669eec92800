#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace erp::sqlite::oracle {

// An Oracle DATE: a calendar day and a time of day to the second. On the embedded engine a
// date travels as the text "YYYY-MM-DD HH:MM:SS".
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;
};

int daysInMonth(int year, int month);
bool isValid(const DateTime& date);

// "YYYY-MM-DD", optionally followed by " HH:MM", ":SS" and a fraction (dropped); a 'T'
// may stand for the blank. Anything else, or an impossible date, is not a date.
std::optional<DateTime> parseCanonicalDate(std::string_view text);
std::string canonicalText(const DateTime& date);

// TRUNC(date, unit) for the units of days, months, years, quarters, hours and minutes;
// another unit throws OracleError ORA-01899.
DateTime truncateDate(const DateTime& date, std::string_view unit);
// ADD_MONTHS: the last day of a month maps to the last day of the target month, and a day
// the target month lacks becomes its last day. Throws ORA-01841 past year 9999.
DateTime addMonths(const DateTime& date, std::int64_t months);
DateTime lastDayOfMonth(const DateTime& date);

// Oracle's date arithmetic counts in days; a day here is 86,400 seconds from 0001-01-01.
std::int64_t secondsSinceYearOne(const DateTime& date);
// The date that many seconds later (earlier when negative). Throws ORA-01841 outside the
// years 1 to 9999.
DateTime addSeconds(const DateTime& date, std::int64_t seconds);

// The local date and time now, to the second.
DateTime currentDateTime();

} // namespace erp::sqlite::oracle
