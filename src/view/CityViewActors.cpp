// The actors of what the city shows outdoors: each creator makes the actor from its model,
// links actor and object both ways, places it, decides its shadows and puts it into a
// sector. Moving things (cars, walkers) are placed by the frame's pass right after.
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/ActorArray.h"
#include "scene/Billboard.h"
#include "scene/Sector.h"
#include "tables/AnimationRes.h"
#include "traffic/Car.h"
#include "traffic/Road.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLight.h"
#include "traffic/Walker.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <strings.h>

namespace {

constexpr int8_t CITY_ACTOR_SHADOW_LEVEL = 10; // from the first shadow detail step up
constexpr float HALF_PI = std::numbers::pi_v<float> / 2;
// A marked decor (the editor's selection) is drawn in see-through red.
constexpr uint32_t MARKED_COLOUR = 0x88FF0000;
// How the halo's quad is drawn: blend kind, stage mode, pass kind, lighting mode.
constexpr int32_t HALO_BLEND = 15, HALO_STAGE = 0x20001, HALO_PASS = 2;
constexpr uint32_t HALO_LIGHTING = 256;
// This many characters of a model name are looked at; the buffer for it is one longer, so a name
// that fills the span still ends in a zero.
constexpr size_t TREE_NAME_SPAN = 64;

// Level and flag are set as a pair, so a level of 0 also switches the flag off. Changing one
// without the other would leave the actor with two answers about its shadows.
void set_shadows(Actor* actor, int8_t cast, int8_t receive) {
    actor->shadow_cast_level = cast;
    actor->shadow_receive_level = receive;
    actor->set_shadow_cast_flag(cast ? 1 : 0);
    actor->set_shadow_receive_flag(receive ? 1 : 0);
}

// A null sector is allowed: the actor then stays in the actor array without belonging to a sector.
// This lets the creators pass on a sector lookup without checking it first.
void put_into(Actor* actor, Sector* sector) {
    if (sector) sector->add_actor(actor);
}

City* city_of(int32_t city_id) {
    return city_array.get_city(city_id);
}

// The first sector of the grid with the old terrain; none with the new one.
Sector* initial_sector(City* city) {
    if (!city || city->has_new_terrain() || !city->flat_sector_grid || city->flat_sector_grid_count < 1)
        return nullptr;
    return city->flat_sector_grid[0];
}

} // namespace

// Common first step of the creators. It links actor to object and writes the type code into the
// object, but the way back, the actor's slot, is left to the caller because each kind of object
// keeps it in a different field. Null comes back for a missing model or when the array yields no
// actor, and the object is untouched in both cases.
Actor* CityView::add_city_actor(ActorDef* model, WorldObject* owner, int32_t code) {
    if (!model) return nullptr;
    // The actor array is set up on first use, so a creator may run before anything else has asked
    // for it.
    if (!base_view_actors) base_view_init();
    Actor* actor = base_view_actors->get_actor(base_view_actors->add(model));
    if (!actor) return nullptr;
    actor->owner = owner;
    if (owner) owner->type = code;
    actor->set_event_callback(on_actor_event);
    return actor;
}

// Compares in upper case and accepts the letters anywhere in the name: "OakTree01" becomes
// "OAKTREE01" and gives false, "Bench" gives true. A null name leaves the buffer empty and gives
// true.
bool CityView::receives_decor_shadows(const char* model_name) {
    char upper[TREE_NAME_SPAN + 1] = {};
    for (size_t i = 0; model_name && i < TREE_NAME_SPAN && model_name[i]; ++i)
        upper[i] = char(std::toupper(static_cast<unsigned char>(model_name[i])));
    return !std::strstr(upper, "TREE");
}

