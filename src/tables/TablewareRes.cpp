/*
 * Reads the table setting rows into items and gathers them into groups by cuisine class, turning
 * the names in the rows into record numbers. The class's item list owns the items, while a group
 * holds plain pointers to them, so both lists are filled and emptied together. The recipe and item
 * tables are searched during the load and so have to be filled before it.
 */
#include "tables/TablewareRes.h"

#include "tables/TableRes.h"
#include "food/RecipeRes.h"
#include "item/ItemRes.h"

namespace {
// The last column read starts at 93 and is 20 wide, so a row needs 113 bytes.
constexpr int32_t ROW_WIDTH = 113;

bool is_yes(uint8_t c) {
    return c == 'Y' || c == 'y';
}

} // namespace

TablewareItem* TablewareGroup::get_item(int32_t n) const {
    return n >= 1 && n <= int32_t(items.size()) ? items[size_t(n - 1)] : nullptr;
}

TablewareItem* TablewareGroup::find_item(int32_t item_type) const {
    // As rows are read bottom up, the last entry is the topmost row: of two rows 3 and 7 with the
    // same type, row 3 is returned.
    for (size_t i = items.size(); i-- > 0;)
        if (items[i]->item_type == item_type) return items[i];
    return nullptr;
}

// Rows from the last to the first: groups come in the order their class is first met from
// the bottom, and a group's items in the reverse of their row order.
void TablewareRes::init() {
    deinit();
    Database* db = open_table_rows("TABLWARE", ROW_WIDTH);
    if (!db) return;
    for (int32_t n = db->rec_count(); n >= 1; --n) {
        const uint8_t* row = db->read(n);
        // Holds the widest column, 32 characters, and its terminator.
        char text[33];
        misc.copy_field(text, row + 52, 2);
        const int32_t cuisine_class = recipe_res.find_class(text);
        TablewareGroup* group = find_group(cuisine_class);
        if (!group) {
            groups.push_back(std::make_unique<TablewareGroup>());
            group = groups.back().get();
            group->cuisine_class = int16_t(cuisine_class);
        }
        auto item = std::make_unique<TablewareItem>();
        misc.copy_field(text, row, 32);
        item->item_type = int16_t(item_res.find_item_type(text));
        item->cuisine_class = int16_t(cuisine_class);
        misc.copy_field(text, row + 32, 20);
        // A blank column skips the search and stores 0, which leaves the choice of item open.
        item->item = int16_t(text[0] ? item_res.find_item(text) : 0);
        item->x_offset = int16_t(misc.field_atoi(row + 54, 2));
        item->y_offset = int16_t(misc.field_atoi(row + 56, 2));
        item->direction = direction_of_letter(row[58]);
        item->permanent = is_yes(row[59]);
        item->overlap_allowed = is_yes(row[60]);
        misc.copy_field(text, row + 61, 32);
        item->carried_item_type = int16_t(item_res.find_item_type(text));
        misc.copy_field(text, row + 93, 20);
        item->carried_item = int16_t(text[0] ? item_res.find_item(text) : 0);
        // The pointer is taken before the move, which empties `item`; it stays valid when the list
        // grows because the item itself does not move.
        group->items.push_back(item.get());
        items.push_back(std::move(item));
    }
    db->close();
    loaded = 1;
}

void TablewareRes::deinit() {
    groups.clear();
    items.clear();
    loaded = 0;
}

TablewareGroup* TablewareRes::find_group(int32_t cuisine_class) const {
    for (size_t i = groups.size(); i-- > 0;)
        if (groups[i]->cuisine_class == cuisine_class) return groups[i].get();
    return nullptr;
}

TablewareGroup* TablewareRes::get_group(int32_t n) const {
    return n >= 1 && n <= int32_t(groups.size()) ? groups[size_t(n - 1)].get() : nullptr;
}

TablewareItem* TablewareRes::find_item(int32_t item_type, int32_t cuisine_class) const {
    const TablewareGroup* group = find_group(cuisine_class);
    return group ? group->find_item(item_type) : nullptr;
}
