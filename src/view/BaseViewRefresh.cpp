// Before each frame the views bring the actors of the units and items they show up to date:
// missing actors are made, floor-local positions go through the floor's matrix, held items
// hang on their hands, and blob shadows stand in for real shadows while those are off.
#include "audio/SoundMan.h"
#include "core/ByteAngle.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemTintedItem.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "scene/ActorArray.h"
#include "scene/Sector.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/ShadowRes.h"
#include "unit/Unit.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/ObjectType.h"
#include "view/PlaceView.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps what a view draws in step with the game's units and items. The unit pass finds or makes
// the body, accessory and hand actors, poses and places the body, attaches the other parts, and
// then settles sector, blob shadow and sound. The item pass lays an actor out only when its state
// or a missing ground height asks for it, and handles alpha, effects and shadow apart from that.
// Both send floor-local points through on_floor. Sounds of a place's items have a pass of their
// own.
constexpr float CELL = 16.0f;
constexpr float UNIT_OFFSET = 16.0f; // a unit stands at the centre of its 2 x 2 cell block
constexpr float UNIT_SHADOW_SIZE = 32.0f;
constexpr float EDGE_SHIFT = 8.0f; // seats stand half a cell toward the edge they face
constexpr int16_t EDGE_CENTRED_CLASS = 3;
constexpr int32_t RUG_ITEM_TYPE = 25;
constexpr int32_t OBJECTS_NOT_HOSTS = 2; // the floor's overlap filter: neither objects nor rugs
constexpr int32_t BLOB_STAGE_MODE = 0x20002;
constexpr uint32_t BLACK_AMBIENT = 0xFF000000;
constexpr const char* UNIT_SHADOW = "128x128c";
// Hand slots: 1-4 the left hand, 5-8 the right.
constexpr int32_t HAND = 4;
// The attach mode of a left-hand item by its attach kind (1, 2, 3; anything else 0).
constexpr int32_t LEFT_ATTACH_MODE[4] = {0, 2, 4, 1};
constexpr int32_t RIGHT_ATTACH_MODE = 3;
constexpr int32_t ACCESSORY_ATTACH_KIND = 1;
constexpr uint8_t CUSTOM_ACCESSORY = 2;

// Real shadows are off: the views draw blob shadows instead.
bool blob_shadows() {
    return game_option.shadow_detail == 0;
}

// A null floor gives the identity matrix, so coordinates pass through on_floor unchanged. The
// matrix is static because a reference to it is returned.
const D3DMATRIX& floor_matrix(const Floor* floor) {
    static const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return floor ? floor->matrix : identity;
}

D3DVECTOR on_floor(const Floor* floor, float x, float y, float z) {
    D3DVECTOR p;
    point_transform(p, D3DVECTOR{x, y, z}, floor_matrix(floor));
    return p;
}

ItemInfo* info_of(const Item* item) {
    return item_res.find_record(item->item_id) ? item_res.get_item(item->item_id) : nullptr;
}

// Item types count from 1. Type 0 or one above type_count gives 0, which matches no layout case in
// update_item_actor.
char layout_letter(const ItemInfo* info) {
    return info && info->item_type >= 1 && info->item_type <= item_res.type_count
               ? char(item_res.get_item_type(info->item_type)->type_letter)
               : 0;
}

Actor* emitter_actor(const Item* item) {
    ParticleEmitterInstance* in = item->emitter_id ? particle_emitter_manager.get(item->emitter_id) : nullptr;
    return in ? in->emitter.actor : nullptr;
}

// The actor must leave its old sector before it joins the new one: a sector chains its actors
// through their own sector_next link, and one link cannot serve two lists.
void move_into(Actor* actor, Sector* sector) {
    if (!actor || !sector || actor->sector == sector) return;
    if (actor->sector) actor->sector->remove_actor(actor);
    sector->add_actor(actor);
}

