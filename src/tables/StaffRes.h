#pragma once
// Everyone who can work in a restaurant, global `staff_res`, numbered by staff id from 1: the
// rows of the table STAFF (story characters, named chefs, special staff) first, then the job
// market the game generates for each city and cuisine class where the player runs a
// restaurant, and the player's own chef of a sandbox game. Generated people are never removed
// while a game runs, so staff ids stay valid; withdrawn candidates are only unlisted.
#include <cstddef>
#include <cstdint>
#include <vector>

class File;
class Firm;

#pragma pack(push, 1)
// A recipe a chef brings along and the chef's skill in it.
struct StaffRecipeSkill {
    int16_t recipe_id = 0; // in `recipe_res`, 0 empty
    float skill = 0;       // 0 to 100
};

// One person. Saved games store the record byte for byte, so its layout is fixed.
struct StaffInfo {
    static constexpr int RECIPE_COUNT = 15;
    static constexpr int NAME_SIZE = 32;

    int16_t staff_id = 0;      // its own 1-based position
    int16_t unit_id = 0;       // kind in `unit_res`: 2 chef, 5 captain, 7 server, 9 porter, 11 receptionist
    int16_t hired_unit = 0;    // the unit working with this record, 0 none
    int16_t head_model = 0;    // `model_res` head, 0: drawn with one whole unit model
    int16_t model = 0;         // body model with a head model, else whole unit model
    int16_t first_name_id = 0; // in `unit_name_res`, 0 none
    int16_t last_name_id = 0;
    char full_name[NAME_SIZE] = {};
    uint8_t active = 0; // may be counted and offered
    int8_t age = 0;
    char sex = 0;             // 'M' or 'F'
    int32_t salary = 0;       // -1 for the player's own chef
    int16_t skill = 0;        // 0 to 100
    int16_t special_mark = 0; // 0 ordinary, 1 the player's own chef, else a special person of the table
    int16_t reputation = 0;
    int16_t instinct = 0; // 0 to 100
    StaffRecipeSkill recipes[RECIPE_COUNT] = {};
    float listing_minute = 0;  // minute of the day it was listed; 0 in table rows
    uint8_t listed = 0;        // on the job market
    int16_t city = 0;          // `city_res` record of its market, 0 none
    int16_t cuisine_class = 0; // cuisine class of its market, 0 none

    // All zero, then listed.
    void clear();
    bool is_available() const { return listed && !hired_unit; }
    int32_t get_hired_unit() const { return hired_unit; }
    bool is_recipe_listed(int32_t) const { return true; }

    // A new market person of that kind in place: chefs through `generate_chef` with no
    // specialty, other kinds through `generate_staff`.
    void generate(int32_t kind, int32_t city_id, int32_t cuisine, int32_t id);
    // A chef; specialty 0 makes a market candidate, a cuisine class the player's own chef
    // (whose model and name the caller has set).
    void generate_chef(int32_t specialty);
    void generate_chef_with_class(int32_t cuisine) { generate_chef(cuisine); }
    void generate_staff(int32_t kind);
    // A chef's skill in one cuisine class and type, 0 to 100.
    float get_category_skill(int32_t cuisine, int32_t cuisine_type) const;

private:
    void draw_name(char sex_letter);
    void draw_staff_look(int32_t kind);
    void set_listing_minute();
};
#pragma pack(pop)
static_assert(sizeof(StaffInfo) == 160);
static_assert(offsetof(StaffInfo, head_model) == 6 && offsetof(StaffInfo, model) == 8 &&
              offsetof(StaffInfo, first_name_id) == 10 && offsetof(StaffInfo, last_name_id) == 12 &&
              offsetof(StaffInfo, full_name) == 14 && offsetof(StaffInfo, active) == 46 &&
              offsetof(StaffInfo, sex) == 48 && offsetof(StaffInfo, salary) == 49 &&
              offsetof(StaffInfo, skill) == 53 && offsetof(StaffInfo, special_mark) == 55 &&
              offsetof(StaffInfo, instinct) == 59 && offsetof(StaffInfo, recipes) == 61 &&
              offsetof(StaffInfo, listing_minute) == 151 && offsetof(StaffInfo, listed) == 155 &&
              offsetof(StaffInfo, city) == 156 && offsetof(StaffInfo, cuisine_class) == 158);

struct StaffNamePair {
    int16_t first_name_id, last_name_id;
};

class StaffRes {
public:
    static constexpr int KIND_COUNT = 5;
    // The market's kinds in the order they are handled: chef, captain, server, porter, receptionist.
    static constexpr int16_t MARKET_KINDS[KIND_COUNT] = {2, 5, 7, 9, 11};
    static constexpr int32_t CHEF = 2;
    static constexpr int32_t RETRY_LIMIT = 100;

    int32_t row_count = 0;                     // records 1 to this are the table's rows
    std::vector<StaffInfo> records;            // record n at n - 1; the record count is its size
    std::vector<StaffNamePair> reserved_names; // chef rows drawn with a whole model, in row order
    uint8_t loaded = 0;

    void init();
    void deinit();
    void load();
    // At the end of a game: the generated records go and no row stays hired.
    void reset();

    int32_t get_count() const { return int32_t(records.size()); }
    // Record n, null outside 1..count.
    StaffInfo* get_staff(int32_t staff_id) {
        return staff_id >= 1 && staff_id <= get_count() ? &records[size_t(staff_id - 1)] : nullptr;
    }
    const StaffInfo* get_staff(int32_t staff_id) const {
        return staff_id >= 1 && staff_id <= get_count() ? &records[size_t(staff_id - 1)] : nullptr;
    }
    // Staff id of the first record with both name ids, 0 when none.
    int32_t find_by_name_ids(int32_t first_name_id, int32_t last_name_id) const;
    // Staff id of the first record of that unit kind, 0 when none.
    int32_t find_unit_id(int32_t unit_id) const;
    // The record of `find_unit_id`; none stops the program.
    StaffInfo* get_staff_info_from_unit_id(int32_t unit_id);
    // False when the pair belongs to a table chef.
    bool is_name_free(int32_t first_name_id, int32_t last_name_id) const;

    // ---- the job market
    // Balances and renews the market; nothing while `market_held`.
    void refresh_market();
    // Set while a loaded game enters its view: its market is the one it saved, not one the
    // player comes back to.
    bool market_held = false;
    void balance_market();
    void adjust_market(int32_t kind, int32_t city, int32_t cuisine, int32_t n, bool add);
    void renew_candidates();
    int32_t add_candidate(int32_t kind, int32_t city, int32_t cuisine);
    int32_t add_player_chef(int32_t model, int32_t cuisine, const char* name);
    void dress_candidates(const Firm* firm);
    // Every generated record is listed again from that minute (a new scenario's start).
    void set_generated_listing_minute(float minute);

    // ---- saved form: row count, record count, then per record a row flag and the row's
    // hired unit, or the whole generated record. A damaged state is refused with a message
    // naming the file, before anything changes.
    bool write(File* file) const;
    bool read(File* file);

    // A data fault of the generation, reported once per load.
    void report_data_fault(const char* text);
    uint8_t combo_fault_reported = 0;
};

extern StaffRes staff_res;
