/*
 * Turns the daily research budgets of the company into newly known recipes. Each line covers one
 * cuisine class and type of the same division and climbs through levels that match recipe grades,
 * working on a target recipe that collects points. The daily step in process() first gives lines
 * their targets, then counts the funded ones, and only then converts money, since the rate depends
 * on that count. A target that reaches its level's threshold is learned and removed, the line
 * advances, and targets are picked again before leftover points are used.
 */
#include "food/RecipeResearch.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "game/GameTime.h"
#include "screens/menu/RecipRep.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

void* RecipeResearch::slot_of(const DynArrayB& array, int32_t n) {
    void* p = array.get(n);
    // An emptied slot is all zero, its own index included.
    return p && *static_cast<const int16_t*>(p) != 0 ? p : nullptr;
}

void RecipeResearch::init() {
    clear();
    create_lines();
}

void RecipeResearch::create_lines() {
    for (int16_t c = 1; c <= 6; ++c)
        for (int16_t t = 1; t <= 15; ++t) {
            // With classes 1-4 each meeting types 1-5, class 5 types 6-10 and class 6 types 11-15,
            // this makes 20 + 5 + 5 = 30 lines.
            if (RecipeRes::get_class_division(c) != RecipeRes::get_type_division(t)) continue;
            ResearchLine line{int16_t(lines.count + 1), 0, c, t, 1, 0};
            lines.add(&line);
        }
}

void RecipeResearch::clear() {
    lines.clear();
    targets.clear();
    active_count = 0;
    spent = 0;
    // The tuning is read again with the next game's resources.
    thresholds_read = false;
}

ResearchTarget* RecipeResearch::find_target(int32_t recipe) const {
    for (int32_t n = targets.count; n >= 1; --n)
        if (ResearchTarget* t = get_target(n); t && t->recipe == recipe) return t;
    return nullptr;
}

float RecipeResearch::get_total_budget() const {
    float total = 0;
    for (int32_t n = 1; n <= lines.count; ++n)
        if (const ResearchLine* line = get_line(n)) total += line->budget;
    return total;
}

// Reads all thresholds on the first valid request after clear(); a level outside 1 to LEVEL_COUNT
// gives 0.
float RecipeResearch::get_threshold(int32_t level) {
    if (level < 1 || level > LEVEL_COUNT) return 0;
    if (!thresholds_read) {
        for (int32_t k = 1; k <= LEVEL_COUNT; ++k) {
            char key[16];
            std::snprintf(key, sizeof key, "PROGRES%d", int(k));
            thresholds[k - 1] = tuning_real("RESEARCH", key);
        }
        thresholds_read = true;
    }
    return thresholds[level - 1];
}

// The more lines share the budget, the fewer points a dollar buys, and each funded line gets a
// share of a fixed daily 20.
float RecipeResearch::points_from_money(float money) const {
    const float n = active_count;
    if (n == 0) return 0;
    // For a budget of 400, one active line gets 1 * 2 + 20 = 22 points, while with five active
    // lines it gets 1 * 1.5 + 4 = 5.5.
    const float p = money / 400 * (4 / (n + 3) + 1) + 20 / n;
    return p > 0 ? p : 0;
}

// The inverse of points_from_money for the same active_count: 22 points with one line give 400
// again. Points within the fixed share cost nothing, so they come out as 0.
float RecipeResearch::money_from_points(float points) const {
    const float n = active_count;
    if (n == 0) return 0;
    const float m = (points - 20 / n) * 400 / (4 / (n + 3) + 1);
    return m > 0 ? m : 0;
}

// A graded recipe of the line's class, type and level that the company does not know.
bool RecipeResearch::is_candidate(const ResearchLine& line, int32_t recipe) {
    // The record is used without a null check, so the recipe number must lie within 1 to
    // recipe_res.get_count().
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    return info->graded && info->grade == line.level && info->find_class(line.cuisine_class) &&
           info->find_type(line.cuisine_type) && !recipe_array.find_recipe(recipe);
}

bool RecipeResearch::has_candidate(const ResearchLine& line) const {
    for (int32_t r = recipe_res.get_count(); r >= 1; --r)
        if (is_candidate(line, r)) return true;
    return false;
}

int32_t RecipeResearch::pick_candidate(const ResearchLine& line) const {
    std::vector<int32_t> candidates;
    for (int32_t r = recipe_res.get_count(); r >= 1; --r)
        if (is_candidate(line, r)) candidates.push_back(r);
    if (candidates.empty()) return 0;
    return candidates[size_t(misc.random(int32_t(candidates.size())))];
}

// Step 0 keeps the level if it still has a candidate, step 1 leaves it in any case. Levels without
// candidates are passed over, and going beyond the last one finishes the line and clears its
// budget.
void RecipeResearch::advance(ResearchLine& line, int32_t step) {
    line.level = int16_t(line.level + step);
    while (true) {
        if (line.level > LEVEL_COUNT) {
            line.level = LEVEL_FINISHED;
            line.budget = 0;
            return;
        }
        if (has_candidate(line)) return;
        ++line.level;
    }
}

