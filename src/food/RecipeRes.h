#pragma once
// The recipe table, global `recipe_res`. Only its per-tick housekeeping step and the finds of
// cuisine classes and types stand here, over code lists a caller may fill.
#include "core/CallLog.h"
#include "game/Game.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecipeRes {
public:
    std::vector<std::string> class_codes; // class n at n - 1
    std::vector<std::string> type_codes;  // type n at n - 1

    void process() { call_log.add("RecipeRes::process()"); }
    // The cuisine class of a code, exact comparison; 0 when none.
    int32_t find_class(const char* code) const {
        call_log.add("RecipeRes::find_class(%s)", code);
        return find_in(class_codes, code);
    }
    // The cuisine type of a code, exact comparison; 0 when none.
    int32_t find_type(const char* code) const {
        call_log.add("RecipeRes::find_type(%s)", code);
        return find_in(type_codes, code);
    }
    // The cuisine classes in play: fewer in the first campaign.
    int32_t get_class_count() const { return cur_game.campaign_id != 1 ? 6 : 3; }

private:
    static int32_t find_in(const std::vector<std::string>& codes, const char* code) {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) return int32_t(i + 1);
        return 0;
    }
};

extern RecipeRes recipe_res;
