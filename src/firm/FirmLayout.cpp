// Furnishing a new restaurant from a layout file: rooms, floor and wall coverings, item sets
// and items, placed through the floors' own operations and so paid for as the player pays.
#include "firm/Firm.h"
#include "firm/FirmFile.h"
#include "firm/FirmFileArray.h"
#include "interior/Floor.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemRes.h"
#include "tables/BuildingRes.h"
#include "tables/ItemSetRes.h"
#include "tables/TextureRes.h"

namespace firm_layout {
// Passed where a room would pass its kind, for the coverings of a storey outside its rooms.
constexpr int32_t FLOOR_THEME = -2;

// The texture of that name and size, else the first one the theme and firm kind may use,
// else the first of the table.
int16_t resolve_texture(const TextureRes& res, const LayoutTexture& t, int32_t theme, int32_t firm_kind) {
    int32_t n = res.find_by_size(t.name, t.width, t.height, false);
    // A texture that matches by name and size is still dropped when this theme or firm kind may
    // not use it.
    if (n && !res.get(n)->is_usable(theme, firm_kind)) n = 0;
    if (!n) n = res.find_usable(theme, firm_kind, 1);
    return int16_t(n ? n : 1);
}

bool rect_inside(const Floor& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Both corners belong to the rectangle, so x2 may be at most width - 1; corners in reversed
    // order are refused.
    return x1 >= 0 && y1 >= 0 && x1 <= x2 && y1 <= y2 && x2 < f.width && y2 < f.height;
}

bool valid_direction(int32_t dir) {
    return dir == 0 || dir == 2 || dir == 4 || dir == 6;
}

// An item standing wholly on the grid, with the cell a wall item looks into as well.
bool item_fits_grid(const Floor& f, const ItemInfo& info, int32_t dir, int32_t x, int32_t y) {
    if (!valid_direction(dir)) return false;
    // Width and height depend on the direction. An item 3 wide at x = 5 covers 5 to 7, hence the -
    // 1.
    if (!rect_inside(f, x, y, x + info.get_width(dir) - 1, y + info.get_height(dir) - 1)) return false;
    if (item_res.get_type_letter(info.item_type) != 'W') return true;
    // One step in the facing direction: 2 goes to x + 1, 6 to x - 1, 4 to y + 1 and 0 to y - 1.
    const int32_t px = x + (dir == 2) - (dir == 6), py = y + (dir == 4) - (dir == 0);
    return rect_inside(f, px, py, px, py);
}

bool set_fits_grid(const Floor& f, const ItemSet& set, int32_t dir, int32_t x, int32_t y) {
    if (!valid_direction(dir)) return false;
    for (int32_t k = 0; k < set.item_count && k < ItemSet::MAX_ITEMS; ++k) {
        int32_t mx = 0, my = 0, mdir = 0;
        // Each member's own place and direction follow from those of the set, so every member is
        // tested where it would stand.
        placement::set_member_place(set.items[k], dir, x, y, mx, my, mdir);
        const ItemInfo* info = item_res.find_record(set.items[k].item);
        // One member off the grid refuses the whole set; a member without an item record is not
        // tested.
        if (info && !item_fits_grid(f, *info, mdir, mx, my)) return false;
    }
    return true;
}
} // namespace firm_layout
using namespace firm_layout;

void Firm::apply_layout(int32_t layout_file) {
    // Number 0 means no layout was chosen, and computer-run restaurants are not furnished from
    // files.
    if (!layout_file || is_ai_firm()) return;
    if (FirmFile* file = firm_file_array.get(layout_file)) file->apply(this);
}

void FirmFile::apply_body(Firm* firm, const LayoutBody& body) const {
    const BuildingKind* building = firm->kind >= 1 && firm->kind <= building_res.rec_count ? building_res[firm->kind]
                                                                                          : nullptr;
    const int32_t depth = building ? building->height : 0;
    // A building cell is 8 floor cells deep. A building 12 deep with a layout made for 10 shifts
    // everything by 16 rows; a layout deeper than the building is not shifted.
    const int32_t dy = (depth - height) * 8 > 0 ? (depth - height) * 8 : 0;
    const int32_t floors = firm->get_floor_count();
    const int32_t firm_kind = firm->firm_kind;

    for (const LayoutRoom& r : body.rooms) {
        if (r.floor < 1 || r.floor > floors || !r.kind) continue;
        Floor* floor = firm->get_floor(r.floor);
        // The shift is added before the test, so a room is judged where it would really stand.
        if (!floor || !rect_inside(*floor, r.x1, r.y1 + dy, r.x2, r.y2 + dy)) continue;
        const int32_t n = floor->add_room(r.kind, r.x1, r.y1 + dy, r.x2, r.y2 + dy);
        Room* room = floor->get_room(n);
        // Without a room there is nothing to cover, and the next one is tried.
        if (!room) continue;
        room->floor_texture = resolve_texture(floor_texture_res, r.floor_texture, r.kind, firm_kind);
        // Otherwise the room keeps the wall texture it had after add_room.
        if (r.has_wall_texture)
            room->wall_texture = resolve_texture(wall_texture_res, r.wall_texture, r.kind, firm_kind);
    }

    for (const LayoutFloor& lf : body.floors) {
        if (lf.floor > floors) continue;
        Floor* floor = firm->get_floor(lf.floor);
        if (!floor) continue;
        floor->floor_texture = resolve_texture(floor_texture_res, lf.floor_texture, FLOOR_THEME, firm_kind);
        floor->wall_texture = resolve_texture(wall_texture_res, lf.wall_texture, FLOOR_THEME, firm_kind);
        for (const LayoutPlacement& p : lf.item_sets) {
            const int32_t set = item_set_res.find_set(p.code);
            // Tested before the purchase, so a set that is unknown or does not fit costs nothing
            // and the rest of the layout goes on.
            if (!set || !set_fits_grid(*floor, *item_set_res[set], p.direction, p.x, p.y + dy)) continue;
            floor->add_item_set(set, p.direction, p.x, p.y + dy, 1, 1);
        }
        for (const LayoutPlacement& p : lf.items) {
            const int32_t item = item_res.find_item(p.code);
            const ItemInfo* info = item ? item_res.find_record(item) : nullptr;
            if (!info || !item_fits_grid(*floor, *info, p.direction, p.x, p.y + dy)) continue;
            // A food lift is left out of a restaurant with a single storey.
            if (info->item_class == placement::FOOD_LIFT_CLASS && floors <= 1) continue;
            floor->add_item(item, p.direction, p.x, p.y + dy, 1, 1);
        }
    }
}
