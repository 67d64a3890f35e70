#include "unit/Unit.h"

#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/ItemRef.h"
#include "item/ModelRes.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/UnitConstants.h"

namespace {
constexpr int32_t STORY_HELPER = 1;      // the story character who carries an item
constexpr int32_t HELPER_ITEM_TYPE = 78; // the item it carries in its left hand
constexpr int32_t SEARCH_RADIUS = 10;
constexpr int16_t DINING_CHAIR_CLASS = 3;
constexpr int32_t USE_VARIANT = 1; // the use spots as the item lists them
constexpr int32_t UNIT_CELLS = 2;  // a unit stands on 2 x 2 cells

// The rest poses: standing, the idle poses, the story characters' and chefs' rest poses and
// the held second halves of the cut-scene pairs.
constexpr int16_t REST_ACTIONS[] = {
    0,   9,   32,  249, 250, 254, 260, 264, 271, 275, 279, 283, 284, 288, 289, 290, 295,
    296, 297, 298, 302, 306, 311, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325,
    326, 336, 338, 340, 342, 344, 346, 348, 350, 363, 365, 367, 369, 371, 374, 377, 379,
    381, 383, 385, 387, 389, 392, 394, 396, 398, 400, 402, 406, 408, 503, 506,
};
} // namespace

Floor* Unit::get_floor() const {
    return floor_array.get_floor(floor_recno);
}

Firm* Unit::get_firm() const {
    const Floor* f = get_floor();
    return f ? f->get_firm() : nullptr;
}

Place* Unit::get_place() const {
    const Floor* f = get_floor();
    return f ? f->as_place() : nullptr;
}

int32_t Unit::get_firm_site() const {
    const Firm* f = get_firm();
    return f ? f->recno : 0;
}

int32_t Unit::get_visitor_link() {
    const UnitCustomer* guest = as_customer();
    return guest ? guest->get_visitor_link() : 0;
}

bool Unit::is_rest_action(int32_t action_id) {
    for (int16_t a : REST_ACTIONS)
        if (a == action_id) return true;
    return false;
}

bool Unit::is_order_idle() const {
    return (order.order_id == 0 || order.order_id == 1) &&
           (pending_order.order_id == 0 || pending_order.order_id == 1) && is_rest_action(action.action_id);
}

float Unit::get_base_walk_distance() {
    const float mult =
        sys.view_mode == VIEW_MODE_CITY ? unit_constants.walk_speed_city : unit_constants.walk_speed_inside;
    return float(sys.elapsed_ms) * mult / 1000.0f * float(sys.game_speed);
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
    // 5-6: the rest of the look, the face scripts it moves by and its animation set.
    pick_appearance();
    load_look_morphs();
    fetch_anim_set();
    // 7: a firm's staff and guests start with their back to the entrance door.
    if (Firm* f = get_firm())
        if (const ItemDoor* door = f->get_entrance_door()) {
            dir.set_dir8(door->direction);
            turn_around();
        }
    // 8: room for a path.
    path_points.assign(PATH_CAPACITY, 0);
    path_capacity = PATH_CAPACITY;
    // 9: the story character.
    if (get_character_id() == STORY_HELPER) hold_item(HELPER_ITEM_TYPE, 'l', 0);
    // 10: standing, idle from now.
    idle_since = int32_t(sys.game_time_ms);
    action = UnitAction{};
    init_state = 255;
}

