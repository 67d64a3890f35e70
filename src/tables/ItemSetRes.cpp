/*
 * Reads four fixed-width tables into arrays of classes, types and sets, then answers what a set
 * costs and where it may be used. The load order matters: types look up class codes, sets look up
 * type and class codes, and theme rows look up set codes, through indexes built at the end of the
 * earlier steps. Records refer to one another by 1-based number, with 0 for a code that was not
 * found. Items, firms and room kinds are resolved through their own global tables, so those have
 * to be filled before init runs.
 */
#include "tables/ItemSetRes.h"

#include "item/ItemRes.h"
#include "tables/FirmRes.h"

namespace {
constexpr int32_t CLASS_ROW = 64;
// 161 + 6 * 8 = 209 bytes; the six allowed room columns end the row.
constexpr int32_t TYPE_ROW = 161 + RoomRes::ALLOWED_COUNT * RoomRes::ALLOWED_WIDTH;
constexpr int32_t ITEM_AT = 195, ITEM_WIDTH = 27;
// 195 + 8 * 27 = 411 bytes. An item column is a 20-byte name, three two-byte numbers and a
// direction letter.
constexpr int32_t SET_ROW = ITEM_AT + ItemSet::MAX_ITEMS * ITEM_WIDTH;
constexpr int32_t THEME_ROW = 39;

// Rows of a table into a fresh zero-filled array of `count` records.
template <class Record> Record* alloc_records(const char* table, int32_t width, int32_t& count) {
    // The table is opened here only for its row count. When it is empty or does not open, count is
    // 0 but one zeroed record is still allocated.
    Database* db = open_table_rows(table, width);
    count = db ? db->rec_count() : 0;
    if (db) db->close();
    return static_cast<Record*>(mem_alloc_zero((count > 0 ? size_t(count) : 1) * sizeof(Record)));
}

} // namespace

float ItemSet::get_price() const {
    float sum = 0;
    for (int32_t k = 0; k < item_count; ++k)
        sum += item_res.get_price(items[k].item);
    return sum;
}

bool ItemSet::is_usable(int32_t room_kind, int32_t firm_kind) const {
    // A type code that was not found leaves set_type at 0, and get_type does no range check of its
    // own.
    if (set_type < 1 || set_type > item_set_res.type_count) return false;
    return item_set_res.get_type(set_type)->is_room_allowed(room_kind) && has_theme(firm_kind);
}

void ItemSet::free_lists() {
    mem_del(owned_block);
    free_theme_lists();
}

void ItemSetRes::init() {
    deinit();
    load_classes();
    load_types();
    load_sets();
    load_themes();
    loaded = 1;
}

void ItemSetRes::deinit() {
    mem_del(classes);
    mem_del(types);
    class_count = type_count = 0;
    // The indexes point at codes inside the records, so they are emptied along with them.
    class_index.clear();
    type_index.clear();
    set_index.clear();
    for (int32_t i = 0; i < rec_count; ++i)
        rec_array[i].free_lists();
    TableRes::deinit();
}

void ItemSetRes::load_classes() {
    classes = alloc_records<ItemSetClass>("SETCLASS", CLASS_ROW, class_count);
    each_row("SETCLASS", CLASS_ROW, false, [this](const uint8_t* row, int32_t n) {
        ItemSetClass& rec = classes[n - 1];
        rec.number = int16_t(n);
        read_code(rec.code, row, 0, ItemSetClass::CODE_LEN);
        read_name(rec.name, row, 32, ItemSetClass::NAME_LEN);
    });
    class_index.build(class_count, [this](int32_t n) { return classes[n - 1].code; });
}

void ItemSetRes::load_types() {
    types = alloc_records<ItemSetType>("SETTYPE", TYPE_ROW, type_count);
    each_row("SETTYPE", TYPE_ROW, false, [this](const uint8_t* row, int32_t n) {
        ItemSetType& rec = types[n - 1];
        rec.number = int16_t(n);
        char code[ItemSetClass::CODE_LEN + 1];
        read_code(code, row, 0, ItemSetClass::CODE_LEN);
        rec.set_class = int16_t(find_class(code));
        rec.placement = char(row[160]);
        read_code(rec.code, row, 32, ItemSetType::CODE_LEN);
        read_name(rec.name, row, 64, ItemSetType::NAME_LEN);
        room_res.read_room_kinds(rec.room_kinds, row, 161);
    });
    type_index.build(type_count, [this](int32_t n) { return types[n - 1].code; });
}

void ItemSetRes::load_sets() {
    load_rows("SET", SET_ROW, [this](ItemSet& rec, const uint8_t* row, int32_t n) {
        rec.number = int16_t(n);
        char code[ItemSetType::CODE_LEN + 1];
        read_code(code, row, 32, ItemSetType::CODE_LEN);
        rec.set_type = int16_t(find_type(code));
        // The buffer can be shared because class and type codes have the same length, 32.
        read_code(code, row, 0, ItemSetClass::CODE_LEN);
        rec.set_class = int16_t(find_class(code));
        read_code(rec.code, row, 64, ItemSet::CODE_LEN);
        read_name(rec.name, row, 95, ItemSet::NAME_LEN);
        rec.width = int16_t(read_whole(row, 191, 2));
        rec.height = int16_t(read_whole(row, 193, 2));
        for (int32_t k = 0; k < ItemSet::MAX_ITEMS; ++k) {
            // For k = 2 the column starts at 195 + 54 = 249 and its direction letter is at 275.
            const uint8_t* at = row + ITEM_AT + ITEM_WIDTH * k;
            char name[21];
            read_code(name, at, 0, 20);
            // The first blank name ends the list, so columns after a gap are not read.
            if (!name[0]) break;
            ItemSetItem& item = rec.items[rec.item_count++];
            item.item = int16_t(item_res.find_item(name));
            item.x = int16_t(read_whole(at, 20, 2));
            item.y = int16_t(read_whole(at, 22, 2));
            item.z = int16_t(read_whole(at, 24, 2));
            item.direction = direction_of_letter(at[26]);
        }
    });
    set_index.build(rec_count, [this](int32_t n) { return rec_array[n - 1].code; });
}

void ItemSetRes::load_themes() {
    each_row("SETTHM", THEME_ROW, false, [this](const uint8_t* row, int32_t n) {
        char code[ItemSet::CODE_LEN + 1], firm[FirmInfo::CODE_LEN + 1];
        read_code(code, row, 0, ItemSet::CODE_LEN);
        read_code(firm, row, 31, FirmInfo::CODE_LEN);
        const int32_t set = find_set(code);
        // Without this check an unknown set code would index rec_array[-1].
        if (!set) {
            skip_table_row("SETTHM", n, "set", code);
            return;
        }
        rec_array[set - 1].add_theme(firm_res.find_code(firm));
    });
}

int32_t ItemSetRes::find_class(const char* code) const {
    return class_index.find_first(code);
}

int32_t ItemSetRes::find_type(const char* code) const {
    return type_index.find_first(code);
}

int32_t ItemSetRes::find_set(const char* code) const {
    return set_index.find_first(code);
}