void set_row_switches(Actor* actor) {
    if (actor && actor->plane) {
        actor->plane->set_level(0, 0, 1);
        actor->plane->set_level(1, 1, 0);
    }
}

// The face's morph targets, for a unit that plays morph scripts: its head's own file beside the
// head's model (NAME.MDA), when the head has one.
constexpr const char* FACE_MORPH = "FACE";
void add_face_morphs(Actor* head, int32_t head_id) {
    UnitHead* kind = model_res.get_head(head_id);
    // The find_morph test keeps the morph from being added twice, since the caller may ask again
    // on a later refresh.
    if (!head || !kind || head->find_morph(FACE_MORPH)) return;
    if (kind->has_face_morphs()) head->add_morph(FACE_MORPH, kind->folder, kind->model_name, nullptr);
}

} // namespace

// The body comes first: without one the method ends early, and accessory, hands, sector and shadow
// wait for a later call.
void BaseView::update_unit_actors(Unit* unit) {
    Floor* floor = floor_array.get_floor(unit->floor_recno);
    const int32_t counts[2] = {unit->count_left_hand_items(), unit->count_right_hand_items()};
    Actor* body = get_actor(unit->actor_recno);
    Actor* accessory = get_actor(unit->actor_aux);
    // Indexed like hand_items, the right hand starting at slot 4. With two items on the left and
    // one on the right, slots 0, 1 and 4 can be filled; the others stay null and are skipped
    // below.
    Actor* hands[Unit::HAND_SLOTS] = {};
    for (int32_t h = 0; h < 2; ++h)
        for (int32_t i = counts[h] - 1; i >= 0; --i)
            if (Item* held = item_array.get(unit->hand_items[h * HAND + i]))
                hands[h * HAND + i] = get_actor(held->actor_id);

    if (!body) {
        if (unit->uses_unique_model()) {
            if (UniqueModel* m = model_res.get_unique(unit->appearance.unique_model))
                body = add_unit_actor(m->get_model(), unit, 0, 0);
        } else if (UnitBody* m = model_res.get_body(unit->appearance.body)) {
            body = add_unit_actor(m->get_model(), unit, 0, 0);
            // The head variant on every level of detail, so that the face stays the same at
            // every distance.
            if (ModelTexture* variant = model_res.get_texture(unit->get_head_variant());
                variant && body && body->plane)
                body->plane->put_first_texture(variant->get_texture(), true);
        }
    }
    if (!body) return;
    set_row_switches(body);
    unit->set_animation(body, sys.frame_time_ms);

    const D3DVECTOR at = on_floor(floor, unit->x + UNIT_OFFSET, unit->y + UNIT_OFFSET, unit->z);
    if (const D3DVECTOR was = body->get_position(); std::memcmp(&at, &was, sizeof at) != 0)
        body->set_position(at);
    D3DMATRIX turn;
    matrix_multiply(turn, *matrix_rotation_byte_angle(unit->dir), floor_matrix(floor));
    body->set_rotation(turn);

    // Only a missing accessory is made and attached. The custom test comes before the customer
    // test, so a custom accessory on a customer is shifted by 1.0, not -0.3.
    if (!accessory && unit->get_accessory_model()) {
        if (UnitHead* m = model_res.get_head(unit->get_accessory_model())) {
            accessory = add_unit_actor(m->get_model(), unit, 1, 0);
            const float none[3] = {};
            unit->attach_actor(accessory, ACCESSORY_ATTACH_KIND, none, none);
            if (m->source == CUSTOM_ACCESSORY)
                accessory->set_position_xyz(1.0f, 0, 0);
            else if (unit->is_customer())
                accessory->set_position_xyz(-0.3f, 0, 0);
        }
    }
    if (accessory && accessory->morph_count == 0 && unit->morph_count() > 0)
        add_face_morphs(accessory, unit->get_accessory_model());

    for (int32_t h = 0; h < 2; ++h)
        for (int32_t i = counts[h] - 1; i >= 0; --i) {
            const int32_t slot = h * HAND + i;
            if (hands[slot]) continue;
            Item* held = item_array.get(unit->hand_items[slot]);
            ItemInfo* held_info = held ? info_of(held) : nullptr;
            // The last two arguments tell the parts apart: 0 is the body, 1 the accessory, 2 and 3
            // the left and right hand, with the place in the hand counted from 1. Slot 5 thus
            // passes 3 and 2.
            hands[slot] = add_unit_actor(held_info ? held_info->get_model() : nullptr, unit, 2 + h, i + 1);
            const Unit::HandAttach& a = unit->hand_attach[slot];
            // A left-hand kind of 2 gives mode 4. A kind outside 1 to 3 must not index the table
            // and gives 0; the right hand ignores the kind.
            const int32_t mode =
                h == 0 ? (a.kind >= 1 && a.kind <= 3 ? LEFT_ATTACH_MODE[a.kind] : 0) : RIGHT_ATTACH_MODE;
            unit->attach_actor(hands[slot], mode, a.offset, a.values);
            if (this == &city_view && hands[slot]->sector && hands[slot]->plane)
                hands[slot]->sector->light_plane(hands[slot]->plane, BLACK_AMBIENT);
        }
    for (Actor* hand : hands)
        if (hand && hand->on_event) hand->on_event(hand, view, 1, nullptr, nullptr, nullptr);

    // The items the unit works (a lift's cage, an oven's door, a chair pulled out) play the
    // clips its actions started on them.
    for (int32_t i = 0; i < unit->item_anim_count; ++i)
        if (const Item* worked = item_array.get(unit->item_anims[i].item))
            if (Actor* a = get_actor(worked->actor_id)) unit->sync_item_actor(a);

    // The accessory follows the body's pose of this very frame.
    if (accessory && body->anim_set) {
        body->update_clock();
        if (body->on_event) body->on_event(body, view, 1, nullptr, nullptr, nullptr);
    }

    for (int32_t slot = 0; slot < Unit::HAND_SLOTS; ++slot) {
        if (!hands[slot]) continue;
        hands[slot]->step();
        Item* held = item_array.get(unit->hand_items[slot]);
        if (!held) continue;
        if (Actor* e = emitter_actor(held)) e->state = 0;
        // A tinted marker shows its colour in the hand as it does on the floor.
        if (ItemTintedItem* tinted = held->as_tinted_item()) tinted->lay_colour(hands[slot]);
    }

    const float none[3] = {};
    // A carried item that is also in a hand is shown by that hand's actor, otherwise by its own.
    // This runs after the hand loop, so actors made in this very call are found too.
    for (int32_t id : {unit->carried_item_1, unit->carried_item_2}) {
        Item* item = item_array.get(id);
        if (!item) continue;
        Actor* shown = nullptr;
        for (int32_t slot = 0; slot < Unit::HAND_SLOTS && !shown; ++slot)
            if (unit->hand_items[slot] == id) shown = hands[slot];
        if (!shown) shown = get_actor(item->actor_id);
        if (shown) unit->attach_actor(shown, 0, none, none);
    }

    // The body's sector alone is tested; accessory and hands then move along with it.
    if (Sector* sector = get_sector(unit->room_id); sector && body->sector != sector) {
        move_into(body, sector);
        move_into(accessory, sector);
        for (Actor* hand : hands)
            move_into(hand, sector);
    }

    if (blob_shadows() && (unit->flags & Unit::FLAG_SHADOW) && body->visible_now) {
        if (Scene* scene = get_scene()) {
            // The square starts at the unit's own x and y. For x = 64 the body stands at 80 and
            // the shadow spans 64 to 96, so both share a centre. The extra 1 in z lifts it off the
            // plane the unit stands on.
            const D3DVECTOR a = on_floor(floor, unit->x, unit->y, unit->z + 1);
            const D3DVECTOR b =
                on_floor(floor, unit->x + UNIT_SHADOW_SIZE, unit->y + UNIT_SHADOW_SIZE, unit->z + 1);
            if (const int32_t shadow = shadow_res.find(UNIT_SHADOW))
                shadow_res.add_fake_shadow(scene, 0, shadow, a, b, 0xFFFFFFFF, BLOB_STAGE_MODE);
        }
    }

    // The closing scene's own actions play without their sounds.
    const bool quiet_action =
        (unit->action.action_id >= 23 && unit->action.action_id <= 27) ||
        (unit->action.action_id >= 35 && unit->action.action_id <= 39);
    if (!(this == &place_view && place_view.is_ending_scene() && quiet_action))
        sound_man.update_unit_sound(body);
}

