#include "tables/T_BASIC.h"

#include <cstdio>

namespace {
char result[256];
}

const char* T_BASIC::date_1(int32_t day, int32_t month, int32_t year) {
    std::snprintf(result, sizeof result, "%d/%d/%d", day, month, year);
    return result;
}

const char* T_BASIC::date_2(int32_t day, int32_t month, int32_t year) {
    std::snprintf(result, sizeof result, "%d.%d.%d", day, month, year);
    return result;
}

const char* T_BASIC::date_by_flag(int32_t weekday, int flag) {
    std::snprintf(result, sizeof result, flag ? "day %d" : "%d", weekday);
    return result;
}

const char* T_BASIC::ampm_1() {
    return "AM";
}

const char* T_BASIC::ampm_2() {
    return "PM";
}
