#pragma once
// The game object, global `cur_game`: loads the game's resources in their fixed order, runs
// the frame loop, resets and ends the live game, and keeps the per-game values that a saved
// game stores as one raw record (`GameRecord`). What an address would be in that record is
// held beside it, in ordinary members; its slots only say whether something is there.
#include "game/EndCond.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Actor;
class Plane;
class DialogTextRes;
class File;
class ScriptStatementCompile;
class View2D;
class View3D;

#pragma pack(push, 1)
// One challenge of the tile mini-game that a script has set up.
struct TileGameSlot {
    static constexpr int NAME_SIZE = 261;
    char level[NAME_SIZE];
    uint8_t set_up;
    uint8_t started;
    uint8_t finished;
    int32_t result;
    int32_t retries;
    uint8_t mode;
    char next_level[NAME_SIZE]; // played after the tutorial level
    uint8_t next_mode;
};

// The game's saved form. The four slot fields hold no address: a list slot holds 1 when its
// list exists, the script slots hold 0.
struct GameRecord {
    static constexpr int SCRIPT_NAME_SIZE = 261;
    static constexpr int GOAL_HISTORY_MONTHS = 120;
    static constexpr int TILE_GAME_SLOTS = 3;

    uint8_t initialised;
    uint8_t resources_loaded;
    uint8_t bitmaps_loaded;
    uint8_t in_game;     // live game data exist and `deinit_game` must free them
    uint8_t game_result; // 0 running, 255 lost
    int16_t game_event_id;
    uint32_t end_cond_slot_0;
    uint8_t end_cond_count_0;
    uint32_t end_cond_slot_1;
    uint8_t end_cond_count_1;
    int32_t game_months;
    int32_t deadline_day;
    int32_t start_day;
    int16_t difficulty;
    int16_t scenario_id;
    int16_t tutorial_id;
    int16_t campaign_id;
    float goal_history[GOAL_HISTORY_MONTHS]; // oldest first
    char script_name[SCRIPT_NAME_SIZE];
    uint32_t script_slot;
    uint32_t script_texts_slot;
    uint8_t script_reset;
    float bonus_score;
    uint8_t busy; // between `begin_wait` and `end_wait`
    uint8_t wait_saved_hidden;
    int16_t wait_saved_shape;
    TileGameSlot tile_games[TILE_GAME_SLOTS];
};
#pragma pack(pop)

static_assert(sizeof(TileGameSlot) == 535, "tile game slot layout");
static_assert(offsetof(TileGameSlot, set_up) == 261 && offsetof(TileGameSlot, result) == 264 &&
                  offsetof(TileGameSlot, mode) == 272 && offsetof(TileGameSlot, next_level) == 273 &&
                  offsetof(TileGameSlot, next_mode) == 534,
              "tile game slot layout");
static_assert(sizeof(GameRecord) == 2400, "game record layout");
static_assert(offsetof(GameRecord, in_game) == 3 && offsetof(GameRecord, game_result) == 4 &&
                  offsetof(GameRecord, game_event_id) == 5 && offsetof(GameRecord, end_cond_slot_0) == 7 &&
                  offsetof(GameRecord, end_cond_count_0) == 11 &&
                  offsetof(GameRecord, end_cond_slot_1) == 12 &&
                  offsetof(GameRecord, end_cond_count_1) == 16 && offsetof(GameRecord, game_months) == 17 &&
                  offsetof(GameRecord, deadline_day) == 21 && offsetof(GameRecord, start_day) == 25 &&
                  offsetof(GameRecord, difficulty) == 29 && offsetof(GameRecord, scenario_id) == 31 &&
                  offsetof(GameRecord, tutorial_id) == 33 && offsetof(GameRecord, campaign_id) == 35 &&
                  offsetof(GameRecord, goal_history) == 37 && offsetof(GameRecord, script_name) == 517 &&
                  offsetof(GameRecord, script_slot) == 778 &&
                  offsetof(GameRecord, script_texts_slot) == 782 &&
                  offsetof(GameRecord, script_reset) == 786 && offsetof(GameRecord, bonus_score) == 787 &&
                  offsetof(GameRecord, busy) == 791 && offsetof(GameRecord, wait_saved_hidden) == 792 &&
                  offsetof(GameRecord, wait_saved_shape) == 793 && offsetof(GameRecord, tile_games) == 795,
              "game record layout");

