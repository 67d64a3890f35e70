#pragma once
// The furniture kinds, global `furni_res` (table FURNITYP): the seventeen kinds of things a
// player can buy for a restaurant's interior, and for each kind where its entries live (item
// sets, items, wall and floor textures, rooms) and which of them the catalogue shows.
#include "tables/TableRes.h"

#include <cstdint>

class Group;
class Item;

struct FurniKind {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 32;

    int16_t recno;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

class FurniRes : public TableRes<FurniKind, int16_t> {
public:
    static constexpr int32_t KIND_COUNT = 17;
    enum : int32_t { SETS_1 = 1, SETS_2 = 2, WALL_TEXTURES = 6, FLOOR_TEXTURES = 7, ROOMS = 8 };

    FurniRes() = default;
    ~FurniRes() { deinit(); }

    void init();
    void deinit() { TableRes::deinit(); }
    // Kind n (1-based, unchecked).
    FurniKind* get(int32_t kind) const { return rec_array + (kind - 1); }
    // The kind of exactly that code (case counts); 0 when none.
    int32_t find_kind(const char* code) const { return find_first(code, &FurniKind::code); }
    // The number of that name in the kind's own table; rooms and unknown kinds 0.
    int32_t find_entry(int32_t kind, const char* name) const;
    void add_supplier_to_entry(int32_t kind, int32_t entry, int32_t supplier) const;
    int32_t get_entry_count(int32_t kind) const;
    bool is_entry_of_kind(int32_t kind, int32_t entry) const;
    // Only kinds 14 and 17 are filtered by the restaurant's cuisine class.
    bool is_entry_for_cuisine(int32_t kind, int32_t entry, int32_t cuisine) const;
    bool is_entry_usable(int32_t kind, int32_t entry, int32_t room_kind, int32_t firm_kind, int32_t storey,
                         int32_t storey_count, bool unrestricted) const;
    // Whether the company can buy it from a furniture supplier it knows; an entry no supplier
    // is named for is sold by all.
    bool is_entry_supplied(int32_t kind, int32_t entry, const Group* group) const;
    void get_entry_texts(int32_t kind, int32_t entry, const char*& name, const char*& description) const;
    // A bigger stage hosts the groups of the smaller stages too: 118 takes 118-120, 119 takes
    // 119 and 120, and any other stage only its own type.
    static bool stage_hosts(int32_t stage_type, int32_t wanted_type);
    bool is_stage_for_perform_group(const Item& stage, int32_t perform_group_type) const;

private:
    static bool is_item_kind(int32_t kind) { return (kind >= 3 && kind <= 5) || (kind >= 9 && kind <= 17); }
};

extern FurniRes furni_res;