// Asking twice is harmless, as a live actor is returned unchanged. The firm is required because
// both the ground floor used for placing and the city used for the sector come from it.
Actor* CityView::create_item_actor(ActorDef* model, int32_t, Item* item, Firm* firm) {
    if (!item || !firm) return nullptr;
    if (Actor* live = get_actor(item->actor_id)) return live;
    Actor* actor = add_city_actor(model, item, OBJ_ITEM);
    if (!actor) return nullptr;
    item->actor_id = actor->slot;
    // The id is looked up with find_record before get_item is called; an unknown id leaves info
    // null and merely skips the clip set below.
    ItemInfo* info = item_res.find_record(item->item_id) ? item_res.get_item(item->item_id) : nullptr;
    if (!actor->has_anim_set && info) {
        // The door kind names its clip set in its record, else the set bears its name.
        const char* clips = info->anim_name[0] ? info->anim_name : info->name;
        int32_t set = 0, index = 0;
        // Only an actor whose model brought no clip set gets here. If no set is found under the
        // name, the actor is kept without one.
        if (AnimDef* anim = animation_res.find_anim(clips, &set, &index, true)) {
            actor->anim_set = anim;
            actor->has_anim_set = 1;
        }
    }
    place_door(actor, item, firm);
    set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, CITY_ACTOR_SHADOW_LEVEL);
    Floor* shown = get_open_floor();
    // An open floor with a sector_2 takes the door. Otherwise the sector is searched for with the
    // actor itself, which is why place_door has to run first.
    put_into(actor, shown && shown->sector_2 ? shown->sector_2
                                             : find_actor_sector(city_of(firm->city_recno), actor, false));
    return actor;
}

// Works in the ground floor's own coordinates, 16 units to a tile, and aims at the middle of the
// item's footprint. With x1 = 3 and a width of 2, x is 48 + 16 = 64; with y1 = 5 and a height of
// 1, y is 80 + 8 = 88. The floor's matrix then carries the point into the world.
void CityView::place_door(Actor* actor, const Item* item, const Firm* firm) {
    Floor* ground = firm->get_floor(1);
    ItemInfo* info = item_res.find_record(item->item_id) ? item_res.get_item(item->item_id) : nullptr;
    // Width and height are asked for the item's direction, since a turned item may cover its tiles
    // the other way round. Without a record the footprint counts as one tile.
    const int32_t w = info ? info->get_width(item->direction) : 1;
    const int32_t h = info ? info->get_height(item->direction) : 1;
    const D3DVECTOR local = {float(item->x1 * 16 + w * 16 / 2), float(item->y1 * 16 + h * 16 / 2), 0};
    // Without a ground floor the identity matrix makes the local point the world point.
    const D3DMATRIX world = ground ? ground->matrix : identity_matrix();
    D3DVECTOR at;
    point_transform(at, local, world);
    actor->set_position(at);
    D3DMATRIX rotation;
    matrix_multiply(rotation, *direction_matrix(item->direction), world);
    // The floor's matrix may carry a shift, and the position set above already includes it.
    // Clearing the translation row keeps the rotation from adding it again.
    rotation._41 = rotation._42 = rotation._43 = 0;
    actor->set_rotation(rotation);
}

const D3DMATRIX* CityView::direction_matrix(int32_t dir) {
    // Eight directions share the 256 steps of a byte angle, 32 each: direction 2 gives 64, a
    // quarter turn. The mask wraps other values, so 8 becomes 0 and -1 becomes 7, and the product
    // never exceeds 224.
    return matrix_rotation_byte_angle(ByteAngle(uint8_t((dir & 7) * 32)));
}

// Only part 0 exists for a car. The car's slot is overwritten without a look at the old one, so
// the caller must know that the car has no live actor.
Actor* CityView::create_car_actor(ActorDef* model, Car* car, int32_t part) {
    if (!car || part != 0) return nullptr;
    Actor* actor = add_city_actor(model, car, OBJ_CAR);
    if (!actor) return nullptr;
    car->actor_id = actor->slot;
    set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, CITY_ACTOR_SHADOW_LEVEL);
    // No position has been set yet, so there is nothing to search a sector by and the first one
    // serves as a start. On new terrain the car begins without a sector, and tilt_car_actor leaves
    // it alone until it has one.
    put_into(actor, initial_sector(city_of(car->city_id)));
    return actor;
}

