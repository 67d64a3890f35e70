#pragma once
// The report periods over the 120-month histories that restaurants, chains, the player's company
// and the menu entries keep (entry 119 the month so far, 118 last month, 0 the oldest): the entry
// range and the month count of each period, and the sums over a range.
#include <cstdint>

enum ReportPeriod : int16_t {
    PERIOD_THIS_MONTH = 0,
    PERIOD_LAST_MONTH = 1,
    PERIOD_THIS_YEAR = 2,
    PERIOD_LAST_YEAR = 3,
    PERIOD_SINCE_START = 4,
};

// First and last entry (inclusive; first above last is empty) and the months an average divides
// by (0 for the single-month periods).
struct PeriodRange {
    int32_t first = 0, last = 0, months = 0;
};

// The period's name, texts "REPORT" 44 to 48 of T_BASIC (shared: a later look-up overwrites it).
const char* report_period_label(int32_t period);

// The calendar the ranges are read from: the current month and year, the start month and year,
// and the completed months since the start (at most 119).
struct PeriodCalendar {
    int32_t month = 1, year = 0, start_month = 1, start_year = 0, months_elapsed = 0;
};

PeriodRange period_range(int32_t period, const PeriodCalendar& calendar);
// The entries a period's graph spans (first, last), ending this year's and the since-start graph
// on `newest`: the goal score's graph shows the month so far (119), the report's graph only
// finished months (118). Last year in the game's first year is the single entry 0, no line.
void graph_period_range(int32_t period, const PeriodCalendar& calendar, int32_t newest, int32_t* first,
                        int32_t* last);
// The calendar of the running game with the report's month count.
PeriodCalendar current_period_calendar(int32_t months_elapsed);

// Sums over entries first..last; an empty range sums to 0. Floats add in single precision.
float sum_floats(const float* values, int32_t first, int32_t last);
int32_t sum_shorts(const int16_t* values, int32_t first, int32_t last);
int32_t sum_bytes(const int8_t* values, int32_t first, int32_t last);
// The same, counting the entries that hold a value: a float that is neither 0 nor a NaN, a byte
// that is not 0.
float sum_floats_counted(const float* values, int32_t first, int32_t last, int32_t* count);
int32_t sum_bytes_counted(const int8_t* values, int32_t first, int32_t last, int32_t* count);

// A history's value for the period: the single entry for periods 0 and 1, else the range's sum,
// divided by the period's months when an average is asked and the sum is not 0 (integers
// truncating toward zero).
float period_value(const float* history, int32_t period, const PeriodCalendar& calendar, bool average);
int32_t period_value(const int16_t* history, int32_t period, const PeriodCalendar& calendar, bool average);
int32_t period_value(const int8_t* history, int32_t period, const PeriodCalendar& calendar, bool average);
