#pragma once
// The mysterious items, global `mysterious_item_res`, read from table MYSITEM and numbered from
// 1: consumables the player's company collects and uses on its staff to raise morale, skill
// progress and a chef's cuisine skills.
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct MysteriousItem {
    static constexpr int32_t ROW_WIDTH = 449; // the columns a MYSITEM row holds
    static constexpr int32_t TARGET_ANY = 0, TARGET_CHEFS = 1, TARGET_NOT_CHEFS = 2;

    char code[17];
    char name[129];
    char description[201];
    char note[65];
    float price;
    int32_t all_staff;   // 1: acts on every staff member of the restaurant; 0: on one
    int32_t target_kind; // TARGET_*
    float morale_bonus;
    float skill_progress_bonus;
    float cuisine_2_bonus; // the table lists the classes in this order
    float cuisine_3_bonus;
    float cuisine_1_bonus;
    float cuisine_4_bonus;
    float cuisine_5_bonus;
    float cuisine_6_bonus;
    char picture[9]; // the bitmap the staff screen shows it with
    int32_t recno;

    // The bonus to the chef's skill in cuisine class c (1-6).
    float get_cuisine_bonus(int32_t c) const;
};
#pragma pack(pop)
static_assert(sizeof(MysteriousItem) == 469, "a mysterious item record");

class MysItRes {
public:
    std::vector<MysteriousItem> items;
    uint8_t loaded = 0;

    // Reads MYSITEM; a row whose effect names no known kind of staff is skipped with a warning
    // naming the table and the row.
    void init();
    void deinit();
    int32_t item_count() const { return int32_t(items.size()); }
    // The first record whose code matches without regard to case; 0 when none or not loaded.
    int32_t find(const char* code) const;
    // Record n; null when not loaded or outside 1..count.
    const MysteriousItem* get(int32_t n) const {
        return loaded && n >= 1 && n <= item_count() ? &items[size_t(n - 1)] : nullptr;
    }

    // One MYSITEM row's record; false when the row names an unknown effect.
    static bool read_row(const uint8_t* row, MysteriousItem& item);
};

extern MysItRes mysterious_item_res;
