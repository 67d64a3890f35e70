#pragma once
// The popularity ranking of chefs and recipes, global `pop_rank`. Only the chef position stands
// here: the ranked units are listed by hand until the ranking is built.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class PopRank : public StandIn {
public:
    PopRank() : StandIn("PopRank") {}
    std::vector<int32_t> ranked_units;   // unit numbers, the first ranked first
    std::vector<int32_t> ranked_recipes; // known-recipe numbers, the first ranked first
    // Set when a ranked recipe's popularity changed: the ranking is sorted before its next read.
    uint8_t recipes_unsorted = 0;
    // Set when a ranked chef's popularity changed: the chefs are sorted before their next read.
    uint8_t chefs_unsorted = 0;

    // Position of a known recipe in the ranking, from 1; 0 when it is not ranked.
    int16_t find_recipe(int32_t recipe) const {
        for (size_t i = 0; i < ranked_recipes.size(); ++i)
            if (ranked_recipes[i] == recipe) return int16_t(i + 1);
        return 0;
    }

    // Position of the chef hired as that unit, from 1; 0 when the unit is not ranked.
    int16_t get_chef_position(int32_t unit_recno) const {
        call_log.add("PopRank::get_chef_position(%d)", unit_recno);
        for (size_t i = 0; i < ranked_units.size(); ++i)
            if (ranked_units[i] == unit_recno) return int16_t(i + 1);
        return 0;
    }
};

extern PopRank pop_rank;
