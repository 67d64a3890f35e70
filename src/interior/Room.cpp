/*
 * Keeps a floor's rooms: what stands in them, what may be placed or taken away, and how a room is
 * saved. A room lists its items and placed sets by number while the objects sit in global arrays,
 * so a lookup goes from list position to number to item. The check methods judge a candidate and
 * leave the floor unchanged; the add and remove methods do not call them, so a caller that wants
 * the rules kept must check first. Deleting a room also deletes its contents from the global
 * arrays. The room array hands out slot numbers and reuses freed ones.
 */
#include "interior/Room.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Occupier.h"
#include "interior/PlacementFacts.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "tables/FirmRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"
#include "tables/TextureRes.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>

namespace {
using namespace placement;
constexpr int32_t ROOM_KIND_NO_WALLS = NO_WALLS;
constexpr int16_t NO_SUPPORT_TYPE = UNDER_TYPE;
constexpr int32_t VIEW_REFRESH_ALL = 15;

// The coordinates and facing are copies taken at this moment, so a ref does not follow an item
// that is moved later; only the pointer leads back to the item itself.
ItemRef ref_of(Item& item) {
    ItemRef r;
    r.item = &item;
    r.recno = item.recno;
    r.item_class = item.item_class;
    r.item_type = item.item_type;
    r.item_id = item.item_id;
    r.direction = item.direction;
    r.x1 = item.x1;
    r.y1 = item.y1;
    r.x2 = item.x2;
    r.y2 = item.y2;
    return r;
}

// A texture usable for the room and firm kinds: the wanted one, else the first usable from
// record 1, else texture 1.
int16_t usable_texture(const TextureRes& res, int32_t wanted, int32_t room_kind, int32_t firm_kind) {
    if (wanted > 0 && wanted <= res.rec_count && res.get(wanted)->is_usable(room_kind, firm_kind))
        return int16_t(wanted);
    for (int32_t n = 1; n <= res.rec_count; ++n)
        if (res.get(n)->is_usable(room_kind, firm_kind)) return int16_t(n);
    return 1;
}

// Returns false so that a loader can report the damage and fail in one statement.
bool refuse(File* file, const char* what) {
    error_report.show("%s: a room's record is damaged (%s); the game is not loaded.", file->file_name, what);
    return false;
}
} // namespace

// The current textures are the starting wish, and a firm's record replaces them only for the room
// kinds named below. Without a firm only the kind changes. With a firm kind outside the table the
// current textures are still tested and swapped if unusable.
void Room::set_kind(int32_t room_kind, const Firm* firm) {
    kind = int16_t(room_kind);
    if (!firm) return;
    const int32_t k = firm->firm_kind;
    const FirmInfo* info = k >= 0 && k < firm_res.rec_count ? firm_res.get_firm_info(k) : nullptr;
    int32_t floor = floor_texture, wall = wall_texture;
    if (info) {
        if (room_kind == 1)
            floor = info->room_floor_texture_1;
        else if (room_kind == 4)
            floor = info->room_floor_texture_4;
        else if (room_kind == 2 || room_kind == 3)
            floor = info->room_floor_texture_23;
        if (room_kind == 1)
            wall = info->room_wall_texture_1;
        else if (room_kind == 2 || room_kind == 3)
            wall = info->room_wall_texture_23;
    }
    floor_texture = usable_texture(floor_texture_res, floor, room_kind, k);
    // A kind without walls leaves before the wall texture is touched, so the old value stays.
    if (room_kind == ROOM_KIND_NO_WALLS) return;
    wall_texture = usable_texture(wall_texture_res, wall, room_kind, k);
}

// The destructor runs this too, so deleting a room removes its items from the global arrays. A
// room whose lists name items that are not its own must have both lists emptied before it is
// deleted.
void Room::clear() {
    // The sets first (each with its members), then what is left, each from the last.
    while (item_sets.count > 0)
        remove_item_set(item_sets.count);
    while (items.count > 0) {
        item_array.del_item(get_item_recno(items.count));
        items.remove_at(items.count);
    }
    items.clear();
    item_sets.clear();
}

