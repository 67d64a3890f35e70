// The floor's cell grid: building it from a storey image, the writes every floor operation
// goes through, wall completion, room and item marking, the open-rectangle test, the storey's
// matrix and the release of a floor.
#include "interior/Floor.h"
#include "interior/Room.h"
#include "interior/FloorArray.h"

#include "city/Building.h"
#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "interior/OccupierArray.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "platform/math/MathLib.h"
#include "render/TextureManager.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/TextureRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "interior/Place.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstring>

namespace {
// One byte a cell.
uint8_t flc_cell(uint8_t code, int32_t& open_count) {
    switch (code) {
    case 0:
        return OPEN;
    case 1:
        return WALL_CAN_SHARE;
    case 2:
        --open_count;
        return AIR;
    case 3:
        return LOBBY_DOOR;
    case 4:
        return WALL_NOT_SHARE;
    case 5:
        return WINDOW_RECT;
    case 6:
        return WINDOW_ARCH;
    case 7:
        return STAIR;
    default:
        return AIR;
    }
}

// Three bytes a cell, read as 0xRRGGBB from bitmap pixels stored blue, green, red.
uint8_t bmp_cell(const uint8_t* p, int32_t& open_count) {
    switch (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) {
    case 0x000000:
        return OPEN;
    case 0xECEC5C:
        return WALL_CAN_SHARE;
    case 0x00FFFF:
        return WALL_NOT_SHARE;
    case 0x0000FF:
        return WINDOW_RECT;
    case 0x00D100:
        return WINDOW_ARCH;
    case 0xFF0000:
        return LOBBY_DOOR;
    case 0xFFFFFF:
        return STAIR;
    case 0xFF00FF:
        --open_count;
        return AIR;
    default:
        return AIR;
    }
}

// Doors and windows stay in an outer wall; everything else that touches the outside is wall.
bool keeps_beside_air(uint8_t type) {
    return type == AIR || type == DOOR || type == LOBBY_DOOR || type == DOOR_FRAME || type == UNIT_ON_FRAME ||
           type == WINDOW_ARCH || type == WINDOW_RECT;
}

// The texture of a firm kind's storey: its default when usable there, else the first usable.
int16_t storey_texture(const TextureRes& res, int32_t preferred, int32_t firm_kind) {
    if (preferred >= 1 && preferred <= res.rec_count && res.get(preferred)->is_usable(-2, firm_kind))
        return int16_t(preferred);
    const int32_t n = res.find_usable(-2, firm_kind, 1);
    return int16_t(n >= 1 ? n : 1);
}
} // namespace

Floor::~Floor() {
    Floor::deinit();
}

Firm* Floor::get_firm() const {
    Occupier* occupier = occupier_recno ? occupier_array.get(occupier_recno) : nullptr;
    return occupier ? occupier->as_firm() : nullptr;
}

bool Floor::init_firm_floor(int32_t occupier, int32_t storey_no, const uint8_t* pixels, size_t size,
                            const char* format, const char* file) {
    Occupier* site = occupier_array.get(occupier);
    Building* building = site ? site->as_building() : nullptr;
    const BuildingKind* kind = building && building->kind >= 1 && building->kind <= building_res.rec_count
                                   ? building_res[building->kind]
                                   : nullptr;
    if (!kind) {
        error_report.show("%s: the storey's occupier %d has no building", file, occupier);
        return false;
    }
    occupier_recno = int16_t(occupier);
    storey = int16_t(storey_no);
    if (!init_place_floor(kind->floor_width, kind->floor_height, pixels, size, format, file)) return false;
    storey = int16_t(storey_no);
    update_matrix();
    if (Firm* firm = get_firm()) {
        const FirmInfo* info =
            firm->firm_kind >= 0 && firm->firm_kind < firm_res.rec_count && firm_res.rec_array
                ? firm_res.get_firm_info(firm->firm_kind)
                : nullptr;
        floor_texture = storey_texture(floor_texture_res, info ? info->floor_texture : 0, firm->firm_kind);
        wall_texture = storey_texture(wall_texture_res, info ? info->floor_wall_texture : 0, firm->firm_kind);
    }
    return true;
}

