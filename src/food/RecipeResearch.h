#pragma once
// The recipe research, global `recipe_research`. Only its spending step stands here.
#include "core/CallLog.h"

class RecipeResearch {
public:
    // Spends the accumulated research points once.
    void process() { call_log.add("RecipeResearch::process()"); }
};

extern RecipeResearch recipe_research;