// Part 0 is the body, part 1 the head; they are separate actors with separate owners, and other
// parts give null.
Actor* CityView::create_walker_actor(ActorDef* model, Walker* walker, int32_t part) {
    if (!walker || !model) return nullptr;
    City* city = city_of(walker->city_id);
    if (part == 0) {
        Actor* actor = add_city_actor(model, walker, OBJ_WALKER);
        if (!actor) return nullptr;
        walker->actor_id = actor->slot;
        // The walker's own body texture replaces the model's first one. If the texture record or
        // the plane is missing, the model keeps what it came with.
        if (ModelTexture* t = model_res.get_texture(walker->appearance.body_texture_1); t && actor->plane)
            actor->plane->put_first_texture(t->get_texture(), false);
        set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, 0);
        put_into(actor, initial_sector(city));
        return actor;
    }
    if (part != 1) return nullptr;
    // A head the walker already wears goes first.
    if (Actor* old = get_actor(walker->attachment.actor_id)) delete_actor(old);
    // The head's owner is the attachment inside the walker, not the walker, so walker_id is what
    // leads from the head back to its walker.
    WalkerAttachment* head = &walker->attachment;
    Actor* actor = add_city_actor(model, head, OBJ_WALKER_MEMBER);
    if (!actor) return nullptr;
    head->walker_id = walker->id;
    // The head's slot is kept in two places, the attachment and the walker; they must stay equal.
    head->actor_id = walker->second_actor_id = actor->slot;
    set_shadows(actor, 0, 0);
    put_into(actor, initial_sector(city));
    return actor;
}

// Part 0 is the lamp, made from the model passed in. Part 1 is the glow, which ignores the model
// and builds its own quad from the light's kind. Each part has its own slot and returns its live
// actor if there is one.
Actor* CityView::create_street_light_actor(ActorDef* model, StreetLight* light, int32_t part) {
    if (!light) return nullptr;
    if (part == 0) {
        if (Actor* live = get_actor(light->lamp_actor)) return live;
        Actor* actor = add_city_actor(model, light, OBJ_STREET_LIGHT);
        if (!actor) return nullptr;
        light->lamp_actor = actor->slot;
        actor->set_position(D3DVECTOR{light->position[0], light->position[1], light->position[2]});
        actor->set_yaw(light->angle);
        set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, 0);
        put_into(actor, find_actor_sector(city_of(light->city_id), actor, false));
        // A new lamp shows its state on its first draw.
        light->changed = 1;
        return actor;
    }
    if (part != 1) return nullptr;
    if (Actor* live = get_actor(light->glow_actor)) return live;
    const StreetLightKind* kind = street_light_res.get(light->kind);
    // A kind without a glow texture or with an empty size simply has no glow; this is settled
    // before anything is allocated.
    if (!kind || !kind->glow_texture[0] || kind->glow_width <= 0 || kind->glow_height <= 0) return nullptr;
    // The offset is given for an unturned lamp, so its x and y are rotated by the lamp's angle
    // while the height is added as is. An offset of (10, 0) at a quarter turn becomes (0, 10).
    const float a = light->angle, ox = kind->glow_offset[0], oy = kind->glow_offset[1];
    const D3DVECTOR at = {light->position[0] + ox * std::cos(a) - oy * std::sin(a),
                          light->position[1] + ox * std::sin(a) + oy * std::cos(a),
                          light->position[2] + kind->glow_offset[2]};
    auto* halo = new Billboard;
    halo->init(at, kind->glow_width, kind->glow_height, kind->glow_texture, kind->glow_orientation,
               light->glow_colour[0], light->glow_colour[1], light->glow_colour[2], light->glow_colour[3], 0,
               light->glow_pull, 0, 0, 0, HALO_BLEND, HALO_STAGE, HALO_PASS, HALO_LIGHTING);
    if (!halo->plane) {
        delete halo;
        return nullptr;
    }
    auto* def = new ActorDef;
    // The last value is the larger side: 60 for a quad of 40 by 60, well above its half diagonal
    // of about 36.
    const float bounds[4] = {0, 0, 0, std::max(kind->glow_width, kind->glow_height)};
    def->load_from_plane(halo->plane, bounds);
    if (!base_view_actors) base_view_init();
    // Added by hand rather than through add_city_actor, which would write a type code into the
    // light; the light keeps the one its lamp gave it.
    Actor* actor = base_view_actors->get_actor(base_view_actors->add(def));
    // Nothing has taken ownership yet at this point, so the billboard and the definition are both
    // released here.
    if (!actor) {
        halo->deinit(1);
        delete halo;
        delete def;
        return nullptr;
    }
    // The actor owns the definition and the billboard; the billboard draws into its plane. It
    // is the light's second actor: deleting the light's lamp takes it along.
    actor->own_kind = 1;
    actor->companion = halo;
    halo->plane = actor->plane;
    actor->owner = light;
    actor->set_event_callback(on_actor_event);
    light->glow_actor = actor->slot;
    // Visibility follows the light's state from the start, so a glow made for an unlit lamp stays
    // hidden.
    actor->visible = light->lit;
    set_shadows(actor, 0, 0);
    // The glow joins the lamp's sector, so the two stay together even where the offset reaches
    // across a border. Only without a lamp actor is a sector searched for.
    Actor* pole = get_actor(light->lamp_actor);
    put_into(actor, pole ? pole->sector : find_actor_sector(city_of(light->city_id), actor, false));
    return actor;
}

