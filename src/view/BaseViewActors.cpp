// The actors the views make for world objects: creating them with their owner's type code,
// deleting them so that no owner keeps a stale slot, and what a drawn actor keeps up to date.
#include "audio/SoundMan.h"
#include "city/Building.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "game/GameTime.h"
#include "core/ErrorReport.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "traffic/Car.h"
#include "traffic/RoadModel.h"
#include "traffic/Road.h"
#include "traffic/StreetLight.h"
#include "traffic/TrafficLight.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <strings.h>

namespace {

// Shadow levels compared with the shadow-detail thresholds of the game options.
constexpr int8_t SHADOW_LEVEL = 10;
// Rugs draw their materials with this flag.
constexpr int32_t RUG_ITEM_TYPE = 25;
constexpr uint8_t RUG_MATERIAL_FLAG = 0x80;
// A unit's body asks for its nearest lights again at most this often while it moves.
constexpr uint32_t RELIGHT_INTERVAL_MS = 1001;

Actor* new_actor(ActorDef* def) {
    if (!base_view_actors) base_view_init();
    Actor* actor = base_view_actors->get_actor(base_view_actors->add(def));
    actor->set_event_callback(BaseView::on_actor_event);
    return actor;
}

void cast_shadows(Actor* actor, bool on) {
    actor->set_shadow_cast_flag(on ? 1 : 0);
    actor->shadow_cast_level = on ? SHADOW_LEVEL : 0;
}

void receive_shadows(Actor* actor, bool on) {
    actor->set_shadow_receive_flag(on ? 1 : 0);
    actor->shadow_receive_level = on ? SHADOW_LEVEL : 0;
}

void move_to_sector(Actor* actor, Sector* sector) {
    if (!sector) return;
    if (actor->scene) actor->scene->remove_actor(actor);
    if (actor->sector) actor->sector->remove_actor(actor);
    sector->add_actor(actor);
}

// The item record of that number, null outside the table.
ItemInfo* record_of(int32_t kind) {
    return item_res.find_record(kind) ? item_res.get_item(kind) : nullptr;
}

const ItemInfo* info_of(const Item* item) {
    return item ? record_of(item->item_id) : nullptr;
}

const ItemType* type_of(const ItemInfo* info) {
    return info && info->item_type >= 1 && info->item_type <= item_res.type_count
               ? item_res.get_item_type(info->item_type)
               : nullptr;
}

// The particle effect of the item, when one runs.
ParticleEmitterInstance* live_emitter(const Item* item) {
    return item->emitter_id ? particle_emitter_manager.get(item->emitter_id) : nullptr;
}

void stop_emitter(Item* item) {
    if (live_emitter(item)) particle_emitter_manager.remove(item->emitter_id);
    item->emitter_id = 0;
}

Sector* floor_sector(int32_t floor_id) {
    Floor* floor = floor_array.get_floor(floor_id);
    return floor ? floor->light_set : nullptr;
}

// The lamp's point light in the actor's sector, and its copy in the lamp's floor sector.
void add_lamp_lights(Actor* actor, ItemLightHolder* holder) {
    if (!actor->sector) return;
    Light* light = actor->sector->add_light();
    light->init(Light::POINT);
    light->enabled = 1;
    light->on = 1;
    std::copy(holder->colour, holder->colour + 4, light->colour);
    light->range = holder->range;
    light->attenuation0 = 0.01f;
    light->attenuation1 = 0.02f;
    light->attenuation2 = 0.000001f;
    light->set_changed();
    holder->sector_light = light;
    if (Sector* s = floor_sector(holder->floor_id)) {
        holder->floor_light = s->add_light();
        holder->floor_light->copy_from(*light);
    }
}

void remove_lamp_lights(Actor* actor, ItemLightHolder* holder) {
    if (holder->sector_light && actor->sector) actor->sector->remove_light(holder->sector_light);
    holder->sector_light = nullptr;
    if (Sector* s = floor_sector(holder->floor_id); s && holder->floor_light)
        s->remove_light(holder->floor_light);
    holder->floor_light = nullptr;
}

} // namespace

