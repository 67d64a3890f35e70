#pragma once
// What a game's start leaves of the recipe research: its 30 lines, each with its first target
// or finished for want of anything to research; with `some_targeted`, at least one target.
#include "food/RecipeResearch.h"

#include <gtest/gtest.h>

inline void expect_research_started(bool some_targeted) {
    ASSERT_EQ(recipe_research.line_count(), RecipeResearch::LINE_COUNT);
    int32_t targeted = 0;
    for (int32_t n = 1; n <= recipe_research.line_count(); ++n) {
        const ResearchLine* line = recipe_research.get_line(n);
        EXPECT_TRUE(line->level == RecipeResearch::LEVEL_FINISHED || line->target) << n;
        targeted += line->target != 0;
    }
    if (some_targeted) {
        EXPECT_GE(targeted, 1) << "the sample's graded recipes are targets";
    }
}
