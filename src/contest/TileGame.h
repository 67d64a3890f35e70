#pragma once
// The tile game's rules, global `tile_game`: a match-three puzzle of ingredient pictures on a
// board of up to 10 x 10 cells, run as a state machine that the tick steps once. Row 0 is the
// bottom row; tiles fall towards it and enter at the top of each column. The screen
// (`tile_game_panel`) lays the board out, feeds the player's swaps and tools in and shows the
// state; the result window shows the outcome.
#include "contest/TileCell.h"

#include <cstdint>
#include <string>
#include <vector>

// The "TILEGAME" tuning values, read whenever a level is loaded by name.
struct TileTuning {
    int32_t op_perc = 0, perc1 = 0, perc2 = 0, perc3 = 0;
    int32_t swap_sp = 0, drop_sp = 0, sp_perc = 0, sp_time = 0, min_combo = 0;
    int32_t match3 = 0, match4_b = 0, basic_b = 0, opt_b = 0, full_time = 0;
};

class TileGame {
public:
    static constexpr int32_t MAX_SIDE = 10;
    static constexpr int32_t TOOLS = 5;
    static constexpr int32_t LINE_LIMIT = 1235;
    static constexpr int32_t CODE_LIMIT = 15;
    static constexpr int32_t QUIET_PASSES = 4;
    enum State : int32_t {
        IDLE = 0, LOADED, STARTING, READY, CHECK_SWAP, CLEARING, DROPPING, SCANNING, CHECK_GOALS, WON,
        TIME_UP, SWAPPING, SWAPPING_BACK, FALLING, CHECK_MOVES, RESHUFFLING
    };
    enum Tool : int32_t { SPOON = 0, SCOPE, KNIFE, CLOCK, SET, NO_TOOL = 6 };
    enum DropResult : int32_t { QUIET = 0, ACTIVITY, FALLERS };

    int32_t rows = -1, columns = -1, type_count = 0, level_number = 1;
    TileCell cells[MAX_SIDE][MAX_SIDE]; // [row][column]
    std::vector<int32_t> goals;         // by type - 1
    int32_t goal_type_count = 0;
    std::vector<int32_t> tile_types, optional_types;

    // Clock, state and turn.
    uint8_t time_limited = 0;
    int32_t time_limit = 0, time_left = 0, pending_bonus = 0;
    uint8_t level_valid = 0;
    int32_t state = IDLE;
    int32_t swap_row1 = -1, swap_column1 = -1, swap_row2 = -1, swap_column2 = -1, swap_direction = 2;
    uint32_t start_time = 0;
    uint8_t started = 0, time_up = 0, goals_met = 0;

    std::vector<int32_t> collected; // by type - 1
    std::vector<TileMatch> matches;
    int32_t tool_charge[TOOLS] = {};
    float tool_weight[TOOLS] = {};
    int32_t quiet_passes = 0;
    uint8_t paused = 0;
    uint32_t elapsed_at_pause = 0;
    std::vector<int32_t> collected_optional, spawned_optional;
    std::vector<TileMatch::Pos> column_bottoms;
    int32_t combo = 0;
    int32_t hint_row[2] = {-1, -1}, hint_column[2] = {-1, -1};
    int32_t score = 0, shown_score = 0, tiles_cleared = 0, goal_tiles_cleared = 0;
    uint8_t has_frozen = 0;
    int32_t frozen_column = -1, frozen_row = -1;
    uint8_t tutorial = 0;
    int32_t bound_x1 = 0, bound_y1 = 0, bound_x2 = 0, bound_y2 = 0;
    int32_t wiggle_frame = 5;

    TileTuning tuning;
    // The member or file the level came from, named by its error reports.
    std::string level_source;
    // A [TILETYPE] or [OPTIONAL] code that names no ingredient: the level cannot be played.
    std::string unknown_code;
    // A map row whose length differs from the first.
    uint8_t map_ragged = 0;

    TileGame() = default;
    ~TileGame() { free(); }
    TileGame(const TileGame&) = delete;
    TileGame& operator=(const TileGame&) = delete;

    // ---- board and cascade
    TileCell* get_cell(int32_t row, int32_t column);
    const TileCell* get_cell(int32_t row, int32_t column) const;
    bool is_valid_type(int32_t t) const { return t >= 1 && t <= type_count; }
    // The name of a type's picture among the ingredient previews with a suffix ("0" still, or a
    // wiggle frame): the code's first five letters fit the set's eight-letter names.
    static void picture_name(int32_t type, const char* suffix, char* out, size_t size);
    void fill_board();
    void reshuffle();
    int32_t scan_row(int32_t row, int32_t first, int32_t last, bool store);
    int32_t scan_column(int32_t column, int32_t top, int32_t bottom, bool store);
    void scan_board();
    void clear_matches();
    int32_t drop_pass();
    void animate_fall();
    bool find_move();
    void find_column_ends();
    int32_t get_goal(int32_t type) const;
    int32_t get_collected(int32_t type) const;
    TileCell* get_hint_cell(int32_t which);
    int32_t get_optional_collected(int32_t k) const;
    TileCell* find_optional_tile();
    bool can_fall(int32_t row, int32_t column) const;

    // ---- turn flow, tools, clock and result
    void process();
    bool can_swap(int32_t row1, int32_t column1, int32_t row2, int32_t column2) const;
    bool start_swap(int32_t row1, int32_t column1, int32_t row2, int32_t column2);
    void check_swap();
    bool use_tool(int32_t tool, int32_t row, int32_t column);
    void charge_tool(int32_t type, int32_t cell_count);
    int32_t get_tool_charge(int32_t tool) const { return tool >= 0 && tool < TOOLS ? tool_charge[tool] : 0; }
    void fill_tool(int32_t tool);
    void get_time_text(char* text, size_t size);
    int32_t compute_time_left();
    void pause();
    void resume();
    int32_t extend_time(int32_t n);
    bool check_goals();
    void win();
    void clear_swap() {
        swap_row1 = swap_column1 = swap_row2 = swap_column2 = -1;
        swap_direction = 2;
    }

    // ---- levels
    void load_level(const char* name);
    void load_level_file(const char* path);
    void load_default_map();
    void parse_level(const char* text, int32_t length);
    bool validate_level();
    void load_tuning();
    bool set_ingredient_name(int32_t n, const char* text);

    // ---- life
    // Empties everything; `fresh` takes new per-type arrays, else they are only freed.
    void reset(bool fresh = true);
    void free() { reset(false); }
    void clear() { reset(true); }
    // Released with the game's resources: the board is empty afterwards.
    void deinit() { free(); }

private:
    int32_t random_tile_type();
    int32_t pick_optional_type();
    int32_t fill_type_for(int32_t row, int32_t column);
    int32_t scan_line(bool along_row, int32_t fixed, int32_t first, int32_t last, bool store);
    void collect_optionals();
    void start_fall(TileCell& upper, TileCell& lower);
    void finish_fall(int32_t row, int32_t column);
    void swap_animation(bool back);
    void clear_by_tool(TileCell* c);
    void cell_effect(const char* particle, const TileCell& c, int32_t duration);
    void result_lost();
    void reset_cells_and_lists(bool fresh);
};

extern TileGame tile_game;