// Returns 0 once a item marked for removal has faded out, else 1, even when there is neither actor
// nor record. An actor in state 0 is laid out and goes to 1, so a new cell or direction normally
// shows only after the state is put back to 0.
int32_t BaseView::update_item_actor(Item* item) {
    ItemInfo* info = info_of(item);
    Floor* floor = floor_array.get_floor(item->floor);
    Actor* actor = get_actor(item->actor_id);
    if (!actor) {
        if (!info) return 1;
        actor = add_item_actor(info->get_model(), item);
        if (!actor->has_anim_set && info->anim_name[0]) {
            int32_t set = 0, index = 0;
            if (AnimDef* anim = animation_res.find_anim(info->anim_name, &set, &index, true))
                actor->set_animation(anim, info->anim_name, sys.game_time_ms, 1, 0, 0);
        }
    }
    set_row_switches(actor);
    if (actor->anim_set && !item->as_entrance_door()) item->start_animation(0);
    // The layout below sets state 1 after this test, so an animated city item is lit here on the
    // following call. State 2 then keeps it from being lit again each time.
    if (this == &city_view && actor->anim_set && actor->state == 1) {
        actor->state = 2;
        if (actor->sector && actor->plane) actor->sector->light_plane(actor->plane, BLACK_AMBIENT);
    }

    Place* place = floor ? floor->as_place() : nullptr;
    // A ground_z of 0 counts as not yet measured, so an item in a place is laid out again until it
    // has another height.
    if (info && (actor->state == 0 || (place && item->ground_z == 0))) {
        actor->state = 1;
        const int32_t dir = item->direction;
        float z = 0;
        // The letter picks the base height: C, G and W start at the mount height, O on the surface
        // of the item beneath it, the rest at 0. An O with no host also starts at 0.
        switch (layout_letter(info)) {
        case 'C':
        case 'G':
        case 'W':
            z = info->mount_height;
            break;
        case 'O':
            // The host is what the object's own layout lies on, as placement finds it: a chair
            // whose box reaches over the table's edge is not the table a place setting stands on,
            // nor is another object on the same cell.
            if (const Item* below = floor ? item_array.get(floor->get_item_overlapping(
                                                *info, dir, item->x1, item->y1, OBJECTS_NOT_HOSTS))
                                          : nullptr)
                if (const ItemInfo* b = info_of(below)) z = b->surface_height;
            break;
        default:
            break;
        }
        // The centre of the footprint, whose sides depend on the direction. An item at x1 = 3 and
        // 2 cells wide gets 48 + 16 = 64.
        float x = float(item->x1 * 16 + info->get_width(dir) * 16 / 2);
        float y = float(item->y1 * 16 + info->get_height(dir) * 16 / 2);
        // With x = 64 and direction 2 the item moves to 72. Odd directions get no shift.
        if (info->item_class == EDGE_CENTRED_CLASS) {
            if (dir == 0) y -= EDGE_SHIFT;
            if (dir == 2) x += EDGE_SHIFT;
            if (dir == 4) y += EDGE_SHIFT;
            if (dir == 6) x -= EDGE_SHIFT;
        }
        z += item->class_height();
        if (place) {
            // Measured after the edge shift, at the point where the item really stands, and kept
            // in the item because the shadow needs it as well.
            if (item->ground_z == 0) item->ground_z = place->get_unit_walk_z(x, y);
            z += item->ground_z;
        }
        if (info->item_type == RUG_ITEM_TYPE) z += 1;
        actor->set_position(on_floor(floor, x, y, z));
        D3DMATRIX turn;
        matrix_multiply(turn, *matrix_rotation_byte_angle(ByteAngle(32 * dir)), floor_matrix(floor));
        actor->set_rotation(turn);
        // The lamp's offset is in the item's own space. The world matrix is read only after
        // position and rotation are set; read earlier, it would leave the lights at the old place.
        if (ItemLightHolder* holder = item->light; holder && holder->sector_light) {
            D3DMATRIX world;
            actor->get_world_matrix(&world);
            D3DVECTOR lamp;
            point_transform(lamp, D3DVECTOR{holder->offset[0], holder->offset[1], holder->offset[2]}, world);
            for (Light* light : {holder->sector_light, holder->floor_light}) {
                if (!light) continue;
                light->position[0] = lamp.x, light->position[1] = lamp.y, light->position[2] = lamp.z;
                light->set_changed();
            }
        }
        if (this == &city_view && city_view.lights_valid && actor->sector && actor->plane)
            actor->sector->light_plane(actor->plane, BLACK_AMBIENT);
    }

    // The order matters: apply_alpha needs the updated value, and so do the removal test and the
    // shadow colour further down.
    item->update_alpha();
    item->apply_alpha(actor);
    item->refresh_effects();
    if (item->as_screen() && actor->plane) item->update_screen(actor->plane);

    if ((item->state_flags & Item::REMOVING) && item->alpha == 0) {
        if (floor)
            for (int32_t n = int32_t(floor->items.size()); n >= 1; --n)
                if (floor->items[size_t(n - 1)].recno == item->recno) {
                    // remove_item takes a position counted from 1, hence n and not n - 1. The
                    // search stops here because the list has just changed.
                    floor->remove_item(n, false);
                    break;
                }
        return 0;
    }

    if (blob_shadows() && info && info->shadow && actor->visible_now) {
        const int32_t dir = item->direction;
        const float height = float(info->mount_height) + (place ? item->ground_z : 0.0f);
        // The shadow covers the footprint plus a margin on both sides. With x1 = 5, width 2 and
        // margin 1 it runs from 4 * 16 = 64 to 64 + 4 * 16 = 128.
        const float ax = float((item->x1 - info->shadow_margin_x) * 16),
                    ay = float((item->y1 - info->shadow_margin_y) * 16);
        const D3DVECTOR a = on_floor(floor, ax, ay, height + 2);
        const D3DVECTOR b =
            on_floor(floor, ax + float((info->get_width(dir) + 2 * info->shadow_margin_x) * 16),
                     ay + float((info->get_height(dir) + 2 * info->shadow_margin_y) * 16), height + 2);
        // The item's alpha goes into the top byte above white, so the shadow fades with the item:
        // alpha 128 gives 0x80FFFFFF.
        if (Scene* scene = get_scene())
            shadow_res.add_fake_shadow(scene, 0, info->shadow, a, b, uint32_t(item->alpha) << 24 | 0xFFFFFF,
                                       BLOB_STAGE_MODE);
    }
    return 1;
}

void BaseView::update_item_sounds() {
    const Floor* floor = get_place();
    if (!base_view_actors || !floor) return;
    const std::vector<ItemRef>& items = floor->items;
    // n stays one above the index, because an unsigned index counting down could never drop below
    // 0 to end the loop.
    for (size_t n = items.size(); n >= 1; --n) {
        Item* item = item_array.get(items[n - 1].recno);
        if (!item || item->is_stage()) continue;
        if (Actor* actor = get_actor(item->actor_id)) sound_man.update_unit_sound(actor);
        if (Actor* e = emitter_actor(item)) sound_man.update_unit_sound(e);
    }
}