bool Floor::init_place_floor(int32_t w, int32_t h, const uint8_t* pixels, size_t size, const char* format,
                             const char* file) {
    const bool bmp = format && std::strcmp(format, "BMP") == 0;
    if (w < 1 || h < 1 || w > INT16_MAX || h > INT16_MAX ||
        (pixels && size < size_t(w) * size_t(h) * (bmp ? 3u : 1u))) {
        error_report.show("%s: the storey image does not hold a %d x %d grid", file, w, h);
        return false;
    }
    if (pixels && !bmp && !(format && std::strcmp(format, "FLC") == 0)) {
        error_report.show("%s: unknown storey image format", file);
        return false;
    }
    width = int16_t(w);
    height = int16_t(h);
    storey = 1;
    removal_cursor = 1;
    matrix = identity_matrix();
    cells.assign(size_t(w) * size_t(h), FloorCell{});
    open_cell_count = w * h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (!pixels)
                cells[i].type = x == 0 || y == 0 || x == w - 1 || y == h - 1 ? WALL_CAN_SHARE : OPEN;
            else
                cells[i].type =
                    bmp ? bmp_cell(pixels + 3 * i, open_cell_count) : flc_cell(pixels[i], open_cell_count);
        }
    min_x = int16_t(w - 1);
    min_y = int16_t(h - 1);
    max_x = max_y = 0;
    for (int32_t y = 0; y < h; ++y) {
        const FloorCell* row = &cells[size_t(y) * size_t(w)];
        int32_t first = 0, last = w - 1;
        while (first < w && row[first].type == AIR)
            ++first;
        if (first == w) continue;
        while (row[last].type == AIR)
            --last;
        min_x = std::min(min_x, int16_t(first));
        max_x = std::max(max_x, int16_t(last));
        min_y = std::min(min_y, int16_t(y));
        max_y = std::max(max_y, int16_t(y));
    }
    return true;
}

void Floor::update_matrix() {
    Occupier* occupier = occupier_recno ? occupier_array.get(occupier_recno) : nullptr;
    if (Building* building = occupier ? occupier->as_building() : nullptr)
        building->get_raised_matrix(matrix, float(storey - 1) * STOREY_HEIGHT);
    else
        matrix = identity_matrix();
}

void Floor::get_bounds_box(const D3DVECTOR model_box[2], D3DVECTOR out[2]) {
    Occupier* occupier = occupier_recno ? occupier_array.get(occupier_recno) : nullptr;
    if (Building* building = occupier ? occupier->as_building() : nullptr)
        building->get_raised_bounds(out, model_box, float(storey - 1) * STOREY_HEIGHT);
    else
        out[0] = out[1] = D3DVECTOR{};
}

// The part of a rectangle that lies on the grid: a unit or item standing at the edge (or a
// storey with no grid yet) never writes past the cells.
static bool clip_to_grid(int32_t width, int32_t height, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width - 1);
    y2 = std::min(y2, height - 1);
    return x1 <= x2 && y1 <= y2;
}

// The view showing this floor draws its grid again: the city view while a restaurant is
// entered and this is its opened storey, else the interior view when it shows this place.
// The city view only drops the storey's planes here; its next frame builds them once, however
// many cells changed in between.
void Floor::refresh_views() const {
    if (city_view.mode != 0 && city_view.get_open_floor() == this)
        city_view.refresh(1);
    else if (place_view.get_place() == this)
        place_view.refresh(1);
}

void Floor::set_cell_type(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t type) {
    if (!clip_to_grid(width, height, x1, y1, x2, y2)) return;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            cell(x, y).type = type;
    refresh_views();
}

void Floor::set_room_kind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t kind) {
    if (!clip_to_grid(width, height, x1, y1, x2, y2)) return;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            cell(x, y).room_kind = kind;
    refresh_views();
}

void Floor::complete_walls() {
    // Walls never make AIR, so which cells touch the outside does not depend on the order in
    // which cells turn: one pass over each cell and its in-grid neighbours does.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            FloorCell& c = cells[size_t(y) * size_t(width) + size_t(x)];
            if (keeps_beside_air(c.type)) continue;
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            if (edge && c.type == OPEN) {
                c.type = WALL_CAN_SHARE;
                continue;
            }
            bool air = false;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1) && !air; ++ny) {
                const FloorCell* row = &cells[size_t(ny) * size_t(width)];
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                    if (row[nx].type == AIR) {
                        air = true;
                        break;
                    }
            }
            if (air) c.type = WALL_CAN_SHARE;
        }
}

void Floor::mark_room(const Room& room) {
    set_room_kind(room.x1 + 1, room.y1 + 1, room.x2 - 1, room.y2 - 1, uint8_t(room.kind));
    if (room.kind == 4) return;
    set_cell_type(room.x1, room.y1, room.x1, room.y2, WALL_CAN_SHARE);
    set_cell_type(room.x2, room.y1, room.x2, room.y2, WALL_CAN_SHARE);
    set_cell_type(room.x1, room.y1, room.x2, room.y1, WALL_CAN_SHARE);
    set_cell_type(room.x1, room.y2, room.x2, room.y2, WALL_CAN_SHARE);
}

void Floor::unmark_room(const Room& room) {
    set_room_kind(room.x1 + 1, room.y1 + 1, room.x2 - 1, room.y2 - 1, 0);
    if (room.kind == 4) return;
    set_cell_type(room.x1, room.y1, room.x1, room.y2, OPEN);
    set_cell_type(room.x2, room.y1, room.x2, room.y2, OPEN);
    set_cell_type(room.x1, room.y1, room.x2, room.y1, OPEN);
    set_cell_type(room.x1, room.y2, room.x2, room.y2, OPEN);
}