Actor* CityView::create_traffic_light_actor(ActorDef* model, TrafficLight* light) {
    if (!light) return nullptr;
    Actor* actor = add_city_actor(model, light, OBJ_TRAFFIC_LIGHT);
    if (!actor) return nullptr;
    light->actor = actor->slot;
    actor->set_position(D3DVECTOR{light->x, light->y, light->z});
    actor->set_yaw(light->h_dir);
    set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, 0);
    put_into(actor, find_actor_sector(city_of(light->city_id), actor, false));
    return actor;
}

// The bare actor only: no check for a live one, no marking and no texture overrides.
// create_decor_actor adds those around it.
Actor* CityView::add_decor_actor(ActorDef* model, Decor* decor) {
    if (!decor) return nullptr;
    Actor* actor = add_city_actor(model, decor, OBJ_DECOR);
    if (!actor) return nullptr;
    decor->actor_id = actor->slot;
    actor->set_position(D3DVECTOR{decor->x, decor->y, decor->z});
    actor->set_yaw(decor->h_dir);
    actor->set_scale(decor->scale);
    // Decor with "TREE" in its model's name casts shadows but takes none. Decor without a model
    // record counts as receiving.
    set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL,
                decor->model && !receives_decor_shadows(decor->model->name) ? 0 : CITY_ACTOR_SHADOW_LEVEL);
    put_into(actor, find_actor_sector(city_of(decor->city_id), actor, false));
    return actor;
}

Actor* CityView::create_decor_actor(Decor* decor) {
    if (!decor) return nullptr;
    if (Actor* live = get_actor(decor->actor_id)) return live;
    // Only the shown city's decor is drawn; another city's gets its actors when it is shown.
    if (!decor->model || !get_city() || city_of(decor->city_id) != get_city()) return nullptr;
    Actor* actor = add_decor_actor(decor->model->get_mesh(), decor);
    // Accepts a null actor, so a failed creation needs no check here. A live actor returned
    // earlier does not pass through this again.
    finish_decor_actor(actor, decor);
    return actor;
}

void CityView::finish_decor_actor(Actor* actor, const Decor* decor) {
    Plane* plane = actor ? actor->plane : nullptr;
    if (!plane || !decor) return;
    if (decor->selected) {
        // The actor needs a plane of its own before it is coloured, or others sharing the mesh
        // would turn red as well.
        plane->unshare();
        plane->set_vertex_color(MARKED_COLOUR);
        for (int32_t m = 0; m < plane->material_count; ++m)
            plane->materials[m].set_diffuse(MARKED_COLOUR);
        plane->set_changed(Plane::CHANGED_ALL);
    }
    // Overrides are numbered from 1, so a count of 0 skips the loop; a number that yields no pair
    // is passed over.
    for (int32_t n = decor->get_texture_override_count(); n >= 1; --n) {
        const char *from = nullptr, *to = nullptr;
        if (decor->get_texture_override(n, from, to)) replace_texture(plane, from, to);
    }
}

void CityView::create_decor_actor(int32_t decor_id) {
    create_decor_actor(decor_array.get(decor_id));
}

