#include "item/Item.h"

#include "core/Misc.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>

Item::~Item() {
    Item::deinit();
}

void Item::init(int32_t id, int32_t dir, int32_t cell_x, int32_t cell_y) {
    item_id = int16_t(id);
    const ItemInfo* info = item_res.find_record(id);
    item_class = info ? info->item_class : 0;
    item_type = info ? info->item_type : 0;
    direction = uint8_t(dir);
    x1 = int16_t(cell_x);
    y1 = int16_t(cell_y);
    x2 = int16_t(cell_x + (info ? info->get_width(dir) : 1) - 1);
    y2 = int16_t(cell_y + (info ? info->get_height(dir) : 1) - 1);
    link = -1;
    user_slot_count = info ? info->user_slot_count : 0;
    user_slots.assign(size_t(std::max<int16_t>(user_slot_count, 0)), 0);
}

void Item::deinit() {
    if (actor_id) {
        city_view.delete_actor(actor_id);
        actor_id = 0;
    }
    if (emitter_id && particle_emitter_manager.get(emitter_id)) particle_emitter_manager.remove(emitter_id);
    emitter_id = 0;
    user_slots.clear();
    user_slot_count = 0;
    user_unit_id = 0;
}

void Item::copy_from(const Item& from) {
    type = from.type;
    x = from.x, y = from.y, z = from.z;
    h_dir = from.h_dir, v_dir = from.v_dir, r_dir = from.r_dir;
    scale = from.scale;
    effect.type = from.effect.type;
    effect.x = from.effect.x, effect.y = from.effect.y, effect.z = from.effect.z;
    effect_owner = from.effect_owner;
    item_set = from.item_set;
    recno = from.recno;
    floor = from.floor;
    room_id = from.room_id;
    item_class = from.item_class;
    item_type = from.item_type;
    item_id = from.item_id;
    direction = from.direction;
    x1 = from.x1, y1 = from.y1, x2 = from.x2, y2 = from.y2;
    ground_z = from.ground_z;
    link = from.link;
    alpha = from.alpha;
    user_unit_id = from.user_unit_id;
    state_flags = from.state_flags;
    std::memcpy(label, from.label, sizeof label);
    std::memcpy(anim_name, from.anim_name, sizeof anim_name);
}

void Item::reset() {
    for (int16_t& unit : user_slots) {
        const Unit* u = unit ? unit_array.get_unit(unit) : nullptr;
        if (!u) unit = 0;
    }
}

void Item::get_ref(ItemRef& ref) {
    ref.item = this;
    ref.recno = recno;
    ref.item_class = item_class;
    ref.item_type = item_type;
    ref.item_id = item_id;
    ref.direction = direction;
    ref.x1 = x1, ref.y1 = y1, ref.x2 = x2, ref.y2 = y2;
}

bool Item::is_occupied(int32_t slot) {
    if (state_flags & REMOVING) return true;
    if (slot >= 0) return slot < int32_t(user_slots.size()) && user_slots[size_t(slot)] != 0;
    return std::any_of(user_slots.begin(), user_slots.end(), [](int16_t u) { return u != 0; });
}

int32_t Item::take_user_slot(int32_t unit, int32_t slot) {
    if (user_slots.empty()) return -1;
    if (slot >= 0) {
        // A slot outside the item's own would write past them.
        if (slot >= int32_t(user_slots.size())) return -1;
        user_slots[size_t(slot)] = int16_t(unit);
        return slot;
    }
    if (slot != -1) return -1;
    const int32_t free_count = int32_t(std::count(user_slots.begin(), user_slots.end(), int16_t(0)));
    if (free_count == 0) return -1;
    int32_t pick = misc.random(free_count);
    for (size_t n = 0; n < user_slots.size(); ++n)
        if (user_slots[n] == 0 && pick-- == 0) {
            user_slots[n] = int16_t(unit);
            return int32_t(n);
        }
    return -1;
}

void Item::free_user_slot(int32_t unit) {
    const int32_t n = find_user_slot(unit);
    if (n >= 0) user_slots[size_t(n)] = 0;
}

int32_t Item::find_user_slot(int32_t unit) const {
    for (size_t n = 0; n < user_slots.size(); ++n)
        if (user_slots[n] == unit) return int32_t(n);
    return -1;
}

Unit* Item::get_user_unit() const {
    return unit_array.get_unit(user_unit_id);
}

void Item::set_label(const char* text) {
    std::snprintf(label, sizeof label, "%s", text ? text : "");
}

void Item::update_alpha() {
    if (alpha >= 254) {
        alpha = 255;
        return;
    }
    const bool removing = state_flags & REMOVING;
    if (sys.skip_count > 0) {
        alpha = removing ? 0 : 255;
        return;
    }
    const int32_t speed = std::max<int32_t>(sys.game_speed, 1);
    const int32_t step = std::max(1, int32_t(float(sys.elapsed_ms) * 0.255f * float(speed)));
    const int32_t next = removing ? alpha - step : alpha + step;
    alpha = uint8_t(std::clamp(next, 0, 254));
}

uint8_t Item::shown_alpha() const {
    return item_type == 112 || item_type == 115 || item_type == 122 ? 0 : alpha;
}