void BaseView::rewrite_blend_modes(Plane* mesh) {
    if (!mesh) return;
    mesh->unshare();
    for (int32_t i = 0; i < mesh->material_count; ++i) {
        int32_t& mode = mesh->materials[i].blend_mode;
        if (mode == 0 || mode == 1)
            mode = 14;
        else if (mode == 10)
            mode = 15;
        else if (mode == 13)
            mode = 19;
    }
    mesh->set_changed(Plane::CHANGED_ALL);
    mesh->group_faces_by_material(1);
}

void BaseView::replace_texture(Plane* mesh, const char* from, const char* to) {
    for (int32_t m = mesh->material_count - 1; m >= 0; --m) {
        Material& mat = mesh->materials[m];
        if (!mat.textures[0] || strcasecmp(mat.textures[0]->name, from) != 0) continue;
        Texture* replacement = texture_manager.get(to);
        if (!replacement) continue;
        mat.set_texture(0, replacement);
        texture_manager.release(replacement);
        mesh->set_changed(Plane::CHANGED_MATERIALS);
    }
}

Actor* BaseView::add_actor(ActorDef* def, int32_t code, WorldObject* owner) {
    Actor* actor = new_actor(def);
    // The editing tools make actors of no owner (code -1): there is nowhere to stamp the code.
    actor->owner = owner;
    if (owner) owner->type = code;
    if (Scene* scene = get_scene()) scene->add_actor(actor);
    rewrite_blend_modes(actor->plane);
    return actor;
}

Actor* BaseView::add_item_actor(ActorDef* def, Item* item) {
    if (Actor* live = get_actor(item->actor_id)) return live;
    Actor* actor = new_actor(def);
    actor->owner = item;
    item->type = OBJ_ITEM;
    const ItemInfo* info = info_of(item);
    const ItemType* type = type_of(info);
    cast_shadows(actor, !(type && type->type_letter == 'W'));
    receive_shadows(actor, item->is_stage());
    item->actor_id = actor->slot;
    if (Scene* scene = get_scene()) scene->add_actor(actor);
    move_to_sector(actor, get_sector(item->room_id));
    if (Plane* mesh = actor->plane) {
        rewrite_blend_modes(mesh);
        if (info && info->item_type == RUG_ITEM_TYPE) {
            for (int32_t i = 0; i < mesh->material_count; ++i)
                mesh->materials[i].flags |= RUG_MATERIAL_FLAG;
            mesh->set_changed(Plane::CHANGED_MATERIALS);
        }
    }
    add_item_effects(item, nullptr);
    item->set_lift_mesh(actor->plane);
    if (item->light) {
        add_lamp_lights(actor, item->light);
        lights_changed();
    }
    // A stage is lit by its own show: its tint (the glow-output materials) and glow stay off.
    if (item->is_stage()) {
        actor->set_glow_output(0, Actor::ALL_PARTS);
        actor->set_glow(0, Actor::ALL_PARTS);
    }
    return actor;
}

Actor* BaseView::add_item_effects(Item* item, Unit* user) {
    Actor* actor = get_actor(item->actor_id);
    const ItemInfo* info = info_of(item);
    if (!info || !info->particle_script || live_emitter(item)) return actor;
    ParticleScriptEntry* script = particle_emitter_res.entry(info->particle_script);
    if (!script || !particle_emitter_res.compile(info->particle_script)) return actor;
    const WorldObject& placed = *item;
    const D3DVECTOR at = {placed.x + info->emitter_offset[0], placed.y + info->emitter_offset[1],
                          placed.z + info->emitter_offset[2]};
    item->effect.item_id = item->recno;
    item->effect.type = OBJ_EFFECT_HOST;
    Sector* sector = actor ? actor->sector : nullptr;
    item->emitter_id = particle_emitter_manager.create(sector, script->emitter_template, {0, 0, 0}, at, 0,
                                                       user ? user->get_h_dir() : 0.0f, 0, 0, &item->effect);
    if (ParticleEmitterInstance* in = live_emitter(item); in && actor) {
        in->attach_to(actor, nullptr);
        if (!user) in->follow(actor);
    }
    return actor;
}

