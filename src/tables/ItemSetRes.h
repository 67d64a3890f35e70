#pragma once
// Furnishing sets (tables SETCLASS, SETTYPE, SET and SETTHM): several items placed together in
// a fixed arrangement, grouped into classes and types, each set with the restaurant kinds
// (themes) it suits and the furniture suppliers that sell it.
#include "tables/NameIndex.h"
#include "tables/RoomRes.h"
#include "tables/ThemeLists.h"
#include "tables/TableRes.h"

#include <cstdint>

struct ItemSetClass {
    static constexpr int CODE_LEN = 32;
    static constexpr int NAME_LEN = 32;

    int16_t number;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

struct ItemSetType {
    static constexpr int CODE_LEN = 32;
    static constexpr int NAME_LEN = 32;

    int16_t number;
    int16_t set_class;
    char placement; // "M" and "W" place specially
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int16_t room_kinds[RoomRes::ALLOWED_COUNT];

    bool is_room_allowed(int32_t room_kind) const { return RoomRes::is_room_allowed(room_kinds, room_kind); }
};

struct ItemSetItem {
    int16_t item; // `item_res` number
    int16_t x, y, z;
    uint8_t direction; // 0 north, 2 east, 4 south, 6 west
};

struct ItemSet : ThemeLists {
    static constexpr int CODE_LEN = 31;
    static constexpr int NAME_LEN = 32;
    static constexpr int MAX_ITEMS = 8;

    int16_t number;
    int16_t set_type;
    int16_t set_class;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int16_t width, height; // cells, facing north
    int16_t item_count;
    ItemSetItem items[MAX_ITEMS];
    void* owned_block;

    int32_t get_width_for_dir(int32_t dir) const { return dir == 0 || dir == 4 ? width : height; }
    int32_t get_height_for_dir(int32_t dir) const { return dir == 0 || dir == 4 ? height : width; }
    // The sum of its items' prices.
    float get_price() const;
    bool is_usable(int32_t room_kind, int32_t firm_kind) const;
    bool has_theme(int32_t firm_kind) const { return has_listed_theme(firm_kind); }
    void free_lists();
};

class ItemSetRes : public TableRes<ItemSet, int32_t> {
public:
    int32_t class_count = 0;
    int32_t type_count = 0;
    ItemSetClass* classes = nullptr;
    ItemSetType* types = nullptr;

    ItemSetRes() = default;
    ~ItemSetRes() { deinit(); }

    void init();
    void deinit();
    // 1-based, forward, case ignored; 0 when none.
    int32_t find_class(const char* code) const;
    int32_t find_type(const char* code) const;
    int32_t find_set(const char* code) const;
    ItemSetType* get_type(int32_t n) const { return types + (n - 1); }
    ItemSet* operator[](int32_t n) const { return get_unchecked(n); }

private:
    NameIndex class_index, type_index, set_index;

    void load_classes();
    void load_types();
    void load_sets();
    void load_themes();
};

extern ItemSetRes item_set_res;
