// The floor's saved record: its fields from `recno` to the views' handles as one block, the
// cells, then its six lists. A damaged record is refused naming the file and leaves the floor
// as it was.
#include "interior/Floor.h"

#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "tables/TextureRes.h"

#include <cstring>
#include <utility>

namespace {
#pragma pack(push, 1)
struct FloorBlock {
    int16_t recno, storey, occupier_recno;
    uint8_t floor_kind;
    uint32_t has_cells; // the grid's pointer: 1 present, 0 none
    int16_t width, height;
    int32_t open_cell_count;
    int16_t min_x, min_y, max_x, max_y;
    int16_t floor_texture, wall_texture;
    int32_t stairs_item;
    int16_t removal_cursor;
    uint8_t pending_removals;
    float matrix[16];
    uint32_t handles[3]; // the views' sectors and texture: never taken from a file
};
#pragma pack(pop)
static_assert(sizeof(FloorBlock) == Floor::BLOCK_SIZE);

// A list kept as a vector goes to the file in the array form the other lists use.
template <class T, class Value>
int write_list(File* file, const std::vector<T>& list, int32_t grow, Value value) {
    DynArray array{int32_t(sizeof(decltype(value(list[0])))), grow, 0};
    for (const T& e : list) {
        const auto v = value(e);
        array.add(&v);
    }
    return array.write_file(file);
}

// A list read from the file takes the floor list's place whole, with the room and cursor the
// file gave it, so that the floor writes it again as it was.
void take_floor_list(DynArray& into, DynArray& read) {
    std::swap(into.capacity, read.capacity);
    std::swap(into.grow_step, read.grow_step);
    std::swap(into.current, read.current);
    std::swap(into.saved_current, read.saved_current);
    std::swap(into.read_count, read.read_count);
    std::swap(into.count, read.count);
    std::swap(into.key_offset, read.key_offset);
    std::swap(into.key_type, read.key_type);
    std::swap(into.data, read.data);
}

const char* check_block(const FloorBlock& b) {
    if (b.has_cells != 1) return "no cell grid";
    if (b.width < 1 || b.height < 1) return "a width or height that is not positive";
    // A restaurant's outdoor floor is storey -1; no other storey is below the ground's.
    if (b.recno < 0 || b.storey < Floor::OUTDOOR_STOREY || b.occupier_recno < 0) return "a negative number";
    if (b.open_cell_count < 0 || b.open_cell_count > int32_t(b.width) * b.height)
        return "an open-cell count beyond the grid";
    return nullptr;
}
} // namespace

int32_t Floor::write(File* file) {
    FloorBlock b{};
    b.recno = recno, b.storey = storey, b.occupier_recno = occupier_recno, b.floor_kind = floor_kind;
    b.has_cells = cells.empty() ? 0 : 1;
    b.width = width, b.height = height, b.open_cell_count = open_cell_count;
    b.min_x = min_x, b.min_y = min_y, b.max_x = max_x, b.max_y = max_y;
    b.floor_texture = floor_texture, b.wall_texture = wall_texture;
    b.stairs_item = stairs_item, b.removal_cursor = removal_cursor, b.pending_removals = pending_removals;
    std::memcpy(b.matrix, &matrix, sizeof b.matrix);
    if (!file->file_write(&b, sizeof b)) return 0;
    if (!cells.empty() && !file->file_write(cells.data(), uint32_t(cells.size() * sizeof(FloorCell))))
        return 0;
    // The rooms' numbers in the room array, which saves their records.
    return write_list(file, rooms, 5, [](int16_t r) { return uint16_t(r); }) &&
           placed_items.write_file(file) &&
           write_list(file, units, 20, [](int16_t u) { return uint16_t(u); }) &&
           placed_item_sets.write_file(file) &&
           write_list(file, items, 20, [](const ItemRef& r) { return int32_t(r.recno); }) &&
           item_sets.write_file(file);
}

int32_t Floor::read(File* file) {
    FloorBlock b;
    const char* why = nullptr;
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b))
        why = "cut short";
    else
        why = check_block(b);
    std::vector<FloorCell> grid;
    if (!why) {
        const int64_t bytes = int64_t(b.width) * b.height * int64_t(sizeof(FloorCell));
        if (!file_holds_record(file, bytes)) {
            why = "cells cut short";
        } else {
            grid.resize(size_t(b.width) * size_t(b.height));
            if (!file->file_read(grid.data(), uint32_t(bytes))) why = "cells cut short";
        }
    }
    DynArray room_list{2, 5, 0}, placed{4, 50, 0}, unit_list{2, 20, 0}, placed_sets{4, 20, 0},
        item_list{4, 20, 0}, sets{4, 20, 0};
    if (!why && !(room_list.read_file(file) && placed.read_file(file) && unit_list.read_file(file) &&
                  placed_sets.read_file(file) && item_list.read_file(file) && sets.read_file(file)))
        why = "a list damaged or cut short";
    if (why) {
        error_report.show("%s: a floor's record is damaged (%s).", file->file_name, why);
        return 0;
    }
    recno = b.recno, storey = b.storey, occupier_recno = b.occupier_recno, floor_kind = b.floor_kind;
    cells = std::move(grid);
    width = b.width, height = b.height, open_cell_count = b.open_cell_count;
    min_x = b.min_x, min_y = b.min_y, max_x = b.max_x, max_y = b.max_y;
    // A texture the present tables lack falls back to the first; 0 (a place's floor, which
    // has none) stays none.
    const auto texture_of = [](int16_t id, int32_t count) -> int16_t { return id == 0 || (id >= 1 && id <= count) ? id : 1; };
    floor_texture = texture_of(b.floor_texture, floor_texture_res.rec_count);
    wall_texture = texture_of(b.wall_texture, wall_texture_res.rec_count);
    stairs_item = b.stairs_item, removal_cursor = b.removal_cursor, pending_removals = b.pending_removals;
    std::memcpy(&matrix, b.matrix, sizeof b.matrix);
    sector = sector_2 = nullptr;
    texture = nullptr;
    // The room array holds the rooms' records; the floor keeps their numbers.
    rooms.clear();
    for (int32_t n = 1; n <= room_list.count; ++n)
        rooms.push_back(int16_t(*static_cast<uint16_t*>(room_list.get(n))));
    take_floor_list(placed_items, placed);
    units.clear();
    for (int32_t n = 1; n <= unit_list.count; ++n)
        units.push_back(*static_cast<int16_t*>(unit_list.get(n)));
    take_floor_list(placed_item_sets, placed_sets);
    // Items are loaded before floors: each reference is filled from its item.
    items.clear();
    for (int32_t n = 1; n <= item_list.count; ++n) {
        ItemRef ref;
        ref.recno = *static_cast<int32_t*>(item_list.get(n));
        if (Item* item = item_array.get(ref.recno)) item->get_ref(ref);
        items.push_back(ref);
    }
    take_floor_list(item_sets, sets);
    return 1;
}