// The list stores raw 4-byte elements, so the number is copied out of the element. A position
// without an element gives 0, which stands for no item throughout.
int32_t Room::get_item_recno(int32_t n) const {
    const void* p = items.get(n);
    int32_t v = 0;
    if (p) std::memcpy(&v, p, 4);
    return v;
}

Item* Room::get_item(int32_t n) const {
    return item_array.get(get_item_recno(n));
}

bool Room::get_item_ref(int32_t n, ItemRef& ref) const {
    Item* it = get_item(n);
    ref = it ? ref_of(*it) : ItemRef{};
    return it != nullptr;
}

// An unknown number still answers true, so the caller has to look at the cleared ref to tell that
// there was no item.
bool Room::get_item_placement(int32_t item_recno, ItemRef& ref) const {
    Item* it = item_array.get(item_recno);
    ref = it ? ref_of(*it) : ItemRef{};
    return true;
}

// Whether an item of the list is looked at in a search mode: 1 objects only, 2 neither objects
// nor item type 25, else all.
static bool in_search(const Item& it, int32_t mode) {
    const uint8_t letter = letter_of(it);
    if (mode == 1) return letter == 'O';
    // Mode 3 passes over tableware, which lets a table ornament share cells with a place setting's
    // piece.
    if (mode == 3) return letter == 'O' && !const_cast<Item&>(it).as_tableware();
    if (mode == 2) return letter != 'O' && it.item_type != NO_SUPPORT_TYPE;
    return true;
}

// Searching from the end finds the item added last when several cover the cell. The cell is passed
// as a rectangle whose two corners are the same.
int32_t Room::get_item_at(int32_t x, int32_t y, int32_t mode) const {
    for (int32_t n = items.count; n >= 1; --n) {
        Item* it = get_item(n);
        ItemInfo* info = it ? info_of(*it) : nullptr;
        if (!info || !in_search(*it, mode)) continue;
        if (info->hit_test(it->direction, {it->x1, it->y1, it->x2, it->y2}, {x, y, x, y})) return it->recno;
    }
    return 0;
}

int32_t Room::get_door() const {
    for (int32_t n = items.count; n >= 1; --n)
        if (const Item* it = get_item(n); it && it->item_class == DOOR_CLASS) return it->recno;
    return 0;
}

int32_t Room::list_doors(std::vector<Item*>& list) const {
    list.clear();
    for (int32_t n = items.count; n >= 1; --n)
        if (Item* it = get_item(n); it && it->item_class == DOOR_CLASS) list.push_back(it);
    return int32_t(list.size());
}

int32_t Room::find_overlapping_item(ItemInfo& info, int32_t dir, int32_t x, int32_t y, int32_t mode) const {
    // Both corners are inclusive, hence the - 1: a width of 3 at x = 10 covers cells 10 to 12.
    // Width and height are asked for the given facing, since turning an item can swap them.
    const ItemRect rect{x, y, x + info.get_width(dir) - 1, y + info.get_height(dir) - 1};
    for (int32_t n = items.count; n >= 1; --n) {
        Item* it = get_item(n);
        ItemInfo* other = it ? info_of(*it) : nullptr;
        if (!other || !in_search(*it, mode)) continue;
        if (info.overlaps(dir, rect, *other, it->direction, {it->x1, it->y1, it->x2, it->y2}))
            return it->recno;
    }
    return 0;
}

bool Room::is_rect_clear(int32_t rx1, int32_t ry1, int32_t rx2, int32_t ry2) const {
    const Floor* floor = floor_array.get_floor(floor_recno);
    if (!floor || !floor->is_rect_open(rx1, ry1, rx2, ry2, false)) return false;
    for (int32_t n = 1; n <= items.count; ++n) {
        Item* it = get_item(n);
        if (!it || !(flags_of(*it) & ItemType::HAS_USE_SPOTS)) continue;
        // A use spot is a block of 2 x 2 cells named by its top-left one, so a spot at 5, 7 takes
        // cells 5 to 6 by 7 to 8. One spot meeting the rectangle is enough to refuse it.
        if (any_spot_block(ref_of(*it), true, [&](int32_t, int32_t sx, int32_t sy) {
                return rects_meet({sx, sy, sx + 1, sy + 1}, {rx1, ry1, rx2, ry2});
            }))
            return false;
    }
    return true;
}

