#include "unit/Unit.h"

#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitFloorOps.h"

namespace {
constexpr int32_t STORY_HELPER = 1;      // the story character who carries an item
constexpr int32_t HELPER_ITEM_TYPE = 78; // the item it carries in its left hand
constexpr int32_t LEFT_HAND = 1;
constexpr int32_t SEARCH_RADIUS = 10;
} // namespace

Floor* Unit::get_floor() const {
    return floor_array.get_floor(floor_recno);
}

void Unit::init(int32_t type, int32_t floor, int32_t x_cell, int32_t y_cell, const UnitAppearance& look,
                int32_t role_1, int32_t role_2, int32_t role_3) {
    // 1-2: kind, place and look.
    unit_type = uint8_t(type);
    set_location(floor, x_cell, y_cell);
    appearance = look;
    flags |= FLAG_SHADOW;
    // 3-4: the role's own data; no animation pending, the story character not known yet.
    init_role(role_1, role_2, role_3);
    pending_anim_id = -1;
    pending_anim_frame = -1;
    pending_anim_flag = 255;
    character_id = -1;
    // 5-6: the rest of the look and its animation set.
    pick_appearance();
    fetch_anim_set();
    // 7: a firm's staff and guests start with their back to the entrance door.
    if (Floor* f = get_floor()) {
        const int32_t door_dir = floor_ops::entrance_door_dir(floor_ops::get_firm(f));
        if (door_dir >= 0) {
            dir.set_dir8(door_dir);
            turn_around();
        }
    }
    // 8: room for a path.
    path_points.assign(PATH_CAPACITY, 0);
    path_capacity = PATH_CAPACITY;
    // 9: the story character.
    if (get_character_id() == STORY_HELPER) hold_item(HELPER_ITEM_TYPE, LEFT_HAND, 0);
    // 10: standing, idle from now.
    idle_since = int32_t(sys.game_time_ms);
    action_id = 0;
    init_state = 255;
}

void Unit::fetch_anim_set() {
    const int32_t model_class = uses_unique_model() && model_res.get_unique(appearance.unique_model)
                                    ? model_res.get_unique(appearance.unique_model)->model_class
                                    : appearance.model_class;
    const ModelClass* rec = model_res.get_class(model_class);
    anim_set = rec && rec->anim_set ? animation_res(rec->anim_set) : nullptr;
}

void Unit::deinit() {
    if (get_init_state() != 1) {
        release_item(&carried_item_1, true);
        release_item(&carried_item_2, true);
        path_points.clear();
        path_capacity = 0;
        path_index = 0;
        path_cost = 0;
        if (!sys.quit) release_cells_if_held();
        release_all_held_items(0, 0);
        for (int32_t item : {use_item, use_item_3, use_item_4})
            if (item) set_item_user(item, false, 0);
        free_morphs();
        free_custom_counters();
    }
    init_state = 0;
}

void Unit::set_location(int32_t floor, int32_t x_cell, int32_t y_cell) {
    release_cells_if_held();
    floor_recno = int16_t(floor);
    x = float(x_cell * CELL_SIZE);
    y = float(y_cell * CELL_SIZE);
    move_reservation(x_cell * CELL_SIZE, y_cell * CELL_SIZE);
    z = 0;
}

void Unit::move_reservation(int32_t world_x, int32_t world_y) {
    release_cells_if_held();
    Floor* f = get_floor();
    if (!f) return;
    walk_x16 = int16_t(world_x);
    walk_y16 = int16_t(world_y);
    floor_ops::set_block(f, world_x / CELL_SIZE, world_y / CELL_SIZE, CELL_UNIT);
    flags |= FLAG_CELLS_RESERVED;
}

void Unit::release_cells() {
    if (Floor* f = get_floor(); f && walk_x16 >= 0 && walk_y16 >= 0)
        floor_ops::set_block(f, walk_x16 / CELL_SIZE, walk_y16 / CELL_SIZE, CELL_OPEN);
    walk_x16 = walk_y16 = -1;
    flags &= uint8_t(~FLAG_CELLS_RESERVED);
}

void Unit::reserve_cells_at(int32_t x_cell, int32_t y_cell) {
    if (flags & FLAG_CELLS_RESERVED) return;
    move_reservation(x_cell * CELL_SIZE, y_cell * CELL_SIZE);
}

bool Unit::move_to_floor(int32_t floor, int32_t x_cell, int32_t y_cell) {
    Floor* old_floor = get_floor();
    Floor* new_floor = floor_array.get_floor(floor);
    if (!new_floor) return false;
    Firm* old_firm = old_floor ? floor_ops::get_firm(old_floor) : nullptr;
    Firm* new_firm = floor_ops::get_firm(new_floor);
    if (x_cell == -1 || y_cell == -1) {
        x_cell = walk_x16 >= 0 ? walk_x16 / CELL_SIZE : cell_x();
        y_cell = walk_y16 >= 0 ? walk_y16 / CELL_SIZE : cell_y();
    }
    // The unit's own block does not stand in its way.
    const bool own_block = floor == floor_recno && (flags & FLAG_CELLS_RESERVED) &&
                           walk_x16 == x_cell * CELL_SIZE && walk_y16 == y_cell * CELL_SIZE;
    if (!own_block && !floor_ops::is_block_open(new_floor, x_cell, y_cell)) {
        const int32_t room = new_floor->get_room_at(x_cell, y_cell);
        int32_t fx = x_cell, fy = y_cell;
        if (!new_floor->get_best_passable_floor_location(x_cell, y_cell, fx, fy, room, SEARCH_RADIUS, 1) &&
            !floor_ops::find_random_free_location(new_floor, fx, fy, room))
            return false;
        x_cell = fx;
        y_cell = fy;
    }
    const bool firm_changed = old_firm != new_firm;
    if (firm_changed && unit_type != TYPE_CHEF) put_on_uniform(floor_ops::get_uniform(new_firm, unit_type));
    set_location(floor, x_cell, y_cell);
    if (old_floor != new_floor) {
        if (old_floor) floor_ops::remove_from_list(old_floor, int16_t(recno), firm_changed);
        floor_ops::add_to_list(new_floor, int16_t(recno), firm_changed);
    }
    update_floor_cell();
    return true;
}

void Unit::update_floor_cell() {
    const Floor* f = get_floor();
    room_recno = int16_t(f ? f->get_room_at(cell_x(), cell_y()) : 0);
}

// ---- held items, morphs and custom animations: the least that serves until their parts
// are built ----

void Unit::hold_item(int32_t item_type, int32_t hand, uint8_t flag) {
    call_log.add("Unit::hold_item(%d, %d, %d, %d)", recno, item_type, hand, flag);
}

void Unit::release_all_held_items(int32_t code, uint8_t flag) {
    call_log.add("Unit::release_all_held_items(%d, %d, %d)", recno, code, flag);
    for (int32_t& item : hand_items)
        item = 0;
}

void Unit::release_item(int32_t* item_recno, bool remove_from_floor) {
    if (*item_recno) call_log.add("Unit::release_item(%d, %d, %d)", recno, *item_recno, remove_from_floor);
    *item_recno = 0;
}

void Unit::set_item_user(int32_t item_recno, bool take, int32_t slot) {
    call_log.add("Unit::set_item_user(%d, %d, %d, %d)", recno, item_recno, take, slot);
}
