// Before each city frame every drawable object of the shown city is brought in line with the
// world: missing actors are made, moving ones placed and kept in their sector, the opened
// storey's items are lit once, and walker sounds follow their bodies. Actors are never
// deleted here. Moving things that were not seen last frame are placed on one frame in
// `step` only, staggered by their list position, so a big city costs little per frame.
#include "audio/SoundMan.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/Decor.h"
#include "city/PlaceBuilding.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/PlaceRes.h"
#include "item/FUpgrRes.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/ItemLight.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"
#include "render/TransformNode.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Car.h"
#include "traffic/CarRes.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadModel.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightRes.h"
#include "traffic/Walker.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <numbers>

namespace {

// Items of this type are drawn by their owner.
constexpr int16_t SELF_DRAWN_TYPE = 122;
// Items of this class are drawn from the floor below as well (they reach up through it).
constexpr int16_t REACHING_CLASS = 17;
constexpr float SOUND_RANGE_SQ = 4000000.0f; // 2000 units around the camera target
constexpr int32_t HEAD_BONE_ID = 1;
constexpr int32_t NO_BONE = -999;

bool is_door(Item* item) {
    return item->as_entrance_door() || item->as_door_leaf();
}

// The storeys whose items the pass looks at: the one below (from storey 2) and the shown one.
int32_t storeys_with_items(const Floor* shown, Firm* firm, Floor* out[2]) {
    int32_t n = 0;
    if (firm && shown->storey >= 2)
        if (Floor* below = firm->get_floor(shown->storey - 1)) out[n++] = below;
    out[n++] = const_cast<Floor*>(shown);
    return n;
}

bool drawn_from(const Item* item, const Floor* shown) {
    return item->item_type != SELF_DRAWN_TYPE && (item->floor == shown->recno || item->item_class == REACHING_CLASS);
}

void move_into(Actor* actor, Sector* sector) {
    if (sector && actor->sector != sector) sector->add_actor(actor);
}

// The step over a list of `count` moving things: about a twentieth of the unseen ones move
// each frame.
uint32_t throttle_step(int32_t count) {
    return std::max(1u, uint32_t(std::max(count, 0)) / 20u);
}

// The body's bone nodes (a part-built body keeps them itself) and how many.
TransformNode* body_bones(Actor* body, int32_t* count) {
    if (body->from_parts) {
        *count = body->bone_count;
        return body->bones;
    }
    *count = body->plane ? body->plane->bone_count : 0;
    return body->plane ? body->plane->bones : nullptr;
}

} // namespace

bool CityView::skips_unseen(const Actor* actor, int32_t n, uint32_t step) {
    return actor && !actor->visible_now && (uint32_t(n) + uint32_t(sys.frame_count)) % step != 0;
}

void CityView::pre_render() {
    if (Scene* scene = get_scene()) scene->delete_shadow_plane();
    update_items();
    update_decor();
    update_street_lights();
    update_traffic_lights();
    update_buildings();
    update_place_buildings();
    update_units();
    update_cars();
    update_walkers();
    update_item_sounds();
    update_roads();
}

void CityView::update_items() {
    City* city = get_city();
    if (!city) return;
    Floor* shown = get_open_floor();
    Firm* selected = get_selected_firm();
    for (int32_t i = city->get_firm_count(); i >= 1; --i) {
        Firm* firm = city->get_firm(i);
        ItemDoor* door = firm ? firm->get_entrance_door() : nullptr;
        if (!door || firm->is_ai_firm()) continue;
        Actor* actor = get_actor(door->actor_id);
        if (!actor) {
            ItemInfo* info = item_res.find_record(door->item_id) ? item_res.get_item(door->item_id) : nullptr;
            actor = create_item_actor(info ? info->get_model() : nullptr, 0, door, firm);
            if (!actor) continue;
        }
        if (!shown) move_into(actor, find_actor_sector(city, actor, false));
        if (!actor->door_placed) {
            actor->door_placed = 1;
            place_door(actor, door, firm);
        }
        // From the street too the door shows its state: one whose actor is made while it
        // stands open (a loaded game, people passing) plays its open clip, not the closed leaf.
        // Once its clip plays this changes nothing, so the shown storey's pass below may ask
        // again.
        ItemDoor::update_animation(door);
    }
    if (!shown) return;
    Floor* floors[2];
    const int32_t floor_count = storeys_with_items(shown, selected, floors);
    for (int32_t f = 0; f < floor_count; ++f)
        for (size_t n = floors[f]->items.size(); n >= 1; --n) {
            if (n > floors[f]->items.size()) continue;
            Item* item = item_array.get(floors[f]->items[n - 1].recno);
            if (!item) continue;
            if (is_door(item))
                ItemDoor::update_animation(item);
            else if (drawn_from(item, shown))
                update_item_actor(item);
        }
    if (floor_lights_done) return;
    for (int32_t f = 0; f < floor_count; ++f)
        for (size_t n = floors[f]->items.size(); n >= 1; --n) {
            Item* item = item_array.get(floors[f]->items[n - 1].recno);
            if (item && drawn_from(item, shown)) light_item(item, shown);
        }
    floor_lights_done = 1;
}