void Unit::fetch_anim_set() {
    const UniqueModel* unique = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
    // Values, not references: both records are packed.
    const ModelClass* rec =
        model_res.get_class(unique ? int32_t(unique->model_class) : int32_t(appearance.model_class));
    const UnitBody* body = unique ? nullptr : model_res.get_body(appearance.body);
    // A body of the special kind (the user bodies) takes the class's second set when it has one.
    int32_t set = rec ? rec->anim_set : 0;
    if (rec && body && body->source == UnitBody::FROM_USER && rec->user_anim_set) set = rec->user_anim_set;
    anim_set = set ? animation_res(set) : nullptr;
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
        release_all_held_items(-FADE_STEPS, true); // the unit goes: nothing left fading
        end_door_pass();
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

void Unit::reserve_cells_at(int32_t x_cell, int32_t y_cell) {
    if (flags & FLAG_CELLS_RESERVED) return;
    move_reservation(x_cell * CELL_SIZE, y_cell * CELL_SIZE);
}

namespace {
bool block_open(const Floor* f, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x + 1 < f->width && y + 1 < f->height &&
           f->is_rect_open(x, y, x + 1, y + 1, false);
}
} // namespace

bool Unit::move_to_floor(int32_t floor, int32_t x_cell, int32_t y_cell) {
    Floor* old_floor = get_floor();
    Firm* old_firm = get_firm();
    Floor* new_floor = floor_array.get_floor(floor);
    if (!new_floor) return false;
    Firm* new_firm = new_floor->get_firm();
    if (x_cell == -1 || y_cell == -1) {
        x_cell = walk_x16 >= 0 ? walk_x16 / CELL_SIZE : cell_x();
        y_cell = walk_y16 >= 0 ? walk_y16 / CELL_SIZE : cell_y();
    }
    // The unit's own block does not stand in its way.
    const bool own_block = new_floor == old_floor && (flags & FLAG_CELLS_RESERVED) &&
                           walk_x16 == x_cell * CELL_SIZE && walk_y16 == y_cell * CELL_SIZE;
    if (!own_block && !block_open(new_floor, x_cell, y_cell)) {
        const int32_t room = new_floor->get_room_at(x_cell, y_cell);
        int32_t fx = x_cell, fy = y_cell;
        if (!new_floor->get_best_passable_floor_location(x_cell, y_cell, fx, fy, room, SEARCH_RADIUS, 0) &&
            !new_floor->find_random_free_location(fx, fy, room))
            return false;
        x_cell = fx;
        y_cell = fy;
    }
    const bool firm_changed = old_firm != new_firm;
    // A chef keeps its own clothes; the others dress as the new restaurant says.
    if (firm_changed && new_firm && unit_type != TYPE_CHEF) put_on_uniform(new_firm->get_uniform(unit_type));
    set_location(floor, x_cell, y_cell);
    if (old_floor != new_floor) {
        if (old_floor)
            for (int32_t n = int32_t(old_floor->units.size()); n >= 1; --n)
                if (old_floor->units[size_t(n - 1)] == recno) {
                    old_floor->detach_unit(n, firm_changed);
                    break;
                }
        new_floor->attach_unit(recno, firm_changed);
    }
    update_floor_cell();
    return true;
}

void Unit::update_floor_cell() {
    const Floor* f = get_floor();
    room_recno = int16_t(f ? f->get_room_at(cell_x(), cell_y()) : 0);
}

bool Unit::must_sit_from_back(const ItemRef& seat) {
    int32_t ux = 0, uy = 0, udir = 0;
    const Floor* f = get_floor();
    if (f && seat.item_class == DINING_CHAIR_CLASS &&
        seat.get_use_location_default(USE_VARIANT, UNIT_CELLS, UNIT_CELLS, ux, uy, udir, 0)) {
        const bool own_cell = ux == cell_x() && uy == cell_y();
        return !block_open(f, ux, uy) && !own_cell;
    }
    error_report.fatal("Can't check sit-side!!");
    return false;
}

// ---- items in use ----

void Unit::set_item_user(int32_t item_recno, bool take, int32_t slot) {
    Item* item = item_array.get(item_recno);
    if (!item) return;
    if (take)
        item->take_user_slot(recno, slot);
    else if (item->find_user_slot(recno) >= 0)
        item->free_user_slot(recno);
}

bool Unit::is_item_taken(int32_t item_recno) const {
    Item* item = item_array.get(item_recno);
    return item && item->is_occupied(-1);
}

void Unit::release_item(int32_t* item_recno, bool remove_from_floor) {
    if (const Item* item = item_array.get(*item_recno)) {
        Floor* f = floor_array.get_floor(item->floor);
        int32_t n = 0;
        for (size_t i = f ? f->items.size() : 0; i >= 1 && !n; --i)
            if (f->items[i - 1].recno == *item_recno) n = int32_t(i);
        if (n)
            f->remove_item(n, remove_from_floor);
        else
            item_array.del_item(*item_recno);
    }
    *item_recno = 0;
}