// Looks up the rooms holding each cell of the item. Neighbouring rooms may share a wall line, so
// one cell can have two holders. For an item in rooms 3 and 5, asked of room 3, the scan meets 5
// first, then 3, which sets both flags and gives 2; asked of a third room it gives 1.
int32_t Room::classify_wall_item(const Item& item) const {
    if (letter_of(item) != 'W') return 0;
    const Floor* floor = floor_array.get_floor(floor_recno);
    bool self = false, other = false;
    int32_t first = 0;
    for (int32_t y = item.y1; y <= item.y2; ++y)
        for (int32_t x = item.x1; x <= item.x2; ++x) {
            int32_t holders = 0;
            for (int32_t r = room_array.size(); r >= 1; --r) {
                const Room* room = room_array.get(r);
                if (!room || room->kind == ROOM_KIND_NO_WALLS || (floor && room->floor_recno != floor_recno))
                    continue;
                if (x < room->x1 || x > room->x2 || y < room->y1 || y > room->y2) continue;
                ++holders;
                if (!first) first = r;
                if (r == recno) self = true;
                // Compares with the first holder found for the whole item, not for this cell, so
                // an item reaching from one room into another counts as shared even when no single
                // cell has two holders.
                if (r != first) other = true;
            }
            // One cell outside every room settles the answer, whatever the cells before it showed.
            if (!holders) return 0;
            if (holders > 1) other = true;
        }
    if (!self) return 1;
    return other ? 2 : 3;
}

// ---- placement and removal checks