void CityView::light_item(Item* item, Floor* shown) {
    Actor* actor = get_actor(item->actor_id);
    Plane* plane = actor ? actor->plane : nullptr;
    if (!plane) return;
    if (plane->source) plane->unshare();
    if (ItemLight* lamp = item->as_light()) {
        const auto b = uint8_t(std::min(lamp->intensity * 200.0f, 200.0f));
        if (actor->sector) actor->sector->light_plane(plane, 0xFF000000u | b << 16 | b << 8 | b);
        for (int32_t m = 0; m < plane->material_count; ++m) {
            uint32_t& d = plane->materials[m].diffuse;
            d = (d & 0xFF000000u) | b << 16 | b << 8 | b;
        }
        plane->set_changed(Plane::CHANGED_MATERIALS);
        return;
    }
    if (is_door(item)) move_into(actor, shown->sector_2);
    if (actor->sector) actor->sector->light_plane(plane, 0xFF000000u);
}

void CityView::update_decor() {
    City* city = get_city();
    if (!city || (mode < CV_MODE_EDITOR && !decor_pass_enabled)) return;
    for (int32_t i = city->decor_ids.count; i >= 1; --i)
        if (Decor* decor = city->get_decor(i); decor && !get_actor(decor->actor_id)) create_decor_actor(decor);
}

void CityView::update_street_lights() {
    City* city = get_city();
    if (!city) return;
    for (int32_t i = city->street_light_ids.count; i >= 1; --i) {
        StreetLight* light = city->get_street_light(i);
        if (!light) continue;
        if (Actor* pole = get_actor(light->lamp_actor)) {
            if (pole->on_event) pole->on_event(pole, view3d, 1, nullptr, nullptr, nullptr);
            continue;
        }
        const StreetLightKind* kind = street_light_res.get(light->kind);
        if (!create_street_light_actor(kind ? kind->lamp_model : nullptr, light, 0)) continue;
        create_street_light_actor(nullptr, light, 1);
    }
}

void CityView::update_traffic_lights() {
    City* city = get_city();
    if (!city) return;
    for (int32_t i = city->traffic_light_ids.count; i >= 1; --i) {
        TrafficLight* light = city->get_traffic_light(i);
        if (!light || get_actor(light->actor)) continue;
        const TrafficLightModel* kind = traffic_light_res.get(light->model);
        if (!create_traffic_light_actor(kind ? kind->model : nullptr, light)) continue;
        light->set_state(TrafficLight::SHOW_AGAIN);
    }
}

int32_t CityView::upgrade_level(int32_t position_kind, int32_t storeys) {
    if (storeys == 1) return position_kind == 3 ? 2 : 1;
    return position_kind >= 1 && position_kind <= 3 ? position_kind : 1;
}

bool CityView::shows_upgrade(const Building* building, int32_t level, bool indoor) const {
    Floor* shown = get_open_floor();
    if (indoor)
        return shown && building == get_selected_firm() && level == shown->storey && wall_display != 0;
    if (!shown) return true;
    if (shown->get_firm() != building) return true;
    return level < shown->storey || (level == shown->storey && wall_display != 0);
}

