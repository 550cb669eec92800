#pragma once

// Day arithmetic on the proleptic Gregorian calendar (days since 1970-01-01), so the demo
// data and the generator can write dates as the text the database stores without going
// through time zones.

#include <cstdio>
#include <string>

namespace erp::erpdb::civil {

constexpr int daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Ymd {
    int year;
    int month;
    int day;
};

constexpr Ymd civilFromDays(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// 0 = Monday ... 6 = Sunday
constexpr int weekday(int days) { return ((days % 7) + 7 + 3) % 7; }

// "YYYY-MM-DD HH:MM:SS", the stored form of a DATE.
inline std::string dateTimeText(int days, int secondsOfDay = 0) {
    const Ymd date = civilFromDays(days);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                  secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return text;
}

} // namespace erp::erpdb::civil
