// The recipe research's saved section.
#include "food/RecipeResearch.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "food/RecipeRes.h"

#include <cmath>

int32_t RecipeResearch::write_save(File* file) {
    // A loaded array points at its first element: written so, a save, its load and the next
    // save are alike byte for byte.
    lines.current = lines.count > 0 ? 1 : 0;
    targets.current = targets.count > 0 ? 1 : 0;
    return lines.write_file(file) && targets.write_file(file);
}

// What a saved game may hold: the 30 lines in the order the game makes them (or none, from a
// game saved before its research was set up), each at a level of its own, linked to a live
// target or none; targets of catalogue recipes with finite points.
const char* RecipeResearch::check_loaded() const {
    if (lines.count != LINE_COUNT && lines.count != 0) return "it does not hold the 30 research lines";
    if (lines.count == 0 && targets.count != 0) return "it holds targets without lines";
    int32_t n = 0;
    for (int16_t c = 1; lines.count && c <= 6; ++c)
        for (int16_t t = 1; t <= 15; ++t) {
            if (RecipeRes::get_class_division(c) != RecipeRes::get_type_division(t)) continue;
            const ResearchLine* line = get_line(++n);
            if (!line || line->index != n || line->cuisine_class != c || line->cuisine_type != t)
                return "a research line is out of its place";
            if (line->level != LEVEL_FINISHED && (line->level < 1 || line->level > LEVEL_COUNT))
                return "a research line is at an unknown level";
            if (!std::isfinite(line->budget) || line->budget < 0) return "a research budget is damaged";
            if (line->target && !get_target(line->target)) return "a research line names no target";
        }
    for (int32_t k = 1; k <= targets.count; ++k) {
        const ResearchTarget* t = static_cast<const ResearchTarget*>(targets.get(k));
        if (t->index == 0) continue; // an emptied slot
        if (t->index != k) return "a research target is out of its place";
        if (!recipe_res.get_recipe(t->recipe)) return "a research target names no recipe";
        if (!std::isfinite(t->points) || t->points < 0) return "a research target's points are damaged";
    }
    return nullptr;
}

int32_t RecipeResearch::read_save(File* file) {
    clear();
    const char* why = nullptr;
    if (!lines.read_file(file))
        why = "the research lines are damaged";
    else if (!targets.read_file(file))
        why = "the research targets are damaged";
    else
        why = check_loaded();
    if (!why) return 1;
    clear();
    error_report.show("%s: the recipe research is damaged (%s).", file->file_name, why);
    return 0;
}
