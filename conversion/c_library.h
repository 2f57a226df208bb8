#pragma once
// The POSIX C library calls the conversion relies on: numbers read and printed in the
// "C" locale whatever locale the program runs in, and the UTC calendar of an instant.
// Windows gets counterparts under the same names that give the same results as Linux.

#include <clocale>
#include <cstdlib>
#include <ctime>

#ifdef _WIN32
using locale_t = _locale_t;
constexpr int LC_ALL_MASK = LC_ALL;

inline locale_t newlocale(int category, const char* name, locale_t) { return _create_locale(category, name); }
inline double strtod_l(const char* text, char** end, locale_t locale) { return _strtod_l(text, end, locale); }
// long has 64 bits on Linux and 32 on Windows: reading in 64 bits keeps what a caller
// makes of a value beyond 32 bits the same on both.
inline long long strtol_l(const char* text, char** end, int base, locale_t locale) {
    return _strtoi64_l(text, end, base, locale);
}
// Nothing to switch: on Windows neither Velmora nor its toolkit changes the C runtime's
// numeric locale from "C", so printf's decimal point is always a full stop.
inline locale_t uselocale(locale_t locale) { return locale; }

// The C runtime's gmtime takes no instant before 1970 nor after 3000; the proleptic
// Gregorian calendar is computed here for any instant, as glibc does.
inline std::tm* gmtime_r(const std::time_t* instant, std::tm* out) {
    constexpr long long kSecondsPerDay = 86400;
    long long days = static_cast<long long>(*instant) / kSecondsPerDay;
    long long seconds = static_cast<long long>(*instant) % kSecondsPerDay;
    if (seconds < 0) {
        seconds += kSecondsPerDay;
        --days;
    }
    const long long weekday = (days + 4) % 7;  // 1 January 1970 was a Thursday
    // Days to a civil date, in 400-year eras of 146097 days that start on 1 March.
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const long long month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year - 1900 < -2147483647LL || year - 1900 > 2147483647LL) return nullptr;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

    *out = std::tm{};
    out->tm_year = static_cast<int>(year - 1900);
    out->tm_mon = static_cast<int>(month - 1);
    out->tm_mday = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    out->tm_yday = kDaysBeforeMonth[out->tm_mon] + out->tm_mday - 1 + (leap && month > 2 ? 1 : 0);
    out->tm_wday = static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
    out->tm_hour = static_cast<int>(seconds / 3600);
    out->tm_min = static_cast<int>(seconds / 60 % 60);
    out->tm_sec = static_cast<int>(seconds % 60);
    return out;
}
#else
#include <locale.h>
#include <time.h>
#endif
