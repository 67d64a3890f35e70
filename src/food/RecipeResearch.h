#pragma once
// The player company's recipe research, global `recipe_research`. Thirty lines, one for each
// cuisine class and cuisine type of the same division, each climbing through the five recipe
// grades. At every level a line targets one recipe of its class, type and grade that the
// company does not know yet; the money budgeted to the lines turns into research points once
// a day, and a target whose points reach its level's threshold is learned.
#include "core/DynArrayB.h"

#include <cstdint>

class File;

#pragma pack(push, 1)
struct ResearchLine {
    int16_t index;         // its own slot
    int16_t target;        // slot of its `ResearchTarget`, 0 none
    int16_t cuisine_class; // 1-6
    int16_t cuisine_type;  // 1-15, of the class's division
    int16_t level;         // 1-5, LEVEL_FINISHED when all five grades are done
    float budget;          // money spent on the line at each daily step
};

struct ResearchTarget {
    int16_t index;  // its own slot
    int16_t recipe; // `recipe_res` number
    float points;
};
#pragma pack(pop)
static_assert(sizeof(ResearchLine) == 14 && sizeof(ResearchTarget) == 8, "the saved research records");

class RecipeResearch {
public:
    static constexpr int32_t ENTRY_SIZE = sizeof(ResearchLine);
    static constexpr int32_t SECOND_SIZE = sizeof(ResearchTarget);
    static constexpr int32_t LINE_COUNT = 30;
    static constexpr int32_t LEVEL_COUNT = 5;
    static constexpr int16_t LEVEL_FINISHED = -1;
    static constexpr int32_t MESSAGE_LEARNED = 28;
    static constexpr int32_t MESSAGE_LEARNED_TOP_GRADE = 29;

    int16_t active_count = 0; // unfinished lines with a budget above 0, counted at each daily step
    float spent = 0;          // money used by the last daily step
    DynArrayB lines{ENTRY_SIZE, 30, 0, 0};
    DynArrayB targets{SECOND_SIZE, 30, 0, 0};

    RecipeResearch() = default;

    // A new game: the 30 lines at level 1 without targets or budgets.
    void init();
    void deinit() { clear(); }
    void create_lines();
    void clear();

    // The daily step; what it spent, which the company books as its research expense.
    float process();

    ResearchLine* get_line(int32_t n) const { return static_cast<ResearchLine*>(slot_of(lines, n)); }
    ResearchTarget* get_target(int32_t n) const { return static_cast<ResearchTarget*>(slot_of(targets, n)); }
    ResearchTarget* find_target(int32_t recipe) const;
    int32_t line_count() const { return lines.count; }

    float get_total_budget() const;
    // The points a target of that level needs; 0 outside 1-5.
    float get_threshold(int32_t level);
    float points_from_money(float money) const;
    float money_from_points(float points) const;

    // The saved section: the lines, then the targets, each with its freed-slot queue. A damaged
    // section is refused with a message naming the file, and leaves the research empty.
    int32_t write_save(File* file);
    int32_t read_save(File* file);

private:
    float thresholds[LEVEL_COUNT] = {};
    bool thresholds_read = false;

    // A filled slot of the array, null for an empty one or a number outside it.
    static void* slot_of(const DynArrayB& array, int32_t n);
    static bool is_candidate(const ResearchLine& line, int32_t recipe);
    bool has_candidate(const ResearchLine& line) const;
    int32_t pick_candidate(const ResearchLine& line) const;
    void advance(ResearchLine& line, int32_t step);
    void pick_targets();
    void remove_target(int32_t n);
    int32_t add_target(int32_t recipe);
    void count_active();
    void learn(int32_t recipe);
    const char* check_loaded() const;
};

extern RecipeResearch recipe_research;
