#pragma once
// The recipe table, global `recipe_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class RecipeRes {
public:
    void process() { call_log.add("RecipeRes::process()"); }
};

extern RecipeRes recipe_res;
