#include "interior/Room.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Occupier.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "tables/FirmRes.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"

#include <cstring>

namespace {
constexpr int16_t DOOR_CLASS = 6;
constexpr int16_t NO_SUPPORT_TYPE = 25;
constexpr int32_t ROOM_KIND_NO_WALLS = 4;
constexpr int32_t VIEW_REFRESH_ALL = 15;

const ItemType* type_of(const Item& item) {
    return item.item_type >= 1 && item.item_type <= item_res.type_count
               ? item_res.get_item_type(item.item_type)
               : nullptr;
}
uint8_t letter_of(const Item& item) {
    const ItemType* t = type_of(item);
    return t ? t->type_letter : 0;
}
ItemInfo* info_of(const Item& item) {
    return item.item_id >= 1 && item.item_id <= item_res.item_count ? item_res.get_item(item.item_id)
                                                                    : nullptr;
}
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

bool refuse(File* file, const char* what) {
    error_report.show("%s: a room's record is damaged (%s); the game is not loaded.", file->file_name, what);
    return false;
}
} // namespace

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
    if (room_kind == ROOM_KIND_NO_WALLS) return;
    wall_texture = usable_texture(wall_texture_res, wall, room_kind, k);
}

void Room::clear() {
    // Item sets are the item-set array's; their member items are on the item list too.
    while (item_sets.count > 0)
        item_sets.remove_at(item_sets.count);
    while (items.count > 0) {
        item_array.del_item(get_item_recno(items.count));
        items.remove_at(items.count);
    }
    items.clear();
    item_sets.clear();
}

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
    if (mode == 2) return letter != 'O' && it.item_type != NO_SUPPORT_TYPE;
    return true;
}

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
        const ItemType* type = it ? type_of(*it) : nullptr;
        const ItemInfo* info = it ? info_of(*it) : nullptr;
        if (!type || !info || !(type->flags & 1)) continue;
        const ItemRef ref = ref_of(*it);
        for (int32_t variant = 1; variant <= 4; ++variant)
            for (int32_t spot = 0; spot < info->use_spot_count; ++spot) {
                int32_t sx = 0, sy = 0, sdir = 0;
                if (!ref.get_use_location_default(variant, 2, 2, sx, sy, sdir, spot)) continue;
                if (sy <= ry2 && sy + 1 >= ry1 && sx <= rx2 && sx + 1 >= rx1) return false;
            }
    }
    return true;
}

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
                if (r != first) other = true;
            }
            if (!holders) return 0;
            if (holders > 1) other = true;
        }
    if (!self) return 1;
    return other ? 2 : 3;
}

int32_t Room::add_item(int32_t item_id, int32_t dir, int32_t x, int32_t y) {
    if (x1 == -1) {
        x1 = int16_t(x - 1);
        y1 = int16_t(y - 1);
    }
    Item* templ = ItemArray::create_item(item_id);
    if (!templ) return 0;
    templ->init(item_id, dir, x, y);
    templ->floor = floor_recno;
    templ->room_id = recno;
    const int32_t n = item_array.add_item(*templ);
    delete templ;
    if (n) {
        const int32_t value = n;
        items.add(&value);
    }
    return n;
}

void Room::remove_item(int32_t n) {
    Item* it = get_item(n);
    if (!it) return;
    const int32_t target = it->recno;
    if (letter_of(*it) != 'O') {
        // Objects standing on it go first, each by the same operation.
        const int32_t ix1 = it->x1, iy1 = it->y1, ix2 = it->x2, iy2 = it->y2;
        for (int32_t k = items.count; k >= 1; --k) {
            const Item* o = get_item(k);
            if (o && o->recno != target && letter_of(*o) == 'O' && o->x1 >= ix1 && o->x1 <= ix2 &&
                o->y1 >= iy1 && o->y1 <= iy2)
                remove_item(k);
        }
    }
    for (int32_t k = items.count; k >= 1; --k)
        if (get_item_recno(k) == target) {
            item_array.del_item(target);
            items.remove_at(k);
            return;
        }
}

bool Room::write(File* file) const {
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
    view_word = 0;
    x1 = rect[0];
    x2 = rect[1];
    y1 = rect[2];
    y2 = rect[3];
    if (floor_texture > floor_texture_res.rec_count) floor_texture = 1;
    if (wall_texture > wall_texture_res.rec_count) wall_texture = 1;
    items.clear();
    item_sets.clear();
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
