#pragma once
// A place's cooking contest: which contest the place holds (the member name of its
// description), the description read on first use, and the state of a contest in progress
// with its score board, the player's team and the contest ingredients. Saved with the place.
#include "core/CallLog.h"
#include "core/DynArray.h"

#include <cstdint>
#include <vector>

class CookContDesc;
class File;
class Place;
class UnitChef;

// The score of every competitor round by round: the player (row -1) first, then the teams.
struct ScoreBoardEntry {
    int8_t row;      // -1 the player, else the description's team index
    int32_t* scores; // one per round, null when none
    uint8_t score_count;
};

class ScoreBoard {
public:
    ScoreBoardEntry* entries = nullptr;
    uint8_t count = 0;

    ScoreBoard() = default;
    ScoreBoard(const ScoreBoard&) = delete;
    ScoreBoard& operator=(const ScoreBoard&) = delete;
    ~ScoreBoard() { free(); }

    // An empty board gets one zeroed row per competitor of the description.
    void create(const CookContDesc* desc);
    void free();
    // Highest total first; on equal totals the lower row first, or, with `player_after_ties`
    // (the first campaign's final), the higher row first so the player follows the teams.
    void sort(bool player_after_ties);
    static bool compare_entries(const ScoreBoardEntry& a, const ScoreBoardEntry& b, bool player_after_ties);
    // The position (0-based) of the first entry of that row, `count` when there is none.
    int32_t find_row(int32_t row) const;
    void clear() {
        entries = nullptr;
        count = 0;
    }
};

class CookCont {
public:
    static constexpr int NAME_LEN = 260;
    static constexpr int ROUND_RECIPES = 5;
    static constexpr int SAVED_HEAD_SIZE = 310;
    // Phases of a contest; 1 is never set.
    enum : int32_t { PHASE_SET = 0, PHASE_ROUND = 2, PHASE_COOKING = 3, PHASE_SCORED = 4, PHASE_ENDED = 5 };

    char contest_name[NAME_LEN + 1] = {}; // empty: the place holds no contest
    CookContDesc* desc = nullptr;
    int16_t place = 0;  // the owning place's floor number
    int8_t round = 0;   // from 1
    int16_t recipe = 0; // the player's recipe of the round, position in the recipe array
    int16_t chef = 0;   // the cooking chef, position in the team
    int16_t presented_unit = 0;
    int16_t step = 0; // presentation step, 0 idle
    int16_t round_recipes[ROUND_RECIPES] = {};
    int16_t cheat_bonus = 0;
    uint8_t round_over = 0; // set by the contest chefs' task when the round's cooking is done
    int32_t mark_time = 0;
    float turn_heading = 0.0f;
    uint8_t half_turn = 0;
    int32_t phase = PHASE_SET;
    int32_t reserved[2] = {};
    ScoreBoard score_board;
    DynArray team{2, 10, 0};        // unit numbers of the player's chefs
    DynArray ingredients{2, 10, 0}; // ingredient-array positions the contest dish uses

    CookCont() = default;
    CookCont(const CookCont&) = delete;
    CookCont& operator=(const CookCont&) = delete;
    ~CookCont();

    void init(int16_t place_floor);
    void deinit();
    bool is_active() const { return contest_name[0] != '\0'; }
    // Its per-frame step while the place is shown: the staging of the contest in the hall
    // over the step field (camera shots, the teams brought in, the dishes, the result).
    void process();
    // 0 for a null name; a name over 260 characters is refused and nothing changes.
    int32_t set_contest(const char* name);
    // The description, read on first use; null without a contest.
    CookContDesc* get_desc();
    void load_desc();
    void free_desc();

    // The owning place; the chef at team position n (from 1), null outside the team.
    Place* get_place() const;
    UnitChef* get_team_chef(int32_t n) const;

    // The contest's life: the start after registration, the cooking of a round, its scoring
    // and the next round (its number).
    void start_contest();
    void start_cooking();
    void finish_round();
    int32_t next_round();
    // Scores the player's and every team's dish of the round on the board.
    void score_round();
    // The player's dish of recipe-array position `recipe_pos` cooked by `chef`: the food
    // rating, at most 92 in the campaign's final unless a contest ingredient is the special
    // supplier's best, plus the cheat and mini-game bonuses; 0 to 100. The cooking screen's
    // panel shows this same value.
    int32_t dish_score(int32_t recipe_pos, const class Unit* chef, int16_t mini_game_bonus);
    // The sum of an entry's round scores.
    static int32_t team_total(const ScoreBoardEntry& entry);
    // The prizes of the player's place (the result window, once).
    void apply_results();
    // The next contest and the place's script after the contest, won or lost.
    void apply_outcome(bool completed);
    // The contest is over (completed, or quit): the hall is emptied, the view goes back to the
    // city, the outcome applies; a won final ends the campaign.
    void end_contest(bool completed);

    // May the player register; may that chef join the team (0 team full, 1 yes, 2 a required
    // skill missing); may the player's recipe of the round be cooked.
    bool can_register();
    // Whether the player won all three national contests (a Master contest asks for them).
    static bool has_national_firsts();
    int32_t check_chef(int32_t unit_recno);
    bool can_cook();
    // The recipe id a team's contest unit cooks this round, 0 none.
    int32_t get_contestant_recipe(int32_t unit_recno);
    // Where a contest unit cooks, and the player team's finish cells; false for a unit that
    // is no contest unit of this contest.
    bool get_cooking_pos(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing);
    bool get_cooking_pos2(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing);
    bool get_finish_pos1(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing);
    bool get_finish_pos2(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing);
    // A placed item of that type inside the unit's cooking area, 0 none.
    int32_t find_area_item(int32_t unit_recno, int32_t item_type);

    // Whether no player slot of the description names that staff; how many slots name one.
    bool is_not_named_player(int32_t staff_id);
    int32_t count_named_players();
    // The 0-based competitor of the team (0-based) that cooks in the current round: the
    // first admitted to it, else the first; always the first in the campaign's final.
    int32_t rival_cook(int32_t team_index);

    // The ingredient stocks (`inventory_array` entries) the contest dish is cooked from; the
    // contest keeps no stocks of its own, so the list is empty.
    std::vector<int32_t> get_stock_list() const { return {}; }

    // The saved form: the 310-byte head, then the board, the team and the ingredients.
    // `read` refuses a damaged record (reported with the file's name) and returns false.
    bool write(File* file) const;
    bool read(File* file);

private:
    // The team of the unit last presented when it has gone from the floor (not saved; a
    // loaded contest takes it from the unit).
    int8_t presented_team_kept = -1;
    int32_t presented_team();
    void bring_in_next_team();
    void skip_walk();
    void turn_check();
    void walk_check();
    void place_dishes();
    void step_round_camera();
    void step_reaction();
};