Actor* BaseView::add_unit_actor(ActorDef* def, Unit* unit, int32_t kind, int32_t hand_slot) {
    Actor* actor = new_actor(def);
    Item* held = nullptr;
    switch (kind) {
    case 0:
        actor->owner = unit;
        unit->type = OBJ_UNIT_BODY;
        unit->actor_recno = actor->slot;
        cast_shadows(actor, true);
        if (receives_unit_shadows()) receive_shadows(actor, true);
        break;
    case 1:
        actor->owner = &unit->accessory;
        unit->accessory.type = OBJ_UNIT_ACCESSORY;
        cast_shadows(actor, true);
        delete_actor(unit->actor_aux);
        unit->actor_aux = unit->accessory.actor_id = actor->slot;
        unit->accessory.unit_id = unit->recno;
        break;
    case 2:
    case 3: {
        const int32_t slot = (kind == 2 ? 0 : 4) + hand_slot - 1;
        held = hand_slot >= 1 && hand_slot <= 4 ? item_array.get(unit->hand_items[slot]) : nullptr;
        if (!held) break;
        actor->owner = held;
        held->type = kind == 2 ? OBJ_LEFT_HAND_ITEM : OBJ_RIGHT_HAND_ITEM;
        held->user_unit_id = unit->recno;
        cast_shadows(actor, true);
        delete_actor(held->actor_id);
        rewrite_blend_modes(actor->plane);
        held->actor_id = actor->slot;
        break;
    }
    default:
        break;
    }
    if (Scene* scene = get_scene()) scene->add_actor(actor);
    move_to_sector(actor, get_sector(unit->room_id));
    if (held) add_item_effects(held, unit);
    return actor;
}

