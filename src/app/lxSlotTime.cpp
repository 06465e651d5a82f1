/*
 * Turns a save's day count into a display string and supplies the month names for it, from the
 * user's locale or a fixed Russian set. Each table of names is built on first use and kept for the
 * rest of the run, so later changes of the environment go unnoticed. FormatSlotTime takes the
 * table as an argument and does not look at the locale itself.
 */
#include "app/lxSlotTime.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// The days of 1 January 0001 and 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;
constexpr std::int64_t kMsPerDay = 86400000;

bool IsPlainLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

TlxMonthNames ReadLocaleMonthNames() {
    // The locale LC_TIME would give, without touching the program's own.
    const char* chosen = nullptr;
    // The first variable that is set and not empty wins: with LC_ALL empty and LC_TIME
    // "de_DE.UTF-8", LANG is not looked at.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    if (!chosen || IsPlainLocale(chosen))
        return RussianMonthNames();
    const locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, chosen, nullptr);
    if (locale == nullptr)
        return RussianMonthNames();
    TlxMonthNames names;
    // The names are converted as UTF-8 below, so a locale with another encoding is refused.
    bool usable = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
    for (int i = 0; i < 12 && usable; ++i) {
        const std::string_view utf8 = nl_langinfo_l(ABMON_1 + i, locale);
        names[static_cast<std::size_t>(i)] = cp1251::FromUtf8(utf8);
        // A character cp1251 has no form for comes back as "?".
        usable = !utf8.empty() && utf8.find('?') == std::string_view::npos &&
                 names[static_cast<std::size_t>(i)].find('?') == std::string::npos;
    }
    // `names` holds its own strings by now, so the locale can go.
    freelocale(locale);
    return usable ? names : RussianMonthNames();
}

} // namespace

const TlxMonthNames& RussianMonthNames() {
    static const TlxMonthNames names = {
        std::string("янв"_cp), std::string("фев"_cp), std::string("мар"_cp), std::string("апр"_cp),
        std::string("май"_cp), std::string("июн"_cp), std::string("июл"_cp), std::string("авг"_cp),
        std::string("сен"_cp), std::string("окт"_cp), std::string("ноя"_cp), std::string("дек"_cp)};
    return names;
}

const TlxMonthNames& LocaleMonthNames() {
    static const TlxMonthNames names = ReadLocaleMonthNames();
    return names;
}

std::string FormatSlotTime(double saved_at, const TlxMonthNames& months) {
    if (!std::isfinite(saved_at) || saved_at < kFirstDay || saved_at >= kLastDay + 1)
        return {};
    // The date is the whole part (towards zero), the time the fraction's size.
    const double whole = std::trunc(saved_at);
    // For -1.25 the whole part is -1 and the fraction's size 0.25: 29 December 1899, 06:00:00.
    std::int64_t ms = std::llround(std::abs(saved_at - whole) * static_cast<double>(kMsPerDay));
    // Rounding can reach a full day; since the date is already fixed, the time stops at 23:59:59.
    if (ms >= kMsPerDay)
        ms = kMsPerDay - 1;
    using namespace std::chrono;
    const year_month_day date{sys_days{year{1899} / December / 30} + days{static_cast<int>(whole)}};
    const auto seconds = static_cast<int>(ms / 1000);
    char rest[32];
    std::snprintf(rest, sizeof rest, "%04d, %02d:%02d:%02d", static_cast<int>(date.year()),
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::to_string(static_cast<unsigned>(date.day())) + " " +
           months[static_cast<unsigned>(date.month()) - 1] + " " + rest;
}

} // namespace lumbrix