class Game : public GameRecord {
public:
    static constexpr int LOAD_STEP_COUNT = 129;
    static constexpr int INTERFACE_BITMAP_COUNT = 66;
    // The loading-screen steps of the other fixed sequences: one per reset of the live data,
    // one per release of the live data, one per release of the resources.
    static constexpr int INIT_GAME_DATA_STEP_COUNT = 38;
    static constexpr int DEINIT_GAME_STEP_COUNT = 38;
    static constexpr int RELEASE_STEP_COUNT = 139;
    // The default game's own two: the text while its cities are made, and the empty one after.
    static constexpr int NEW_GAME_STEP_COUNT = 2;
    static constexpr int OWNER_GAME = 4; // owner kind of a script run by the game
    // The dialogue texts of every script.
    static constexpr const char* DIALOG_TEXT_FILE = "SCRIPT\\EXTRACTED\\extracted_script.res";

    // The goal lists (0 the goals, 1 the secondary goals), the compiled game script and its
    // dialogue texts.
    std::vector<EndCond> end_conds[2];
    ScriptStatementCompile* script_root = nullptr;
    DialogTextRes* script_texts = nullptr;
    // Actors whose animations stay in use while they live; not saved.
    std::vector<Actor*> locked_actors;
    struct LockedAnim {
        int32_t set, index;
    };
    std::vector<LockedAnim> locked_anims;
    // The last load step that finished, so that a load stopped part-way releases only what
    // it loaded.
    int32_t loaded_step = 0;
    // The screen size the interface objects were last made for (0 before the resources load).
    int32_t interface_width = 0, interface_height = 0;
    // How often the interface was made again since the start: a size change costs one rebuild,
    // however many layers (display mode, options page) ask for it.
    int32_t interface_rebuilds = 0;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The whole run: load, the default game, the frame loop, release.
    void run();
    // The game live behind the title menu at start.
    void new_game();

    void init();
    void deinit();
    // Each of these runs at most once between its counterpart's runs (the phase flags).
    void load_resources();
    void load_interface_bitmaps();
    void unload_resources();
    void unload_interface_bitmaps();
    // Every interface object whose layout follows the screen size is released and made again
    // for the current display mode, in the loading order; an options dialog left open is laid
    // out again. Nothing before the resources are loaded.
    void rebuild_interface();
    // The rebuild, when the display mode's size is not the one the interface was made for.
    void rebuild_interface_if_resized();
    void init_game_data();
    void deinit_game();
    // The tuning resource and the constants copied out of it; freeing the resource keeps
    // the constants.
    void load_tuning();
    void free_tuning();
    // One frame of the loading screen while the frame loop does not run.
    void present_loading_frame(View2D* view_2d, View3D* view_3d);

    // Around a long step: the wait cursor shows and the hot keys that load or save rest.
    void begin_wait();
    void end_wait();

    // The difficulty reduction factor of the goals' targets, read with the tuning.
    static inline float difficulty_reduction = 1.0f;