void BaseView::delete_actor(Actor* actor) {
    if (!actor) return;
    const int32_t slot = actor->slot;
    WorldObject* owner = actor->owner;
    switch (owner ? owner->type : OBJ_NONE) {
    case OBJ_ITEM: {
        auto* item = static_cast<Item*>(owner);
        stop_emitter(item);
        item->actor_id = 0;
        if (item->light) {
            remove_lamp_lights(actor, item->light);
            lights_changed();
        }
        break;
    }
    case OBJ_EFFECT_HOST: {
        // The effect's own actor: the effect stops with it. Emitters here do not own their
        // actor, so the general removal below still frees it.
        auto* host = static_cast<ItemEffect*>(owner);
        if (Item* item = item_array.get(host->item_id)) stop_emitter(item);
        break;
    }
    case OBJ_UNIT_BODY:
        static_cast<Unit*>(owner)->actor_recno = 0;
        break;
    case OBJ_UNIT_ACCESSORY: {
        auto* accessory = static_cast<UnitAccessory*>(owner);
        if (Unit* unit = unit_array.get_unit(accessory->unit_id)) unit->actor_aux = 0;
        accessory->actor_id = 0;
        break;
    }
    case OBJ_LEFT_HAND_ITEM:
    case OBJ_RIGHT_HAND_ITEM: {
        Unit* unit = static_cast<Item*>(owner)->get_user_unit();
        if (!unit || slot <= 0) break;
        const bool left = owner->type == OBJ_LEFT_HAND_ITEM;
        const int32_t first = left ? 0 : 4;
        const int32_t count = left ? unit->count_left_hand_items() : unit->count_right_hand_items();
        for (int32_t i = first + count - 1; i >= first; --i) {
            Item* held = item_array.get(unit->hand_items[i]);
            if (!held || held->actor_id != slot) continue;
            stop_emitter(held);
            held->actor_id = 0;
            break;
        }
        break;
    }
    case OBJ_ITEM_SECOND_MODEL:
        static_cast<Item*>(owner)->actor2_id = 0;
        break;
    case OBJ_PREVIEW_ITEM:
        static_cast<ItemPreview*>(owner)->set_preview(0);
        break;
    case OBJ_BUILDING: {
        auto* building = static_cast<Building*>(owner);
        int32_t* ids = building->upgrade_actor_ids;
        if (slot <= 0 || !ids) break;
        for (int32_t i = building->upgrade_ids.count - 1; i >= 0; --i)
            if (ids[i] == slot) {
                ids[i] = 0;
                break;
            }
        break;
    }
    case OBJ_PLACE_BUILDING:
        static_cast<PlaceBuilding*>(owner)->actor_id = 0;
        break;
    case OBJ_CAR:
        static_cast<Car*>(owner)->actor_id = 0;
        break;
    case OBJ_WALKER:
        static_cast<Walker*>(owner)->actor_id = 0;
        break;
    case OBJ_WALKER_MEMBER: {
        auto* member = static_cast<WalkerAttachment*>(owner);
        if (Walker* walker = walker_array.get(member->walker_id)) walker->attachment.actor_id = 0;
        member->actor_id = 0;
        break;
    }
    case OBJ_DECOR:
        static_cast<Decor*>(owner)->actor_id = 0;
        break;
    case OBJ_STREET_LIGHT:
    case OBJ_STREET_LIGHT_GLOW: {
        // Lamp and glow share their light as owner; the glow goes with its lamp.
        auto* light = static_cast<StreetLight*>(owner);
        if (slot > 0 && slot == light->glow_actor) {
            light->glow_actor = 0;
            break;
        }
        light->lamp_actor = 0;
        const int32_t glow = light->glow_actor;
        light->glow_actor = 0;
        if (Actor* g = get_actor(glow); g && g != actor) delete_actor(g);
        break;
    }
    case OBJ_TRAFFIC_LIGHT:
        static_cast<TrafficLight*>(owner)->actor = 0;
        break;
    case OBJ_ROAD_PIECE: {
        auto* piece = static_cast<RoadPiece*>(owner);
        if (piece->road_model) piece->road_model->release_actor_def();
        piece->actor_id = 0;
        break;
    }
    default:
        if (owner && owner->type >= OBJ_CAR_FLARE_1 && owner->type <= OBJ_CAR_FLARE_9)
            static_cast<CarLight*>(owner)->actor_id = 0;
        break;
    }
    sound_man.stop_actor_sound(actor);
    city_view.floor_lights_done = 0;
    // An actor the view linked to its scene and then moved into a sector is in both lists;
    // leaving it in the scene's would leave a dangling entry there.
    Scene* scene = actor->scene;
    if (actor->sector) actor->sector->remove_actor(actor);
    if (scene) scene->remove_actor(actor);
    if (slot > 0 && base_view_actors && base_view_actors->get_actor(slot) == actor)
        base_view_actors->remove(slot);
}