void CityView::update_buildings() {
    City* city = get_city();
    if (!city) return;
    for (int32_t i = city->building_ids.count; i >= 1; --i) {
        Building* building = city->get_building(i);
        if (!building) continue;
        // The actor slots follow the upgrade list (adding or removing an upgrade remakes them);
        // made here only for a building that has none yet, so the actors are made once.
        if (!building->upgrade_actor_ids) building->resize_upgrade_actor_ids();
        for (int32_t n = building->upgrade_ids.count; n >= 1; --n) {
            FirmUpgrade* upgrade = building->get_upgrade_item(n);
            if (!upgrade || !building->upgrade_actor_ids || get_actor(building->upgrade_actor_ids[n - 1])) continue;
            UpgradeItem* record = firm_upgrade_item_res.get(upgrade->upgrade_id);
            if (!record) continue;
            Firm* firm = building->as_firm();
            // A restaurant's storeys are its floors (the building's storey count is one more
            // than its top storey, which would lift a one-storey restaurant's roof a storey).
            const int32_t storeys = firm ? firm->get_floor_count() : building->top_storey;
            const int32_t level = upgrade_level(record->placement, storeys);
            const bool indoor = record->indoor != 0;
            if (!shows_upgrade(building, level, indoor)) continue;
            ActorDef* model = record->get_model();
            if (Actor* actor = create_upgrade_item_actor(model, building, level, indoor))
                building->upgrade_actor_ids[n - 1] = actor->slot;
        }
    }
}

void CityView::update_place_buildings() {
    City* city = get_city();
    if (!city) return;
    for (int32_t i = city->get_place_building_count(); i >= 1; --i) {
        PlaceBuilding* building = city->get_place_building(i);
        if (!building || get_actor(building->actor_id)) continue;
        if (ActorDef* model = place_res.get_model(building->place_kind))
            create_place_building_actor(model, building);
    }
}

void CityView::update_units() {
    City* city = get_city();
    Firm* firm = get_selected_firm();
    Floor* shown = get_open_floor();
    if (!city || !firm || !shown) return;
    Floor* floors[3];
    int32_t count = 0;
    if (shown->storey >= 2)
        if (Floor* below = firm->get_floor(shown->storey - 1)) floors[count++] = below;
    floors[count++] = shown;
    if (shown->storey < firm->get_floor_count())
        if (Floor* above = firm->get_floor(shown->storey + 1)) floors[count++] = above;
    for (int32_t f = 0; f < count; ++f)
        for (size_t n = floors[f]->units.size(); n >= 1; --n) {
            if (n > floors[f]->units.size()) continue;
            Unit* unit = unit_array.get_unit(floors[f]->units[n - 1]);
            if (unit && (unit->get_floor() == shown || unit->is_changing_floor())) update_unit_actors(unit);
        }
}

void CityView::update_cars() {
    City* city = get_city();
    if (!city) return;
    const int32_t count = city->get_car_count();
    const uint32_t step = throttle_step(count);
    for (int32_t n = count; n >= 1; --n) {
        Car* car = city->get_car(n);
        if (!car) continue;
        Actor* actor = get_actor(car->actor_id);
        if (skips_unseen(actor, n, step)) continue;
        if (!actor) {
            CarInfo* kind = car_res.get(car->kind);
            actor = create_car_actor(kind ? kind->get_model() : nullptr, car, 0);
            if (!actor) continue;
        }
        actor->set_position_xyz(car->x, car->y, car->z);
        actor->set_yaw(car->h_dir + std::numbers::pi_v<float> / 2);
        move_into(actor, find_actor_sector(city, actor, true));
    }
}

ActorDef* CityView::walker_body_model(const Walker* walker) {
    const UnitAppearance& look = walker->appearance;
    if (look.unique_model) {
        UniqueModel* model = model_res.get_unique(look.unique_model);
        return model ? model->get_model() : nullptr;
    }
    UnitBody* body = model_res.get_body(look.body);
    return body ? body->get_model() : nullptr;
}

void CityView::update_walkers() {
    City* city = get_city();
    if (!city) return;
    const int32_t count = city->walker_ids.count;
    const uint32_t step = throttle_step(count);
    const D3DVECTOR target = view3d ? view3d->camera.target : D3DVECTOR{};
    for (int32_t n = count; n >= 1; --n) {
        Walker* walker = city->get_walker(n);
        if (!walker) continue;
        Actor* body = get_actor(walker->actor_id);
        if (skips_unseen(body, n, step)) continue;
        if (!body) {
            body = create_walker_actor(walker_body_model(walker), walker, 0);
            if (!body) continue;
            if (!body->has_anim_set)
                if (const ModelClass* cls = model_res.get_class(walker->appearance.model_class);
                    cls && cls->anim_set >= 1 && animation_res.get_set(cls->anim_set)) {
                    body->anim_set = animation_res(cls->anim_set);
                    body->has_anim_set = body->anim_set ? 1 : 0;
                }
        }
        body->set_position(D3DVECTOR{walker->x, walker->y, walker->z});
        if (body->has_anim_set && body->anim_set)
            if (const char* name = get_action_anim_name(walker->anim_kind, Walker::UNIT_KIND, body))
                body->set_animation(body->anim_set, name, walker->anim_start, 1, 0, 0);
        Actor* head = update_walker_head(walker, body);
        if (head) pose_walker_body(body);
        move_into(body, find_actor_sector(city, body, true));
        if (head) move_into(head, body->sector);
        if (body->visible && Actor::is_object_type_shown(OBJ_WALKER)) {
            const float dx = walker->x - target.x, dy = walker->y - target.y, dz = walker->z - target.z;
            if (dx * dx + dy * dy + dz * dz < SOUND_RANGE_SQ) sound_man.update_unit_sound(body);
        }
    }
}

