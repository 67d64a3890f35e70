#pragma once
// The recipe research, global `recipe_research`. Only its spending step and its budget stand
// here; they spend nothing.
#include "core/CallLog.h"

class RecipeResearch : public StandIn {
public:
    RecipeResearch() : StandIn("RecipeResearch") {}
    // The day's research step; what it spent.
    float process() {
        call_log.add("RecipeResearch::process()");
        return 0;
    }
    // The daily budget of all research lines.
    float get_total_budget() const {
        call_log.add("RecipeResearch::get_total_budget()");
        return 0;
    }
};

extern RecipeResearch recipe_research;