void RecipeResearch::remove_target(int32_t n) {
    // Several lines can hold the same target, so all references are cleared before the slot goes.
    for (int32_t k = 1; k <= lines.count; ++k)
        if (ResearchLine* line = get_line(k); line && line->target == n) line->target = 0;
    targets.remove_at(n);
}

int32_t RecipeResearch::add_target(int32_t recipe) {
    ResearchTarget t{0, int16_t(recipe), 0};
    targets.add(&t);
    const int32_t n = targets.current;
    // The slot number is known only after adding, and until it is stored here slot_of would take
    // the entry for an emptied slot.
    static_cast<ResearchTarget*>(targets.get(n))->index = int16_t(n);
    return n;
}

void RecipeResearch::pick_targets() {
    for (int32_t k = lines.count; k >= 1; --k) {
        ResearchLine* line = get_line(k);
        if (!line || line->level == LEVEL_FINISHED) continue;
        float carried = 0;
        if (line->target) {
            const ResearchTarget* t = get_target(line->target);
            // A target still unknown to the company stays, with its progress. One that became
            // known by another way is dropped, and its points pass to the line's next target.
            if (t && !recipe_array.find_recipe(t->recipe)) continue;
            if (t) {
                carried = t->points;
                remove_target(line->target);
            }
            line->target = 0;
        }
        advance(*line, 0);
        if (line->level == LEVEL_FINISHED) continue;
        // Cannot be 0 here, because advance() has just made sure that the level has a candidate.
        const int32_t recipe = pick_candidate(*line);
        ResearchTarget* t = find_target(recipe);
        // A recipe can belong to several classes and types, so another line may already be after
        // it; both then share one target.
        const int32_t n = t ? t->index : add_target(recipe);
        line->target = int16_t(n);
        get_target(n)->points = carried;
    }
}

void RecipeResearch::count_active() {
    active_count = 0;
    for (int32_t n = 1; n <= lines.count; ++n)
        if (const ResearchLine* line = get_line(n); line && line->level != LEVEL_FINISHED && line->budget > 0)
            ++active_count;
}

float RecipeResearch::process() {
    spent = 0;
    pick_targets();
    // Counted once for the whole step, so lines that finish during the loop do not change the rate
    // for the others.
    count_active();
    recipe_research_report.clear_entries();
    if (active_count == 0) return spent;
    for (int32_t k = lines.count; k >= 1; --k) {
        ResearchLine* line = get_line(k);
        if (!line || line->level == LEVEL_FINISHED || line->budget == 0) continue;
        float money = line->budget;
        float p = points_from_money(money);
        while (p > 0) {
            ResearchTarget* t = get_target(line->target);
            if (!t) break; // every unfinished line holds a target after picking
            const float threshold = get_threshold(line->level);
            // With a threshold of 100, 90 points collected and p at 22, d is 10: the recipe is
            // learned and 12 points go on to the next target.
            const float d = threshold - t->points;
            if (p < d) {
                t->points += p;
                p = 0;
                break;
            }
            t->points = threshold;
            const int32_t recipe = t->recipe;
            learn(recipe);
            remove_target(t->index);
            advance(*line, 1);
            // Must follow learn() and advance(), so that the new recipe is no longer a candidate
            // and the line picks at its new level. It also serves other lines that lost the same
            // target.
            pick_targets();
            p -= d;
            if (line->level == LEVEL_FINISHED) {
                // Unused points are refunded: with one active line, a budget of 4000 gives 40
                // points; if 10 finish the line, the other 30 return (30 - 20) * 400 / 2 = 2000.
                if (p > 0) money -= money_from_points(p);
                break;
            }
        }
        spent += money;
    }
    return spent;
}

void RecipeResearch::learn(int32_t recipe) {
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    if (!info) return;
    if (Recipe* known = recipe_array.get(recipe_array.add_recipe(recipe, false, 0)))
        for (int32_t n = info->ingredient_count(); n >= 1; --n) {
            const RecipeIngredient* e = info->get_ingredient(n);
            // Optional ingredients are left out of the newly known recipe.
            if (!e->optional) known->set_ingredient(e->ingredient, 60, e->amount, 1, 0);
        }
    // Every restaurant hears of it; the note is dated to the day the calendar step lands on.
    const int32_t type = info->grade == 5 ? MESSAGE_LEARNED_TOP_GRADE : MESSAGE_LEARNED;
    const std::string name = info->display_name;
    std::vector<int16_t> posted;
    firm_array.each_city_firm([&](Firm* firm) {
        const int16_t m = message_res.add_firm_message(type, firm->recno, name.c_str());
        // Each message number is kept once, so the loop below moves its day only once even if
        // several restaurants got the same number.
        if (m && std::find(posted.begin(), posted.end(), m) == posted.end()) posted.push_back(m);
    });
    const int32_t days = game_time.get_step_days();
    for (int16_t m : posted)
        if (Message* message = message_array[m]) message->day += days;
    recipe_research_report.add_entry(recipe, info->grade);
}