Actor* CityView::update_walker_head(Walker* walker, Actor* body) {
    const UnitAppearance& look = walker->appearance;
    if (look.unique_model || !look.head) return nullptr;
    Actor* head = get_actor(walker->attachment.actor_id);
    if (!head) {
        UnitHead* kind = model_res.get_head(look.head);
        head = create_walker_actor(kind ? kind->get_model() : nullptr, walker, 1);
        if (!head) return nullptr;
        walker->hand_bone = head_bone_of(body);
        int32_t bone_count = 0;
        TransformNode* bones = body_bones(body, &bone_count);
        TransformNode* root = head->get_root();
        if (root && bones && walker->hand_bone >= 0 && walker->hand_bone < bone_count)
            root->set_parent(&bones[walker->hand_bone]);
        // A head made from the player's own head-and-body files sits one unit along the bone.
        if (kind && kind->source == UnitBody::FROM_USER) head->set_position(D3DVECTOR{1, 0, 0});
    }
    if (TransformNode* root = head->get_root()) root->dirty = 1;
    return head;
}

int32_t CityView::head_bone_of(const Actor* body) {
    const ActorDef* def = body ? body->def : nullptr;
    const BoneTree* tree = def && def->model ? def->model->bone_tree : nullptr;
    const int32_t bone = tree ? tree->find_bone(HEAD_BONE_ID) : NO_BONE;
    return bone == NO_BONE ? unit_constants.head_bone : bone;
}

Plane* CityView::walker_pose_plane(const Actor* body) const {
    Plane* plane = body->plane;
    if (!plane || !view3d) return plane;
    int32_t level = walker_pose_level(body);
    Plane* lod = level > 0 ? plane->get_lod(&level, 1) : nullptr;
    return lod ? lod : plane;
}

int32_t CityView::walker_pose_level(const Actor* body) const {
    if (!body->plane || !view3d) return 0;
    return view3d->lod_mode == 0 ? body->plane->select_lod(view3d) : view3d->lod_mode == 1 ? view3d->forced_lod : 0;
}

// The body is posed here, before the frame is drawn, so that the head hanging from its bone
// follows the pose of this frame. The pose is the one the draw would make: the definition's
// track-to-bone map, and the skin laid on the posed bones, since the draw sees the pose time
// and poses no more.
void CityView::pose_walker_body(Actor* body) {
    const uint32_t now = body->clock();
    if (now == body->pose_time || !body->has_anim_set || !body->anim_set) return;
    Plane* plane = walker_pose_plane(body);
    if (!plane) return;
    body->update_clock();
    const ActorDef* def = body->def;
    body->anim_set->compute_pose(plane, body->anim_index, int16_t(body->anim_subset), float(body->anim_elapsed), 1,
                                 def ? def->bone_map : nullptr, body->blending ? body->blend_pose : nullptr,
                                 body->blend_duration, &body->anim_cursor, body->bone_values);
    const int32_t level = walker_pose_level(body);
    SkinData* skin = def && def->model ? def->model->skin : nullptr;
    if (skin && plane != body->plane)
        if (SkinData* lod_skin = skin->get_lod(level)) skin = lod_skin;
    if (skin) skin->deform(plane);
    body->pose_time = now;
    body->lod_level = int8_t(level);
    if (body->on_event) body->on_event(body, view3d, 1, nullptr, nullptr, nullptr);
}

void CityView::update_roads() {
    City* city = get_city();
    RoadArray* roads = city ? city->road_array : nullptr;
    if (!roads) return;
    for (int32_t i = 1; i <= roads->piece_count; ++i) {
        RoadPiece* piece = roads->get(i);
        if (!piece || (piece->actor_id > 0 && get_actor(piece->actor_id))) continue;
        if (RoadModel* model = road_res_2.get(piece->model_id)) create_road_actor(model->acquire_actor_def(), piece);
    }
}
