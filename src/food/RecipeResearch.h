#pragma once
// The recipe research, global `recipe_research`. Only its spending step stands here.
#include "core/CallLog.h"

class RecipeResearch : public StandIn {
public:
    RecipeResearch() : StandIn("RecipeResearch") {}
    // Spends the accumulated research points once.
    void process() { call_log.add("RecipeResearch::process()"); }
};

extern RecipeResearch recipe_research;
