#pragma once
// A computer-run restaurant's statistics script: a section text of the firm script pack whose
// lines "[KEY]value" give the restaurant's ratings and business figures, written once into
// its firm (whose chain and computer-run company then recompute their totals) in place of a
// simulation of its guests.
#include "script/SectionScript.h"

#include <cstdint>
#include <string>
#include <vector>

class Firm;

class AiFirmScript : public SectionScript {
public:
    static constexpr int NAME_LEN = 16;
    static constexpr int KEY_COUNT = 27;

    std::string base_name; // what the firm attached, without ".TXT"; the firm saves it

    char name[NAME_LEN + 1] = {};
    uint8_t firm_rating = 0, food_rating = 0, service_rating = 0;
    int16_t price_rating = 0;
    uint8_t environment_rating = 0, comfort_rating = 0, decoration_rating = 0, music_rating = 0,
            view_rating = 0;
    uint8_t ca = 0, compen = 0, satisfaction_rating = 0;
    int16_t seat_count = 0;
    float satisfaction = 0;
    int16_t employee_count = 0;
    float last_revenue = 0, last_expense = 0;
    int16_t customer_count = 0, recipe_count = 0, drink_count = 0;
    float average_seat_occupancy = 0, percour = 0, average_spending = 0, average_profit = 0;
    std::vector<int16_t> upgrades;            // `firm_upgrade_item_res` records
    float opening_time = 0, closing_time = 0; // minutes of the day

    void set_name(const char* text) override;
    void on_section(const char* key, const char* rest, int32_t length) override;
    // Writes the figures into the firm; the upgrades only the first time.
    void apply(Firm* firm);
};