bool Room::check_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const {
    const Floor* floor = floor_array.get_floor(floor_recno);
    const Candidate c(n, dir, x, y);
    // The tests run in a fixed order and the first failure picks the text the player sees, so
    // moving a test changes the message. The ones below rely on the floor and the candidate's
    // record being present, which is settled here.
    if (!floor || !c.valid() || !(c.flags() & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_4());
    if (!c.type->allows_room(kind)) return refuse(t_inter.item_20(room_kind_name(kind)));
    if (!floor->check_affordable(n, false)) return false;

    // No footprint in front of or behind any door of the floor, whichever room it opens.
    std::vector<Item*> doors;
    for (int32_t r = floor->room_count(); r >= 1; --r) {
        const Room* room = floor->get_room(r);
        if (!room) continue;
        room->list_doors(doors);
        for (const Item* door : doors) {
            ItemRect zone[2];
            if (door_approaches(door->direction, rect_of(*door), zone) &&
                (rects_meet(c.rect, zone[0]) || rects_meet(c.rect, zone[1])))
                return refuse(t_inter.item_18());
        }
    }

    // An object has to rest on something in this room. Mode 2 finds the last added item that is
    // neither an object nor item type 25. No host, a host that takes nothing on top and a contact
    // of 0 share one text, while a stage and a contact of 2 have their own.
    if (c.letter() == 'O') {
        Item* host = item_array.get(find_overlapping_item(*c.info, dir, x, y, 2));
        ItemInfo* host_info = host ? info_of(*host) : nullptr;
        if (!host_info) return refuse(t_inter.item_25());
        if (host->is_stage()) return refuse(t_inter.item_7());
        const int32_t contact =
            c.info->check_overlap(dir, c.rect, *host_info, host->direction, rect_of(*host));
        if (!(flags_of(*host) & ItemType::TAKES_TOP_ITEMS) || contact == 0) return refuse(t_inter.item_25());
        if (contact == 2) return refuse(t_inter.item_27());
        // A table ornament shares its spot with a place setting's piece, not with another object.
        if (find_overlapping_item(*c.info, dir, x, y, is_table_ornament_type(c.info->item_type) ? 3 : 1))
            return refuse(t_inter.item_11());
    }

    // Its own use spots: open blocks whose cells all lie in rooms.
    const auto spot_blocked = [floor](int32_t, int32_t sx, int32_t sy) {
        // True means blocked. All four cells of the block must lie in a room, so a spot that is
        // open floor but half outside the rooms is still refused.
        if (!floor->is_rect_open(sx, sy, sx + 1, sy + 1, true)) return true;
        for (int32_t cy = sy; cy <= sy + 1; ++cy)
            for (int32_t cx = sx; cx <= sx + 1; ++cx)
                if (!floor->get_room_at(cx, cy)) return true;
        return false;
    };
    if ((c.flags() & ItemType::HAS_USE_SPOTS) && any_spot_block(c.ref(), true, spot_blocked))
        return refuse(t_inter.item_13());

    // The use spots of the room's items stay free of its layout.
    for (int32_t k = 1; k <= items.count; ++k) {
        Item* it = get_item(k);
        if (!it || !(flags_of(*it) & ItemType::HAS_USE_SPOTS)) continue;
        ItemRef ref = ref_of(*it);
        if (any_spot_block(ref, true, [&c](int32_t, int32_t sx, int32_t sy) {
                return c.info->hit_test(c.dir, c.rect, {sx, sy, sx + 1, sy + 1});
            }))
            return refuse(t_inter.item_13());
    }

    // The members of a group moved with it keep their use spots.
    for (const GroupMember& m : placement_group.members) {
        // Each member is turned and shifted from the group's base facing to the new one before its
        // spots are tested. Only use spots are looked at here; a member without them, or without a
        // valid record, is passed over.
        int32_t mx = 0, my = 0, mdir = 0;
        group_member_place(*c.info, placement_group.base_dir, dir, x, y, m, mx, my, mdir);
        const Candidate member(m.item_id, mdir, mx, my);
        if (member.valid() && (member.flags() & ItemType::HAS_USE_SPOTS) &&
            any_spot_block(member.ref(), true, spot_blocked))
            return refuse(t_inter.item_13());
    }

    // Objects skip this because they stand on their host rather than on the floor's cells. The
    // bounds come first so that the layout test is reached only with a rectangle inside the grid.
    if (c.letter() != 'O' &&
        (c.rect.x1 < 0 || c.rect.y1 < 0 || c.rect.x2 >= floor->width || c.rect.y2 >= floor->height ||
         !floor->can_fit_layout(*c.info, dir, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2)))
        return refuse(t_inter.item_24());

    if (c.type->placement_flag == 1) {
        // Inside a room only the one cell behind the far corner (or the corner) is a wall.
        int32_t bx = x, by = y - 1;
        // The starting cell above the top-left corner serves facing 4. An item of 3 x 2 at 10, 5
        // covers 10 to 12 by 5 to 6, so facing 0 tests cell 12, 7 and facing 4 tests cell 10, 4.
        if (dir == 0)
            bx = c.rect.x2, by = c.rect.y2 + 1;
        else if (dir == 2)
            bx = x - 1, by = y;
        else if (dir == 6)
            bx = c.rect.x2 + 1, by = c.rect.y2;
        const bool inside = bx >= 0 && by >= 0 && bx < floor->width && by < floor->height;
        // A cell beyond the grid counts as air, so an item with its back to the edge is refused
        // without reading outside the cells.
        const uint8_t t = inside ? floor->cell(bx, by).type : uint8_t(AIR);
        if (t != WALL_CAN_SHARE && t != WALL_NOT_SHARE) return refuse(t_inter.item_10());
    }
    return confirm(t_inter.item_6());
}

bool Room::check_wall_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const {
    const Floor* floor = floor_array.get_floor(floor_recno);
    const Candidate c(n, dir, x, y);
    if (!floor || !c.valid() || !(c.flags() & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_4());
    if (!floor->check_affordable(n, false)) return false;
    if (!c.type->allows_room(kind)) return refuse(t_inter.iwall_8(room_kind_name(kind)));
    ItemRect front = c.rect;
    // Moves the rectangle one cell the way the item faces: 0 is up, 2 right, 4 down and 6 left. A
    // candidate on cells 10 to 12 of row 5 facing 4 is compared on row 6, and only with wall items
    // of the same facing.
    const int32_t sx = dir == 2 ? 1 : dir == 6 ? -1 : 0, sy = dir == 0 ? -1 : dir == 4 ? 1 : 0;
    front.x1 += sx, front.x2 += sx, front.y1 += sy, front.y2 += sy;
    for (int32_t k = 1; k <= items.count; ++k) {
        const Item* it = get_item(k);
        if (it && letter_of(*it) == 'W' && it->direction == dir && rects_meet(rect_of(*it), front))
            return refuse(t_inter.iwall_2());
    }
    return confirm(t_inter.iwall_7());
}

// The set is priced as a whole first, then each member goes through the full single-item check at
// its turned place. The first refused member ends the loop, so its text is the one left showing.
bool Room::check_item_set_placement(int32_t set, int32_t dir, int32_t x, int32_t y) const {
    const Floor* floor = floor_array.get_floor(floor_recno);
    if (!floor || !floor->check_affordable(set, true)) return false;
    if (set < 1 || set > item_set_res.rec_count) return refuse(t_inter.item_4());
    const ItemSet& s = *item_set_res[set];
    for (int32_t i = 0; i < s.item_count && i < ItemSet::MAX_ITEMS; ++i) {
        int32_t mx = 0, my = 0, mdir = 0;
        set_member_place(s.items[i], dir, x, y, mx, my, mdir);
        if (!check_item_placement(s.items[i].item, mdir, mx, my)) return false;
    }
    return true;
}

bool Room::check_item_removal(Item& item) const {
    if (!(flags_of(item) & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_22());
    const Floor* floor = floor_array.get_floor(floor_recno);
    if (item.item_class == DOOR_CLASS && floor)
        for (int32_t u = 1; u <= int32_t(floor->units.size()); ++u) {
            const Unit* unit = floor->get_unit(u);
            if (!unit) continue;
            // Unit positions count 16 to a cell and a unit takes 2 x 2 cells: x = 100, y = 52
            // gives cell 6, 3 and the block 6 to 7 by 3 to 4. A door cannot go while a unit's
            // block meets it.
            const int32_t ux = int32_t(unit->x) / 16, uy = int32_t(unit->y) / 16;
            if (rects_meet({ux, uy, ux + 1, uy + 1}, rect_of(item))) return refuse(t_inter.item_16());
        }
    if (item.is_occupied(-1)) return refuse(t_inter.item_16());
    // Removing an item also removes the objects standing on it, so an occupied object on top
    // blocks the removal of what carries it.
    if (letter_of(item) == 'G' && item.item_type != NO_SUPPORT_TYPE)
        for (int32_t k = 1; k <= items.count; ++k) {
            Item* o = get_item(k);
            if (o && o != &item && letter_of(*o) == 'O' && o->x1 >= item.x1 && o->x2 <= item.x2 &&
                o->y1 >= item.y1 && o->y2 <= item.y2 && o->is_occupied(-1))
                return refuse(t_inter.item_16());
        }
    return true;
}

bool Room::check_item_set_removal(int32_t placed_set) const {
    const PlacedItemSet* set = placed_item_set_array.get(placed_set);
    if (!set) return true;
    // The set stores item numbers, and a member that no longer exists is passed over instead of
    // blocking the rest. A placed set that is unknown has nothing to forbid and answers true
    // above.
    for (int32_t k = std::min<int32_t>(set->item_count, PlacedItemSet::MAX_ITEMS); k >= 1; --k)
        if (Item* it = item_array.get(set->items[k - 1]); it && !check_item_removal(*it)) return false;
    return true;
}

int32_t Room::add_item(int32_t item_id, int32_t dir, int32_t x, int32_t y) {
    // An x1 of -1 means the corner is still open, and the first item fixes it one cell up and left
    // to leave space for the wall lines: an item at 10, 8 puts the corner at 9, 7.
    if (x1 == -1) {
        x1 = int16_t(x - 1);
        y1 = int16_t(y - 1);
    }
    Item* templ = ItemArray::create_item(item_id);
    if (!templ) return 0;
    // The template only carries the values into the item array and is deleted right after, so the
    // floor and room numbers must be set before add_item. From then on the item is reached by the
    // returned number.
    templ->init(item_id, dir, x, y);
    templ->floor = floor_recno;
    templ->room_id = recno;
    const int32_t n = item_array.add_item(*templ);
    delete templ;
    // A refused item returns 0 and must not enter the list, where 0 would read as an empty entry.
    if (n) {
        const int32_t value = n;
        items.add(&value);
    }
    return n;
}

void Room::remove_item(int32_t n) {
    Item* it = get_item(n);
    if (!it) return;
    if (it->actor_id) {
        city_view.delete_actor(it->actor_id);
        it->actor_id = 0;
    }
    // The number is kept because removing objects below shifts list positions, so n may no longer
    // point at this item.
    const int32_t target = it->recno;
    if (letter_of(*it) != 'O') {
        // Objects standing on it go first, each by the same operation.
        const int32_t ix1 = it->x1, iy1 = it->y1, ix2 = it->x2, iy2 = it->y2;
        // Going from the end keeps the positions still to visit valid as entries drop out. An
        // object belongs to the item when its top-left cell lies inside the rectangle. The
        // recursion is one level deep, since an object does not enter this branch.
        for (int32_t k = items.count; k >= 1; --k) {
            const Item* o = get_item(k);
            if (o && o->recno != target && letter_of(*o) == 'O' && o->x1 >= ix1 && o->x1 <= ix2 &&
                o->y1 >= iy1 && o->y1 <= iy2)
                remove_item(k);
        }
    }
    // Finds the item again by number: if it was at position 5 and an object at position 2 went
    // with it, it is now at 4.
    for (int32_t k = items.count; k >= 1; --k)
        if (get_item_recno(k) == target) {
            item_array.del_item(target);
            items.remove_at(k);
            return;
        }
}

int32_t Room::get_item_set_recno(int32_t n) const {
    const void* p = item_sets.get(n);
    int32_t v = 0;
    if (p) std::memcpy(&v, p, 4);
    return v;
}

int32_t Room::add_item_set(int32_t set, int32_t dir, int32_t x, int32_t y) {
    if (set < 1 || set > item_set_res.rec_count) return 0;
    const ItemSet& s = *item_set_res[set];
    // The placed set is created before its members because each of them carries its number.
    const int32_t placed_set = placed_item_set_array.add(set, dir, x, y);
    PlacedItemSet* placed = placed_item_set_array.get(placed_set);
    if (!placed) return 0;
    placed->room = recno;
    int32_t count = 0;
    for (int32_t i = 0; i < s.item_count && i < ItemSet::MAX_ITEMS && i < PlacedItemSet::MAX_ITEMS; ++i) {
        int32_t mx = 0, my = 0, mdir = 0;
        set_member_place(s.items[i], dir, x, y, mx, my, mdir);
        const int32_t item = add_item(s.items[i].item, mdir, mx, my);
        Item* it = item_array.get(item);
        // A member that could not be added leaves no gap: if the second of four fails, the other
        // three fill the first three places and the stored count is 3.
        if (!it) continue;
        it->item_set = placed_set;
        placed->items[count++] = item;
    }
    placed->item_count = int16_t(count);
    item_sets.add(&placed_set);
    return placed_set;
}

void Room::remove_item_set(int32_t n) {
    const int32_t placed_set = get_item_set_recno(n);
    if (!placed_set) return;
    // One removal can take several entries, so the count may fall below k. With a table at 3 and
    // its object at 1, removing the table leaves one entry, and k = 2 must then be skipped.
    for (int32_t k = items.count; k >= 1; --k)
        if (k <= items.count) {
            const Item* it = get_item(k);
            if (it && it->item_set == placed_set) remove_item(k);
        }
    item_sets.remove_at(n);
    placed_item_set_array.del(placed_set);
}

bool Room::write(File* file) const {
    // The fields are packed by hand without padding: 10 bytes of numbers, 4 of view word and 8 of
    // rectangle make the 22 of the header. The rectangle goes out as x1, x2, y1, y2, and the
    // reader must follow the same order.
    uint8_t h[HEADER_SIZE] = {};
    const int16_t fields16[] = {recno, floor_recno, kind, floor_texture, wall_texture};
    std::memcpy(h, fields16, 10);
    std::memcpy(h + 10, &view_word, 4);
    const int16_t rect[] = {x1, x2, y1, y2};
    std::memcpy(h + 14, rect, 8);
    return file->file_write(h, HEADER_SIZE) && const_cast<DynArray&>(items).write_file(file) &&
           const_cast<DynArray&>(item_sets).write_file(file);
}

bool Room::read(File* file) {
    uint8_t h[HEADER_SIZE];
    if (!file_holds_record(file, HEADER_SIZE) || !file->file_read(h, HEADER_SIZE))
        return refuse(file, "its header is cut short");
    // Both lists are read into temporaries before a member is changed, so a damaged record leaves
    // the room as it was.
    DynArray new_items{4, 20, 0}, new_sets{4, 20, 0};
    if (!new_items.read_file(file)) return refuse(file, "its item list");
    if (!new_sets.read_file(file)) return refuse(file, "its item-set list");
    int16_t fields16[5], rect[4];
    std::memcpy(fields16, h, 10);
    std::memcpy(rect, h + 14, 8);
    recno = fields16[0];
    floor_recno = fields16[1];
    kind = fields16[2];
    floor_texture = fields16[3];
    wall_texture = fields16[4];
    // The saved view word is skipped and the light sector dropped, since both belong to the
    // running game and not to the file.
    view_word = 0;
    light_set = nullptr;
    x1 = rect[0];
    x2 = rect[1];
    y1 = rect[2];
    y2 = rect[3];
    // A texture number above the loaded table's count falls back to 1, so a save made with a
    // larger table still gives a number within it.
    if (floor_texture > floor_texture_res.rec_count) floor_texture = 1;
    if (wall_texture > wall_texture_res.rec_count) wall_texture = 1;
    // Emptied without shrinking: a room read into a new one saves its lists as they were.
    items.clear(0);
    item_sets.clear(0);
    for (int32_t n = 1; n <= new_items.count; ++n)
        items.add(new_items.get(n));
    for (int32_t n = 1; n <= new_sets.count; ++n)
        item_sets.add(new_sets.get(n));
    return true;
}

// ---- the array

int32_t RoomArray::add_room(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Firm* firm) {
    Room* room = new Room;
    room->set_kind(kind, firm);
    room->x1 = int16_t(x1);
    room->y1 = int16_t(y1);
    room->x2 = int16_t(x2);
    room->y2 = int16_t(y2);
    city_view.refresh(VIEW_REFRESH_ALL);
    int32_t n;
    if (!freed.empty()) {
        // The slot freed last is taken first: after deleting rooms 3 and then 5, the next room
        // becomes 5 and the one after it 3.
        n = freed.back();
        freed.pop_back();
        rooms[size_t(n - 1)] = room;
    } else {
        rooms.push_back(room);
        n = size();
    }
    room->recno = int16_t(n);
    return n;
}

void RoomArray::del_room(int32_t n) {
    city_view.refresh(VIEW_REFRESH_ALL);
    Room* room = get(n);
    if (!room) return;
    // The destructor empties the room while its slot still points at it. The slot is then nulled,
    // not erased, so the other rooms keep their numbers, and a second call for the same number
    // returns early instead of queuing the slot twice.
    delete room;
    rooms[size_t(n - 1)] = nullptr;
    freed.push_back(n);
}

void RoomArray::free_all() {
    for (int32_t n = size(); n >= 1; --n)
        delete rooms[size_t(n - 1)];
    rooms.clear();
    freed.clear();
}