namespace {

// The unit whose hand item or accessory this is, when its body was drawn.
Unit* drawn_unit(int32_t unit_id) {
    Unit* unit = unit_array.get_unit(unit_id);
    const Actor* body = unit ? BaseView::get_actor(unit->actor_recno) : nullptr;
    return body && body->visible_now ? unit : nullptr;
}

// A drawn hand item: hidden this frame while a serving unit has put it down (left hand only),
// else shown with its effects refreshed and its record marked used.
void hand_item_drawn(Actor* actor, Item* owner, bool left) {
    Unit* unit = drawn_unit(owner->user_unit_id);
    if (!unit || actor->slot <= 0) return;
    const int32_t first = left ? 0 : 4;
    for (int32_t i = first; i < first + 4; ++i) {
        Item* held = item_array.get(unit->hand_items[i]);
        if (!held || held->actor_id != actor->slot) continue;
        const bool put_down = left && unit->hand_attach[i].state == 2 && unit->is_serving();
        actor->visible = put_down ? 0 : 1;
        if (put_down) return;
        held->refresh_effects();
        if (ItemInfo* info = record_of(held->item_id)) info->mark_model_used();
        return;
    }
}

void touch_unit_model(UnitModelUse* model) {
    if (model) model->touch();
}

// The body model a look is drawn with: its whole model, else its body.
void touch_look(const UnitAppearance& look) {
    if (look.unique_model)
        touch_unit_model(model_res.get_unique(look.unique_model));
    else
        touch_unit_model(model_res.get_body(look.body));
}

// A walker's member hangs from the walker's hand while the body has bones to hold it by.
void member_drawn(Actor* actor, WalkerAttachment* member) {
    touch_unit_model(model_res.get_body(member->model));
    Walker* walker = walker_array.get(member->walker_id);
    Actor* body = walker ? BaseView::get_actor(walker->actor_id) : nullptr;
    if (!body) return;
    // A part-built body keeps its shared bones itself, any other its mesh does.
    TransformNode* bones = body->from_parts ? body->bones : body->plane ? body->plane->bones : nullptr;
    const int32_t count = body->from_parts ? body->bone_count : body->plane ? body->plane->bone_count : 0;
    if (!bones || walker->hand_bone < 0 || walker->hand_bone >= count) return;
    TransformNode* hand = &bones[walker->hand_bone];
    if (TransformNode* root = actor->get_root(); root && root->parent != hand) {
        root->set_parent(hand);
        root->dirty = 1;
    }
}

// The upgrade record of the installed upgrade that a building's actor shows, by its slot.
UpgradeItem* upgrade_drawn_by(const Building& building, const Actor& actor) {
    const int32_t* ids = building.upgrade_actor_ids;
    if (!ids || actor.slot <= 0) return nullptr;
    for (int32_t i = building.upgrade_ids.count - 1; i >= 0; --i)
        if (ids[i] == actor.slot) {
            const FirmUpgrade* installed = building.get_upgrade_item(i + 1);
            return installed ? firm_upgrade_item_res.get(installed->upgrade_id) : nullptr;
        }
    return nullptr;
}

} // namespace