    // Appends a goal of that `end_cond_res` record to list 0 or 1, its target and integer
    // scaled by the game's difficulty.
    void add_end_cond(int32_t cond_id, int32_t list, float target, int32_t int_param, float points,
                      int16_t restaurant);
    void free_end_conds();
    // The saved section: the 2400-byte record, then each list that exists as count x 15
    // bytes. Reading keeps the running program's first four bytes and its wait state, clears
    // the script slots and refuses a list count outside 0..MAX_END_CONDS. 1 or 0.
    static constexpr int32_t MAX_END_CONDS = 127; // the record's count is a signed byte
    int32_t write_save(File* file);
    int32_t read_save(File* file);
    // Removes the first goal of that `end_cond_res` record from the list (0 or 1).
    void del_end_cond(int32_t cond_id, int32_t list);
    // Moves the first goal of that record to the end of its list, the others keeping
    // their order.
    void move_end_cond(int32_t cond_id, int32_t list);
    // How a goal kind's target scales with the difficulty: 0 not at all, 1 by the
    // reduction factor, 2 against it (complaints).
    static int32_t get_end_cond_scaling(int32_t kind);
    // Keeps the month's goal score and judges the end of the game.
    void record_goal_history();
    // A goal value: 0 the goal score (the sum of 1 to 5), 1 the restaurants' mean rating,
    // 2 the star chefs, 3 last month's revenue, 4 last month's profit, 5 the goal points;
    // period 0 this month, 1 last month. Scaled, kinds 1 to 4 take their REPOGOAL factor.
    float get_goal_value(int32_t goal_kind, bool scaled, int32_t period);
    // Judges the goals of list 0 and the deadline; forcing 1 wins, -1 loses.
    void check_end(int32_t forcing);
    // The REPOGOAL operators ("X", "x" or "*" multiply, "/" divides) and factors of goal
    // kinds 1 to 4, read with the tuning.
    static inline char goal_scale_ops[4] = {};
    static inline float goal_scale_factors[4] = {};
    static void load_goal_tuning();

    // Starting games: the groups of a game, the title menu's city, the recipes known from
    // the start, the cities' visitors, and the current scenario of the current campaign
    // (callers set the campaign, scenario and difficulty first).
    void create_groups();
    void create_menu_cities();
    void add_start_recipes();
    // The visitors of every city's walker emitters; answers how many were made.
    int32_t create_emitter_visitors();
    void start_scenario();
    void start_hook1() {}
    void start_hook2() {}
    // One more campaign completed; the new count.
    int32_t add_campaign_completion();

    // Stars 0 to 5 in half steps of a value 0 to 100; `half` tells a half star.
    static float get_star_rating(float value, bool& half);
    // What the campaigns have opened of the interface.
    bool is_not_campaign1() const;
    bool is_past_campaign2_scenario4() const;
    bool is_campaign2_after_scenario2() const;
    bool is_past_campaign2_scenario5() const;

    // The game's event script: a new name takes effect at the next tick.
    void set_script_file(const char* name);
    void compile_script();
    void free_script();
    void process_script();

    void lock_actor_anims(int32_t kind, Actor* actor);
    void touch_locked_anims();
    void unlock_actor_anims(int32_t kind, Actor* actor);
    // The same for an animation held by name (its set and index in the animation table) while
    // no actor plays it yet, as a screen keeps its stage poses.
    void lock_actor_anims(int32_t kind, int32_t anim_set, int32_t anim_index);
    void unlock_actor_anims(int32_t kind, int32_t anim_set, int32_t anim_index);
    bool is_anim_locked(int32_t anim_set, int32_t anim_index) const;

    // Tile-game challenges; slots 0 to 2, any other number does nothing.
    void set_tile_game(int32_t slot, const char* level, uint8_t mode, uint8_t tutorial_first);
    int32_t start_tile_game(int32_t slot);
    bool is_tile_game_done(int32_t slot) const;
    void set_tile_game_result(int32_t slot, int32_t value);
    void retry_tile_game(int32_t slot, uint8_t count_retry);
    void clear_tile_games();

    bool get_dev_option(const char* section, const char* key) const;

    // The developer test scene of view mode 2, and the release of every scene's actors.
    void build_test_scene();
    void free_scene_actors();
    Plane* test_plane = nullptr; // the test scene's model, owned by the scene

private:
    TileGameSlot* tile_game(int32_t slot);
    // Runs `change` on the first goal of that record in the list, or reports its absence.
    template <class Change>
    void change_end_cond(int32_t cond_id, int32_t list, const char* operation, Change change);
    // A step of the loading screen and a frame of it.
    void progress(const char* text);
};

extern Game cur_game;
