// What the views ask of an item each frame it is shown: whether it is drawn, the alpha its actor
// shows, its particle effect's step, the flicker of electric parts, action animations, the
// height it takes, and a seat's pose.
#include "core/Misc.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/ItemSeat.h"
#include "item/ItemTintedItem.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <cctype>
#include <cstring>

bool Item::is_drawn_in(const BaseView* view) const {
    if (!view || !view->restricted_drawing) return true;
    // Doors, entrance doors, stairs and timed items stay hidden while a restaurant is selected.
    if ((item_class == 6 || item_class == 11 || item_class == 17 || item_class == 22) &&
        city_view.selected_firm)
        return false;
    return alpha == 255;
}

void Item::apply_alpha(Actor* actor) const {
    if (!actor) return;
    // A tinted item's frame lays its colour when the actor lacks it; the alpha follows next.
    if (ItemTintedItem* tinted = const_cast<Item*>(this)->as_tinted_item();
        tinted && tinted->lay_colour(actor))
        return;
    actor->set_alpha(shown_alpha(), 0);
}

void ItemTintedItem::set_colour(const uint8_t new_colour[4]) {
    if (std::memcmp(colour, new_colour, sizeof colour) == 0) return;
    std::memcpy(colour, new_colour, sizeof colour);
    coloured_actor = nullptr;
}

bool ItemTintedItem::lay_colour(Actor* actor) {
    if (coloured_actor == actor) return false;
    uint32_t argb = 0;
    std::memcpy(&argb, colour, sizeof argb); // blue, green, red, alpha: 0xAARRGGBB
    for (int32_t m = 0; actor->plane && m < actor->plane->material_count; ++m) {
        Material& mat = actor->plane->materials[m];
        mat.blend_mode = 10; // blended with what lies behind
        mat.pass_kind = 2;
        mat.set_diffuse(argb);
        mat.set_ambient(argb);
    }
    // Where the mesh carries its colour in its vertices, they take the colour too: a view that
    // lights no actor (a place's hall) draws that colour, not the material's.
    if (actor->plane) actor->plane->set_vertex_color(argb);
    coloured_actor = actor;
    return true;
}

void Item::update_effect() {
    ParticleEmitterInstance* instance = emitter_id ? particle_emitter_manager.get(emitter_id) : nullptr;
    if (!instance || !actor_id || sys.game_speed == 0 || (state_flags & REMOVING)) return;
    const Floor* f = floor_array.get_floor(floor);
    BaseView& view = f && f->as_place() ? static_cast<BaseView&>(place_view) : city_view;
    if (view.view) instance->update(view.view);
}

namespace {
bool names_electricity(const char* name) {
    char upper[Texture::NAME_LEN + 1];
    size_t n = 0;
    for (; name[n] && n < sizeof upper - 1; ++n)
        upper[n] = char(std::toupper(uint8_t(name[n])));
    upper[n] = 0;
    return std::strstr(upper, "ELECTRICITY") != nullptr;
}
} // namespace

void Item::flicker_electricity(Plane* plane) {
    static const char* const LIGHTNING[3] = {"Electricity01", "Electricity02", "Electricity03"};
    for (int32_t m = 0; plane && m < plane->material_count; ++m) {
        Texture*& slot = plane->materials[m].textures[0];
        if (!slot || !names_electricity(slot->name)) continue;
        Texture* next = texture_manager.get(LIGHTNING[misc.random(3)]);
        if (!next) continue;
        texture_manager.release(slot);
        slot = next;
    }
}

void Item::play_action(Actor* actor, int32_t action, uint32_t start_time, int32_t loop) const {
    if (!actor || !actor->anim_set) return;
    if (const char* name = get_action_anim_name(action, type, actor))
        actor->set_animation(actor->anim_set, name, start_time, loop, 0, 0);
}

void Item::get_height_range(float& lowest, float& highest) const {
    lowest = highest = 0;
    const ItemInfo* info = item_res.find_record(item_id);
    if (!info) return;
    float base = 0;
    switch (item_res.get_type_letter(info->item_type)) {
    case 'C':
    case 'G':
    case 'W':
        base = info->mount_height;
        break;
    case 'O':
        // Standing on another item: the surface of the first item under it that is neither
        // another such item nor a floor covering.
        if (const Floor* f = floor_array.get_floor(floor))
            for (const ItemRef& r : f->items) {
                const Item* below = r.item;
                if (!below || below == this || r.x2 < x1 || r.x1 > x2 || r.y2 < y1 || r.y1 > y2) continue;
                const ItemInfo* b = item_res.find_record(below->item_id);
                if (!b || b->item_type == 25 || item_res.get_type_letter(b->item_type) == 'O') continue;
                base = b->surface_height;
                break;
            }
        break;
    default:
        break;
    }
    float low = 0, high = 0;
    const_cast<ItemInfo*>(info)->calc_model_bounds(low, high);
    lowest = low + base;
    highest = high + base;
}

void ItemSeat::apply_pose(D3DMATRIX& m) const {
    // Leaning moves the model along its own horizontal axes; a turn spins it about its own up.
    if (lean_back != 0) m._41 -= lean_back * m._21, m._42 -= lean_back * m._22, m._43 -= lean_back * m._23;
    if (lean_side != 0) m._41 -= lean_side * m._11, m._42 -= lean_side * m._12, m._43 -= lean_side * m._13;
    if (turn != 0) {
        D3DMATRIX spin;
        matrix_rotation_z(spin, turn * 0.017453292f);
        D3DMATRIX turned;
        matrix_multiply(turned, spin, m);
        m = turned;
    }
}
