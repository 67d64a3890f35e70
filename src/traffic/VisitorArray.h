#pragma once
// The city's visitors, global `visitor_array`, numbered from 1. Deleting a visitor empties
// its slot, so the ids of the others never change.
#include "core/IdTable.h"

#include <cstdint>
#include <vector>

class File;
struct Visitor;

class VisitorArray : public IdTable<Visitor> {
public:
    VisitorArray() = default;
    VisitorArray(const VisitorArray&) = delete;
    VisitorArray& operator=(const VisitorArray&) = delete;
    ~VisitorArray();

    // Empties the array for a new game.
    void init() { free_all(); }
    void deinit() { free_all(); }
    // A new visitor of the city, its rolls made; its id.
    int32_t add(int32_t city_id);
    void del(int32_t id);
    void free_all();
    // The saved section: the slots with their records and an empty freed-slot queue. Reading
    // into the empty array joins every party member to its leader's party record; a member
    // without its leader, or whose copy of the party differs, fails the section (the array
    // is emptied again). 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

    static constexpr int32_t HOURS = 24;
    int8_t generate[HOURS] = {}; // GENERATE: the street crowd's and the restaurants' weight by hour
    int8_t genecafe[HOURS] = {}; // GENECAFE: the coffee and dessert places' weight by hour
    int16_t sum_generate = 0, sum_genecafe = 0;
    int32_t last_send_out_minute = -1; // minute of the day of the last sending-out; -1 not yet
    float pop_ratio = 0;               // WALKER POPRATIO, read on first use
    bool pop_ratio_read = false;

    // Reads both hourly tables from the tuning.
    void load_hourly_tables();
    // The tables' sums, kept once known; a sum of 0 is counted again at every use.
    int16_t get_sum_generate();
    int16_t get_sum_genecafe();
    // A party of `size` (0 single, 1 couple, 2..4 friends; -1 a random size) for the city,
    // with expectations of the occupier's restaurant when one is given; the leader's id, 0 for
    // a size above 4.
    int32_t create_group(int32_t city_id, int32_t size, int32_t occupier_id);
    // The street population at the minute of the day: residents go out until each city's
    // walkers match the hour's target, and the surplus is sent home unseen.
    void leave_walker_emitters(int32_t minute_of_day);

    // The month start's step: every visitor loses its target restaurant.
    void clear_targets();
    // One tick: visitor generation for the restaurants, then residents leaving their emitters.
    void process();
    // The restaurants' stream of parties: every GVISINT game minutes each player restaurant
    // gathers its share of the day's demand and sends out at most one party.
    void generate_walkers();
    int32_t last_generate_minute = -1; // minute of the day of the last pass; -1 not yet
    float generate_interval = 0, generate_factor = 0; // GVISINT and GVISMOD, read on first use
    bool generate_tuning_read = false;
    // Whether a full-screen panel holds the world still (no parties are generated then).
    static bool is_world_suspended();

    // What the event scripts ask of a visitor by id (null / nothing / 0 for no visitor).
    const char* get_name(int32_t id) const;
    void set_script(int32_t id, const char* script);
    void set_favorite_recipe(int32_t id, int32_t recipe_id);
    // How much the visitor is ready to spend: its price expectation.
    int32_t get_worth_factor(int32_t id) const;
    // One scripted visitor of the city sent to the occupier's restaurant; its number, 0 when
    // none was made.
    int32_t create_scripted(int32_t city, int32_t origin, int32_t social_class, int32_t age, int32_t sex,
                            const char* name, const char* script, int32_t occupier, int32_t model_kind,
                            int32_t model_a, int32_t model_b, int32_t model_c);

private:
    // A loaded game's visitors live in blocks of BLOCK_VISITORS the array holds, made one
    // after the other as the section is read, not allocated one by one; a visitor added in play
    // is allocated alone. A visitor deleted from a block leaves its place unused until the
    // array is emptied. Emptying keeps the blocks for the next load (a quick load reads into
    // memory the program has already touched); the array's end releases them.
    static constexpr int32_t BLOCK_VISITORS = 4096;
    // Visitors (about 9 KB) ahead of the one made: at 8 the copies still waited for their lines
    // (a load took 3 % longer), and farther gained nothing.
    static constexpr int32_t PREFETCH_AHEAD = 24;
    std::vector<Visitor*> blocks; // raw storage of BLOCK_VISITORS visitors each
    size_t block_at = 0;          // the block being filled
    int32_t block_used = 0;       // visitors made in it
    Visitor* make_in_block();
    bool in_blocks(const Visitor* v) const;
    // Reads a run of the saved section's plain slots (see VisitorSave.cpp).
    int32_t read_plain_run(File* file, int32_t slot, int32_t left);
};

// The hour of a minute of the day, kept inside 0..23.
int32_t hour_of_minute(int32_t minute_of_day);
// How many of a city's people walk the streets in an hour of weight `hour_weight`: the
// population times the pedestrian percentage, the walking share and the weight, over 100
// twice, rounded half away from zero.
int32_t street_target(int32_t population, int32_t pedestrian_pct, float pop_ratio, int32_t hour_weight);

// What one pass of the stream adds to a restaurant's pending visitors: the daily demand times
// the factor, times the hour's weight over its table's sum for the cuisine's division
// (restaurants the street table, coffee and dessert places the cafe table; other divisions
// keep the whole).
float stream_share(int32_t demand, float factor, int32_t division, int8_t g, int16_t sum_generate, int8_t c,
                   int16_t sum_genecafe);

extern VisitorArray visitor_array;