void Floor::mark_all_rooms() {
    for (int32_t n = room_count(); n >= 1; --n) {
        const Room* room = get_room(n);
        if (!room) continue;
        mark_room(*room);
        // The room's doors pierce its freshly written walls again.
        for (size_t k = items.size(); k >= 1; --k) {
            const Item* item = item_array.get(items[k - 1].recno);
            if (!item || item->room_id != room->recno || item->item_class != 6) continue;
            if (item_res.find_record(item->item_id))
                mark_item_cells(*item_res.get_item(item->item_id), item->direction, item->x1, item->y1,
                                item->x2, item->y2);
        }
    }
}

void Floor::mark_item_cells(ItemInfo& info, int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint8_t target = BLOCKED_ITEM;
    if (info.item_class == 16)
        target = STAGE;
    else if (info.item_class == 6 && (info.item_type == 59 || info.item_type == 60))
        target = DOOR;
    else if (info.item_class == 6 && info.item_type == 58)
        target = DOOR_FRAME;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) {
            if (!info.get_layout_cell(dir, x - x1, y - y1)) continue;
            FloorCell& c = cell(x, y);
            if (info.item_class == 6)
                c.type = c.type == WALL_CAN_SHARE ? target : uint8_t(BLOCKED_ITEM);
            else
                c.type = target;
        }
}

void Floor::unmark_item_cells(ItemInfo& info, int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) {
            if (!info.get_layout_cell(dir, x - x1, y - y1)) continue;
            FloorCell& c = cell(x, y);
            c.type = info.item_class == 6 && (c.type == DOOR || c.type == DOOR_FRAME) ? WALL_CAN_SHARE : OPEN;
        }
}

bool Floor::is_rect_open(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool allow_units) const {
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0 || x1 >= width || x2 >= width || y1 >= height || y2 >= height ||
        x2 < x1 || y2 < y1)
        return false;
    for (int32_t y = y1; y <= y2; ++y) {
        const FloorCell* row = &cells[size_t(y) * size_t(width)];
        for (int32_t x = x1; x <= x2; ++x) {
            const uint8_t t = row[x].type;
            if (t != OPEN && !(allow_units && t == BLOCKED_UNIT)) return false;
        }
    }
    return true;
}

bool Floor::can_fit_layout(ItemInfo& info, int32_t dir, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2) const {
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) {
            if (!info.get_layout_cell(dir, x - x1, y - y1)) continue;
            if (x < 0 || y < 0 || x >= width || y >= height || cell(x, y).type != OPEN) return false;
        }
    return true;
}

namespace {
// Set when the game's floor array goes at the program's end. The objects a floor's release
// tells (the city view, the rooms, units and item sets, the texture manager) come after the
// array in the globals' order and are gone by then: the floors only let their own members go.
bool floor_grid_program_ending = false;
} // namespace

void Floor::deinit() {
    if (cells.empty() && units.empty() && rooms.empty() && placed_items.count == 0 && items.empty() &&
        placed_item_sets.count == 0 && !texture)
        return;
    if (floor_grid_program_ending) return;
    city_view.refresh(15);
    // Rooms release their own items and sets with them.
    for (size_t n = rooms.size(); n >= 1; --n)
        room_array.del_room(rooms[n - 1]);
    rooms.clear();
    for (int32_t n = placed_item_sets.count; n >= 1; --n)
        placed_item_set_array.del(*static_cast<int32_t*>(placed_item_sets.get(n)));
    placed_item_sets.clear();
    item_sets.clear();
    for (int32_t n = placed_items.count; n >= 1; --n)
        item_array.del_item(*static_cast<int32_t*>(placed_items.get(n)));
    placed_items.clear();
    items.clear();
    // Staff leaving with the floor are paid what they have earned so far.
    Firm* firm = get_firm();
    for (size_t n = units.size(); n >= 1; --n) {
        Unit* unit = unit_array.get_unit(units[n - 1]);
        if (unit && unit->staff_id && firm) firm->pay_wage(unit->recno);
        remove_unit(int32_t(n));
    }
    units.clear();
    cells.clear();
    cells.shrink_to_fit();
    width = height = 0;
    if (texture) {
        texture_manager.release(texture);
        texture = nullptr;
    }
}

// ---- the floor array

FloorArray::~FloorArray() {
    if (this == &floor_array) floor_grid_program_ending = true;
    free_all();
}

int32_t FloorArray::add(Floor* floor) {
    size_t n = 0;
    while (n < floors.size() && floors[n])
        ++n;
    if (n == floors.size()) floors.push_back(nullptr);
    floors[n] = floor;
    floor->recno = int16_t(n + 1);
    return int32_t(n + 1);
}

void FloorArray::del(int32_t n) {
    Floor* floor = get_floor(n);
    if (!floor) return;
    floor->deinit();
    delete floor;
    floors[size_t(n - 1)] = nullptr;
}

void FloorArray::free_all() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
    floors.clear();
}