void CityView::create_decor_actors(City* city) {
    if (!city) return;
    // Decor is numbered from 1 within the city. The call accepts a null decor and keeps live
    // actors, so this can run again to fill in what is missing.
    for (int32_t i = city->decor_ids.count; i >= 1; --i)
        create_decor_actor(city->get_decor(i));
}

Actor* CityView::create_road_actor(ActorDef* model, RoadPiece* piece) {
    if (!piece) return nullptr;
    Actor* actor = add_city_actor(model, piece, OBJ_ROAD_PIECE);
    if (!actor) return nullptr;
    piece->actor_id = actor->slot;
    actor->set_position(D3DVECTOR{piece->x, piece->y, piece->z});
    actor->set_yaw(piece->h_dir);
    // The piece's scale goes straight into the actor: road tiles need no scale node.
    actor->scale = piece->scale;
    // Road tiles take shadows but cast none.
    set_shadows(actor, 0, CITY_ACTOR_SHADOW_LEVEL);
    put_into(actor, find_actor_sector(city_of(piece->city_id), actor, false));
    return actor;
}

// One building may have several of these actors, one per level, each 160 above the last: level 1
// stands at the building's z, level 3 at z + 320. The slot is not stored in the building, so the
// returned pointer is the caller's handle.
Actor* CityView::create_upgrade_item_actor(ActorDef* model, Building* building, int32_t level, bool indoor) {
    if (!building) return nullptr;
    Actor* actor = add_city_actor(model, building, OBJ_BUILDING);
    if (!actor) return nullptr;
    if (level == 1 && actor->plane) {
        Plane* plane = actor->plane;
        // The flag is set on materials, so the plane is unshared first to keep other users of the
        // mesh unchanged.
        plane->unshare();
        for (int32_t m = 0; m < plane->material_count; ++m)
            plane->materials[m].flags |= 0x20;
        plane->set_changed(Plane::CHANGED_MATERIALS);
    }
    actor->set_position(D3DVECTOR{building->x, building->y, building->z + float(level - 1) * 160.0f});
    actor->set_yaw(building->h_dir);
    building->set_position(building->x, building->y, building->z);
    set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, CITY_ACTOR_SHADOW_LEVEL);
    Floor* shown = get_open_floor();
    // The open floor's sector is used only when the caller asks for indoors and a floor is open;
    // in every other case the city's sector is searched for.
    put_into(actor, indoor && shown ? shown->sector : find_actor_sector(city_of(building->city_recno), actor, false));
    return actor;
}

Actor* CityView::create_place_building_actor(ActorDef* model, PlaceBuilding* building) {
    if (!building) return nullptr;
    Actor* actor = add_city_actor(model, building, OBJ_PLACE_BUILDING);
    if (!actor) return nullptr;
    building->actor_id = actor->slot;
    actor->set_position(D3DVECTOR{building->x, building->y, building->z});
    actor->set_yaw(building->h_dir);
    set_shadows(actor, CITY_ACTOR_SHADOW_LEVEL, CITY_ACTOR_SHADOW_LEVEL);
    put_into(actor, find_actor_sector(city_of(building->city_recno), actor, false));
    return actor;
}

// Turns the car's actor to lie along the ground and leaves its position alone. A car whose actor
// has no sector yet is skipped.
void CityView::tilt_car_actor(Car* car) {
    Actor* actor = car ? get_actor(car->actor_id) : nullptr;
    City* city = car ? city_of(car->city_id) : nullptr;
    if (!actor || !actor->sector || !city) return;
    // The drawn heading is a quarter turn ahead of the car's direction. The ground is asked with
    // this same heading, so pitch and roll fit the way the actor is turned.
    const float heading = car->h_dir + HALF_PI;
    float height = 0, pitch = 0, roll = 0;
    city->get_ground_height_and_tilt(car->x, car->y, height, heading, pitch, roll);
    actor->set_angles(heading, pitch, roll);
}

// Moves and turns the given actor only; its sector and the walker's head are not touched here.
void CityView::place_walker_actor(Actor* actor, Walker* walker) {
    if (!actor || !walker) return;
    walker->render_value = 0;
    actor->set_position(D3DVECTOR{walker->x, walker->y, walker->z});
    actor->set_yaw(walker->h_dir);
}
