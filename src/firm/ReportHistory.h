#pragma once
// The monthly report histories a restaurant, a chain and a company each keep: 120 months,
// oldest first, this month last. The owners place the arrays in their saved records each at
// its own offset; this record only keeps them together and rolls them over alike.
#include <cstdint>

struct ReportHistory {
    static constexpr int MONTHS = 120;
    static constexpr int NOW = MONTHS - 1;
    using CountHistory = int16_t[MONTHS];

    // Levels: the month starts from last month's value.
    uint8_t firm_rating_history[MONTHS] = {};
    float food_rating_history[MONTHS] = {};
    float service_rating_history[MONTHS] = {};
    uint8_t environment_rating_history[MONTHS] = {};
    uint8_t price_rating_history[MONTHS] = {};
    uint8_t complaint_history[MONTHS] = {};
    float satisfaction_history[MONTHS] = {};
    uint8_t attraction_history[MONTHS] = {};
    // Flows, except the seat and staff counts (levels).
    int16_t customer_count_history[MONTHS] = {};
    int16_t seat_count_history[MONTHS] = {};
    int16_t dish_order_history[MONTHS] = {};
    int16_t beverage_order_history[MONTHS] = {};
    float average_spend_history[MONTHS] = {};
    float seat_use_history[MONTHS] = {};
    float customers_per_seat_history[MONTHS] = {};
    float courses_ratio_history[MONTHS] = {};
    int16_t staff_count_history[MONTHS] = {};
    float profit_rate_history[MONTHS] = {};

    // The month roll-over: every history moves one month back; levels carry into the new month,
    // flows restart at 0 unless `carry_flows` (a computer-run owner repeats last month's).
    void roll_over_month(bool carry_flows);

    // The read-out: the entry that many months back (0 this month), 0 outside the history.
    template <class T> static T months_ago(const T (&history)[MONTHS], int32_t back) {
        return back >= 0 && back <= NOW ? history[NOW - back] : T{};
    }

    // Sets this month's entry of a count history to the sum of the owner's restaurants' entries
    // (the owner is a chain or a company: `firm_count()` and `get_firm(n)` from 1).
    template <class Owner> void sum_members(const Owner& owner, CountHistory ReportHistory::*count) {
        int32_t sum = 0;
        for (int32_t n = 1; n <= owner.firm_count(); ++n)
            if (const auto* firm = owner.get_firm(n)) sum += (static_cast<const ReportHistory&>(*firm).*count)[NOW];
        (this->*count)[NOW] = int16_t(sum);
    }
};
