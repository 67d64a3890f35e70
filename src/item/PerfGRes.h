#pragma once
// The performance groups that exist, global `perform_group_res`: their kinds (PERFGTYP), their
// types (PERFG) with pay, appeal, the stage they need, home city and music, the people who
// appear on the stage (PERFGUNI) and the props set on it (PERFGITM). Numbered from 1.
#include <cstdint>
#include <vector>

struct PerformGroupKind {
    int16_t recno = 0;
    char code[9] = {};
    char name[33] = {};
};

// A person of a group: drawn from `unique_model` when set, else `head` on `body`.
struct PerformGroupUnit {
    char type_code[9] = {}; // the type whose lists it joins
    int16_t recno = 0;
    int16_t unique_model = 0;
    int16_t head = 0;
    int16_t body = 0;
    int16_t x = 0, y = 0, z = 0; // from the stage item
    uint8_t direction = 0;       // 8-way: N 0, E 2, S 4, W 6
    int16_t anim_group = 0;
};

// A prop a group sets on its stage, while it plays, while it does not, or both.
struct PerformGroupItem {
    char type_code[9] = {};
    int16_t recno = 0;
    int16_t item = 0;
    int16_t x = 0, y = 0, z = 0;
    uint8_t direction = 0;
    uint8_t outside_show = 0;
    uint8_t during_show = 0;
};

struct PerformGroupType {
    int16_t kind = 0;
    int16_t recno = 0;
    char code[9] = {};
    char name[33] = {};
    float pay_rate = 0; // a playing hour adds 30 times this to the group's pay
    float appeal = 0;
    int16_t stage_item_type = 0;
    int16_t city = 0;
    int16_t music = 0; // a sound-table record, 0 none
    std::vector<const PerformGroupUnit*> unit_list;
    std::vector<const PerformGroupItem*> item_list;

    // Entry i of the lists, null outside 1..count.
    const PerformGroupUnit* get_unit(int32_t i) const {
        return i >= 1 && i <= int32_t(unit_list.size()) ? unit_list[size_t(i - 1)] : nullptr;
    }
    const PerformGroupItem* get_item(int32_t i) const {
        return i >= 1 && i <= int32_t(item_list.size()) ? item_list[size_t(i - 1)] : nullptr;
    }
};

class PerfGRes {
public:
    static constexpr int32_t KIND_ROW = 40, TYPE_ROW = 125, UNIT_ROW = 95, ITEM_ROW = 37;

    std::vector<PerformGroupKind> kinds;
    std::vector<PerformGroupType> types;
    std::vector<PerformGroupUnit> units;
    std::vector<PerformGroupItem> items;
    uint8_t loaded = 0;

    // Reads the four tables of the open data set, in that order.
    void init();
    void deinit();

    int32_t size() const { return int32_t(types.size()); }
    // Type n, null outside the table.
    const PerformGroupType* get(int32_t n) const { return n >= 1 && n <= size() ? &types[size_t(n - 1)] : nullptr; }
    PerformGroupType* get(int32_t n) { return n >= 1 && n <= size() ? &types[size_t(n - 1)] : nullptr; }
    const PerformGroupKind* get_kind(int32_t n) const {
        return n >= 1 && n <= int32_t(kinds.size()) ? &kinds[size_t(n - 1)] : nullptr;
    }
    const PerformGroupUnit* get_unit(int32_t n) const {
        return n >= 1 && n <= int32_t(units.size()) ? &units[size_t(n - 1)] : nullptr;
    }
    const PerformGroupItem* get_item(int32_t n) const {
        return n >= 1 && n <= int32_t(items.size()) ? &items[size_t(n - 1)] : nullptr;
    }
    // The first type of that code, 0 when none. Codes compare exactly; the script commands
    // that take a player's spelling pass `exact` false.
    int16_t find(const char* code, bool exact = true) const;
    int16_t find_kind(const char* code) const;
    // Hangs every person and prop row on the types of its code; the tables' own load calls it,
    // and so may a caller that fills the tables by hand.
    void link_lists();
};

extern PerfGRes perform_group_res;