void BaseView::on_actor_event(Actor* actor, View3D*, int32_t event, void*, void*, void*) {
    if (event != 1 || !actor) return;
    // Whatever it shows, the animation it plays stays loaded.
    if (actor->has_anim_set && actor->anim_set) animation_res.touch_actor_anim(actor);
    WorldObject* owner = actor->owner;
    if (!owner) return;
    switch (owner->type) {
    case OBJ_ITEM: {
        auto* item = static_cast<Item*>(owner);
        item->refresh_place_setting();
        item->refresh_effects();
        ItemInfo* info = record_of(item->item_id);
        if (info && (info->item_type == 93 || info->item_type == 94)) item->refresh_state();
        if (info) info->mark_model_used();
        break;
    }
    case OBJ_ITEM_SECOND_MODEL:
        if (ItemInfo* info = record_of(static_cast<Item*>(owner)->item_id)) info->mark_model_used();
        break;
    case OBJ_UNIT_BODY: {
        auto* unit = static_cast<Unit*>(owner);
        touch_look(unit->appearance);
        if (unit->is_customer()) unit->customer_drawn();
        // The weights go to the face's morph targets where the head has them.
        Actor* face = get_actor(unit->actor_aux);
        unit->apply_morphs(face && face->morph_count > 0 ? face : actor);
        // A moving unit passes other lights: it chooses its nearest ones again now and then.
        if (unit->move_count[0] >= 16 || unit->move_count[1] >= 16) {
            const uint32_t now = sys.frame_time_ms;
            if (now - unit->relight_time >= RELIGHT_INTERVAL_MS) {
                unit->relight_time = now;
                for (Actor* part : {get_actor(unit->actor_recno), get_actor(unit->actor_aux)})
                    if (part) part->select_lights();
            }
        }
        break;
    }
    case OBJ_UNIT_ACCESSORY:
        if (Unit* unit = drawn_unit(static_cast<UnitAccessory*>(owner)->unit_id))
            touch_unit_model(model_res.get_head(unit->get_accessory_model()));
        break;
    case OBJ_LEFT_HAND_ITEM:
    case OBJ_RIGHT_HAND_ITEM:
        hand_item_drawn(actor, static_cast<Item*>(owner), owner->type == OBJ_LEFT_HAND_ITEM);
        break;
    case OBJ_PREVIEW_ITEM:
        if (ItemInfo* info = record_of(static_cast<ItemPreview*>(owner)->item_kind)) {
            info->mark_model_used();
        } else {
            // The handler runs on every draw: a preview without its record is told once, not
            // once a frame.
            static bool reported = false;
            if (!reported) error_report.show("Preview item callback error");
            reported = true;
        }
        break;
    case OBJ_UNIT_MODEL_PREVIEW_1:
    case OBJ_UNIT_MODEL_PREVIEW_2:
    case OBJ_UNIT_MODEL_PREVIEW_3:
        // The three kinds stamp the same shared use, and a preview may name any of the three
        // records with any of them (the contest's whole chefs carry the body's kind): the use
        // is reached through the owner's own type, never a cast to a type it is not. A preview
        // owns its kind word and points at the shared record.
        if (auto* preview = dynamic_cast<UnitModelOwner*>(owner)) {
            if (preview->use) preview->use->touch();
        } else if (auto* use = dynamic_cast<UnitModelUse*>(owner)) {
            use->touch();
        }
        break;
    case OBJ_BUILDING: {
        auto* building = static_cast<Building*>(owner);
        if (UpgradeItem* record = upgrade_drawn_by(*building, *actor)) record->touch();
        building->on_upgrade_actor_draw(actor);
        break;
    }
    case OBJ_PLACE_BUILDING: {
        auto* building = static_cast<PlaceBuilding*>(owner);
        building->refresh(sys.game_time_ms);
        building->count_variants();
        building->update_glow(game_time.minutes);
        city_view.redraw_effect(building);
        break;
    }
    case OBJ_CAR:
        city_view.tilt_car_actor(static_cast<Car*>(owner));
        break;
    case OBJ_WALKER:
        city_view.place_walker_actor(actor, static_cast<Walker*>(owner));
        touch_look(static_cast<Walker*>(owner)->appearance);
        break;
    case OBJ_WALKER_MEMBER:
        member_drawn(actor, static_cast<WalkerAttachment*>(owner));
        break;
    case OBJ_LAST_USE_STAMP:
        static_cast<UsedRecord*>(owner)->last_use_time = sys.game_time_ms;
        break;
    case OBJ_UPGRADE_PREVIEW:
        // The screens that preview an upgrade make its record the actor's owner.
        static_cast<UpgradeItem*>(owner)->last_use_time = sys.frame_time_ms;
        break;
    case OBJ_DECOR: {
        auto* decor = static_cast<Decor*>(owner);
        decor->update_lights();
        if (decor->model) decor->model->last_use_time = int32_t(sys.game_time_ms);
        city_view.redraw_effect(decor);
        break;
    }
    case OBJ_DECOR_GHOST:
        static_cast<DecorInfo*>(owner)->last_use_time = int32_t(sys.game_time_ms);
        break;
    case OBJ_STREET_LIGHT:
        static_cast<StreetLight*>(owner)->apply_lit();
        break;
    case OBJ_RECIPE_PREVIEW: {
        auto* recipe = static_cast<RecipeInfo*>(owner);
        for (int32_t level = 0; level < RecipeInfo::MODEL_LEVELS; ++level)
            if (recipe->dish_models[level]) recipe->touch_dish_model(level);
        break;
    }
    default:
        break;
    }
}
