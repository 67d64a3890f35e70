/*
 * Ties a city building to its place kind's record and to the place it owns in the floor array. The
 * building keeps only the place's number, so `get_place` looks the place up anew on each call and
 * gives null when there is none. `init` stores the kind before the base class places the building,
 * because the size getters depend on it. `deinit` drops both the variants and the place.
 */
#include "city/PlaceBuilding.h"

#include <cstddef>

#include "city/Building.h"
#include "core/Misc.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "render/Sys3D.h"
#include "view/BaseView.h"

int16_t PlaceBuilding::get_width() const {
    const PlaceInfo* info = place_res.get(place_kind);
    return info ? int16_t(info->width) : 0;
}

int16_t PlaceBuilding::get_height() const {
    const PlaceInfo* info = place_res.get(place_kind);
    return info ? int16_t(info->height) : 0;
}

void PlaceBuilding::init(int32_t city, float px, float py, float pz, float heading, int32_t kind) {
    place_kind = int16_t(kind);
    ModelOccupier::place(city, px, py, pz, heading);
}

void PlaceBuilding::deinit() {
    delete[] variants;
    variants = nullptr;
    // Back to 0, not counted, so a building set up again counts afresh.
    variant_count = 0;
    delete_place();
}

Place* PlaceBuilding::get_place() const {
    Floor* f = place_floor_recno ? floor_array.get_floor(place_floor_recno) : nullptr;
    return f ? f->as_place() : nullptr;
}

void PlaceBuilding::create_place(int32_t w, int32_t h) {
    auto* place = new Place;
    place_floor_recno = int16_t(floor_array.add(place));
    place->init(recno, w, h, nullptr);
}

void PlaceBuilding::delete_place() {
    // A number that leads to no place is left as it stands.
    if (!get_place()) return;
    floor_array.del(place_floor_recno);
    place_floor_recno = 0;
}

void PlaceBuilding::update_glow(float minute) const {
    Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    if (!actor || !sys3d.glow_enabled) return;
    const uint8_t level = night_glow_level(minute);
    actor->set_glow(level ? 1 : 0, 10);
    actor->set_glow_level(level);
}

void PlaceBuilding::count_variants() {
    if (variant_count != 0) return;
    PlaceInfo* info = place_res.get(place_kind);
    ActorDef* model = info ? info->get_model() : nullptr;
    const int32_t lit = count_lit_materials(model ? model->get_mesh() : nullptr);
    if (!lit) {
        // -1 differs from the uncounted 0, so the early return above stops later calls from
        // searching the model again.
        variant_count = -1;
        return;
    }
    delete[] variants;
    variants = new int16_t[size_t(lit)];
    variant_count = int16_t(lit);
    const auto variant = int16_t(misc.random(15));
    for (int32_t i = 0; i < lit; ++i) variants[i] = variant;
}
