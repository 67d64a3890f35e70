#pragma once
// The firm kinds (table FIRM), numbered from 0 with -1 for none: their defaults for doors,
// windows and textures, their cuisine classes, a price factor, a city, and the row of table
// FIRMUACT that the customers' meal task reads. Loaded in two phases: the codes early, for the
// tables that name firm kinds, and the details late, after the tables they name.
#include "tables/NameIndex.h"
#include "tables/ShortList.h"
#include "tables/TableRes.h"

#include <cstdint>

// One row of FIRMUACT: its firm kind, five values, then three triples.
struct FirmAction {
    static constexpr int VALUE_COUNT = 14;
    int16_t firm_kind;
    int16_t values[VALUE_COUNT];
};

struct FirmInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 32;

    int16_t index; // from 0
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int16_t lobby_door_item; // `item_res` numbers, 0 none
    int16_t window_item;
    int16_t floor_wall_texture; // `wall_texture_res` and `floor_texture_res` numbers, 0 none
    int16_t floor_texture;
    int16_t room_wall_texture_1;
    int16_t room_floor_texture_1;
    int16_t room_wall_texture_23;
    int16_t room_floor_texture_23;
    int16_t room_floor_texture_4;
    float price_factor;
    int16_t city;        // `city_res` number, 0 none
    ShortList classes;   // cuisine classes
    FirmAction* actions; // null when FIRMUACT has no row for the kind

    // The i-th cuisine class, from 1 (unchecked).
    int32_t get_class(int32_t i) const { return classes.items[i - 1]; }
    // The position of a cuisine class, searching from the last; 0 when absent.
    int32_t find_item(int32_t cuisine_class) const { return classes.find_last(cuisine_class); }
};

class FirmRes : public TableRes<FirmInfo, int32_t> {
public:
    static constexpr int32_t KIND_COUNT = 16;
    static constexpr int32_t CAMPAIGN1_KIND_COUNT = 5;

    int16_t info_loaded = 0; // the second phase's flag; `loaded` is the first's

    FirmRes() = default;
    ~FirmRes() { deinit(); }

    // First phase: the codes and names.
    void init_code();
    // Second phase: the details and the FIRMUACT rows.
    void init_info();
    void deinit();

    // Firm kind n, from 0 (unchecked).
    FirmInfo* get_firm_info(int32_t n) const { return get_from_0(n); }
    // The firm kind of a code, case ignored, from 0; -1 when none.
    int32_t find_code(const char* code) const;
    // The firm kinds offered for new restaurants: fewer in the first campaign.
    int32_t get_kind_count() const;
    bool is_kind_offered(int32_t n) const { return n < get_kind_count(); }
    // "HIGH" 0, "MEDIUM" 1, "LOW" 2, case ignored; any other word 1.
    static int32_t parse_level(const char* word);

private:
    NameIndex code_index;

    void load_codes();
    void load_info();
    void load_actions();
};

extern FirmRes firm_res;
