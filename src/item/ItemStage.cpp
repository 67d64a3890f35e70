/*
 * Ties a performing group to a stage and works out where its members and props go. Setting a group
 * records it on both sides and places the props its type lists for the moment; ending the show
 * removes them and undoes both links. The `props` list remembers what was placed, so that removal
 * touches nothing else. Places are offsets from the stage's centre, turned with the stage and
 * raised by its surface height.
 */
#include "item/ItemStage.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/FurniRes.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStageProp.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"

#include <algorithm>

PerformGroup* ItemStage::get_perform_group() const {
    return perform_group_array.get(perform_group);
}

void ItemStage::set_perform_group(int32_t group) {
    PerformGroup* g = perform_group_array.get(group);
    // An unknown group leaves the show already running untouched.
    if (!g) return;
    if (perform_group) end_performance();
    // The old show has ended by now, so a type the stage cannot host leaves it with no group.
    if (!furni_res.is_stage_for_perform_group(*this, g->type)) return;
    // Must be set before place_props, which finds the group through this number.
    perform_group = group;
    g->set_stage(recno);
    place_props(0);
}

void ItemStage::end_performance() {
    if (!perform_group) return;
    remove_props(0);
    // A group that no longer exists is passed over, yet the stage is still freed. The number is
    // zeroed last because get_perform_group reads it.
    if (PerformGroup* g = get_perform_group()) g->clear_stage();
    perform_group = 0;
}

void ItemStage::place_props(int32_t no_fade) {
    const PerformGroup* g = get_perform_group();
    const PerformGroupType* info = g ? g->get_type() : nullptr;
    Floor* f = floor_array.get_floor(floor);
    if (!info || !f) return;
    const bool show = g->is_show_time();
    // `n` counts from 1 down to 1, so the unsigned counter stops at 0 without wrapping. It is also
    // the entry number stored in the prop.
    for (size_t n = info->item_list.size(); n >= 1; --n) {
        const PerformGroupItem& entry = *info->item_list[n - 1];
        if (!(show ? entry.during_show : entry.outside_show)) continue;
        int32_t x = 0, y = 0, z = 0, dir = 0;
        get_prop_place(entry, x, y, z, dir);
        const int32_t placed = f->add_item(entry.item, dir, x, y, 0, no_fade);
        Item* item = placed > 0 ? item_array.get(placed) : nullptr;
        ItemStageProp* prop = item ? item->as_stage_prop() : nullptr;
        if (!prop) continue;
        prop->stage = recno;
        prop->prop = int32_t(n);
        // Each number is listed once, so remove_props does not ask for the same item twice.
        if (std::find(props.begin(), props.end(), int16_t(placed)) == props.end())
            props.push_back(int16_t(placed));
    }
}

void ItemStage::remove_props(int32_t no_fade) {
    Floor* f = floor_array.get_floor(floor);
    for (const int16_t p : props)
        if (f && item_array.get(p)) f->remove_item_by_id(p, false, no_fade != 0);
    props.clear();
}

void ItemStage::get_centre(int32_t& x, int32_t& y) const {
    const ItemInfo* info = item_res.find_record(item_id);
    const int32_t w = info ? info->width : 0, h = info ? info->height : 0;
    // The halves are rounded so that one and the same point turns with the stage. For a 5 x 3
    // stage the offset is (2, 1) at direction 0, (2, 2) at 2, (3, 2) at 4 and (1, 3) at 6.
    int32_t dx = w / 2, dy = h / 2;
    switch (direction) {
    case 2:
        dx = h - h / 2, dy = w / 2;
        break;
    case 4:
        dx = w - w / 2, dy = h - h / 2;
        break;
    case 6:
        dx = h / 2, dy = w - w / 2;
        break;
    default:
        break;
    }
    x = x1 + dx;
    y = y1 + dy;
}

namespace {
// Turns an offset from the stage's centre with the stage; `w`, `h` are the size of what
// stands there at its own facing, which keeps it on the stage.
void turn_from_centre(int32_t dir, int32_t cx, int32_t cy, int32_t dx, int32_t dy, int32_t w, int32_t h,
                      int32_t& x, int32_t& y) {
    // The result is the block's low corner, so its size is taken off wherever turning flips an
    // axis. Centre (10, 10), offset (3, 1) and a 2 x 2 block give (13, 11), (7, 13), (5, 7) and
    // (11, 5) for directions 0, 2, 4 and 6.
    switch (dir) {
    case 2:
        x = cx - dy - w, y = cy + dx;
        break;
    case 4:
        x = cx - dx - w, y = cy - dy - h;
        break;
    case 6:
        x = cx + dy, y = cy - dx - h;
        break;
    default:
        x = cx + dx, y = cy + dy;
        break;
    }
}

int32_t stage_surface(int32_t item_id) {
    const ItemInfo* info = item_res.find_record(item_id);
    return info ? info->surface_height : 0;
}
} // namespace

int32_t ItemStage::get_member_place(const PerformGroupUnit& entry, int32_t& x, int32_t& y, int32_t& z,
                                    int32_t& dir) const {
    int32_t cx = 0, cy = 0;
    get_centre(cx, cy);
    // A member stands on a 2 x 2 block.
    turn_from_centre(direction, cx, cy, entry.x, entry.y, 2, 2, x, y);
    dir = (direction + entry.direction) % 8;
    z = stage_surface(item_id) + entry.z;
    return z;
}

int32_t ItemStage::get_prop_place(const PerformGroupItem& entry, int32_t& x, int32_t& y, int32_t& z,
                                  int32_t& dir) const {
    int32_t cx = 0, cy = 0;
    get_centre(cx, cy);
    dir = (direction + entry.direction) % 8;
    const ItemInfo* prop = item_res.find_record(entry.item);
    // The size is that at the final facing, so `dir` has to be worked out first. A prop with no
    // record counts as 1 x 1.
    const int32_t w = prop ? prop->get_width(dir) : 1, h = prop ? prop->get_height(dir) : 1;
    turn_from_centre(direction, cx, cy, entry.x, entry.y, w, h, x, y);
    z = stage_surface(item_id) + entry.z;
    return z;
}
