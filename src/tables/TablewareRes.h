#pragma once
// What is laid at each place of a dining table, per cuisine class (table TABLWARE): plates,
// cutlery and glasses with their place relative to the chair, whether they stay, and what a
// waiter carries for them. Items live in groups, one group per cuisine class.
#include <cstdint>
#include <memory>
#include <vector>

struct TablewareItem {
    int16_t item_type; // `item_res` item type
    int16_t item;      // 0: an item of the type chosen when laying it
    int16_t cuisine_class;
    int16_t x_offset, y_offset; // cells from the chair, before turning with it
    uint8_t direction;          // 0 north, 2 east, 4 south, 6 west; added to the chair's
    uint8_t permanent;          // stays on the table and is laid again when missing
    uint8_t overlap_allowed;    // laid without checking the neighbouring places
    int16_t carried_item_type;
    int16_t carried_item; // 0: one of the type
};

struct TablewareGroup {
    int16_t cuisine_class;
    std::vector<TablewareItem*> items; // in the reverse of their row order

    // Item n, from 1; null outside.
    TablewareItem* get_item(int32_t n) const;
    // The item of that type, searching from the last; null when none.
    TablewareItem* find_item(int32_t item_type) const;
};

class TablewareRes {
public:
    std::vector<std::unique_ptr<TablewareGroup>> groups; // in the order their class is first met
    std::vector<std::unique_ptr<TablewareItem>> items;
    uint8_t loaded = 0;

    void init();
    void deinit();
    // The group of that class, searching from the last; null when none.
    TablewareGroup* find_group(int32_t cuisine_class) const;
    // Group n, from 1; null outside.
    TablewareGroup* get_group(int32_t n) const;
    // The item of that type in the class's group; null when either is missing.
    TablewareItem* find_item(int32_t item_type, int32_t cuisine_class) const;
};

extern TablewareRes tableware_res;
