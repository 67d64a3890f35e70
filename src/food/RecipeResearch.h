#pragma once
// The recipe research, global `recipe_research`. Only its spending step and its budget stand
// here; they spend nothing.
#include "core/CallLog.h"
#include "core/DynArrayB.h"

#include <cstdint>

class File;

class RecipeResearch : public StandIn {
public:
    static constexpr int32_t ENTRY_SIZE = 14;  // one cuisine class and type pair
    static constexpr int32_t SECOND_SIZE = 8;

    // The research lines, and the second list of the research.
    DynArrayB research_list{ENTRY_SIZE, 10, 0, 0};
    DynArrayB second_list{SECOND_SIZE, 10, 0, 0};

    RecipeResearch() : StandIn("RecipeResearch") {}
    // The saved section: both lists, each with its freed-slot queue. 1 or 0; a failed read
    // leaves both lists empty.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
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
