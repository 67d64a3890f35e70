/*
 * Prices a building's site, construction, upkeep and rent, keeps its installed upgrades together
 * with the actors that show them, and saves and loads its record. The upgrade items live in a
 * global array; the building holds their ids and a parallel array of actor ids, which is dropped
 * and allocated afresh when an upgrade is added or removed. The land tuning is shared by all
 * buildings and refreshed by each init, so the ratings depend on an init having run. Loading
 * gathers the building's own data in locals first and replaces the old state only once everything
 * has been read.
 */
#include "city/Building.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "scene/View3D.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/TuningValue.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Building kinds count from 1, so 0 and numbers past the table give null, and callers must test
// for it.
const BuildingKind* kind_of(int32_t kind) {
    return kind >= 1 && kind <= building_res.rec_count ? building_res[kind] : nullptr;
}

// The cost factor of a firm kind, 1 for a kind the table lacks.
float firm_kind_factor(int32_t firm_kind) {
    // Firm kinds count from 0, unlike building kinds, so the last valid one is rec_count - 1.
    return firm_kind >= 0 && firm_kind < firm_res.rec_count ? firm_res.get_firm_info(firm_kind)->price_factor
                                                            : 1.0f;
}

// The neighbourhood tuning, read again by every building's init.
struct LandCostTuning {
    // Zero until the first init, so a land rating worked out before then comes to 0.
    float rating_site = 0, rating_base = 0; // LACOCON1, LACOCON2
    int16_t average_radius = 0;             // AVLACORG, cells
    float cost_per_rating = 0;              // ACLACOCO
};
LandCostTuning land_tuning;
} // namespace

uint8_t night_glow_level(float t) {
    if (t > 360 && t < 1080) return 0;
    // Climbs over the six hours to midnight: at 1260 minutes, 255 * 180 / 360 = 127.5, cut to 127.
    if (t >= 1080) return uint8_t(std::min(255.0f, 255.0f * (t - 1080.0f) / 360.0f));
    // The morning half falls the same way: at 90 minutes, 255 * 0.75 = 191.25, cut to 191.
    return uint8_t(std::max(0.0f, 255.0f * (1.0f - t / 360.0f)));
}

void apply_night_glow(Actor* actor, uint8_t level) {
    const int32_t on = level ? 1 : 0;
    actor->set_glow_output(on, Actor::ALL_PARTS);
    actor->set_glow_output_level(level);
    actor->set_glow(on, Actor::ALL_PARTS);
    actor->set_glow_level(level);
}

bool is_special_model_name(const char*) {
    return false;
}

int32_t count_lit_materials(const Plane* plane) {
    int32_t lit = 0;
    // The plane test in the loop condition makes a null plane count as 0.
    for (int32_t m = 0; plane && m < plane->material_count; ++m) {
        const Material& mat = plane->materials[m];
        const Texture* t = mat.textures[0];
        if (t && t->name[0] && mat.pass_kind == 1 && is_special_model_name(t->name)) ++lit;
    }
    return lit;
}

Building::~Building() {
    Building::deinit();
}

// An unknown kind has width and height 0, which the land rating checks before dividing by the
// area.
int16_t Building::get_width() const {
    const BuildingKind* k = kind_of(kind);
    return k ? int8_t(k->width) : 0;
}

int16_t Building::get_height() const {
    const BuildingKind* k = kind_of(kind);
    return k ? int8_t(k->height) : 0;
}

void Building::init(int32_t city, float px, float py, float pz, float heading, int32_t kind_arg,
                    int32_t top_storey_arg, int32_t view) {
    // The tuning comes first and the kind before the placement, because the size is looked up
    // through the kind.
    land_tuning.rating_site = tuning_real("BUILDING", "LACOCON1");
    land_tuning.rating_base = tuning_real("BUILDING", "LACOCON2");
    land_tuning.average_radius = int16_t(tuning_whole("BUILDING", "AVLACORG"));
    land_tuning.cost_per_rating = tuning_real("BUILDING", "ACLACOCO");

    kind = int16_t(kind_arg);
    top_storey = int16_t(top_storey_arg);
    building_name_id = 0;
    sale_mode = 1;
    // A view of 0 counts as not given and becomes 50.
    view_rating = int16_t(view ? view : 50);
    place(city, px, py, pz, heading);
    land_value_factor = calc_land_value();

    // A second init may find offsets from the first, so they go before the new ones are allocated.
    std::free(storey_light_offsets);
    // The top storey is numbered from 0: top storey 4 means five storeys.
    storey_count = int16_t(top_storey + 1);
    storey_light_offsets = static_cast<int16_t*>(std::calloc(size_t(std::max<int16_t>(storey_count, 1)), 2));
    // Drawn once outside the loop, so every storey of the building gets the same delay.
    const int16_t delay = int16_t(misc.random(15));
    for (int32_t i = 0; i < storey_count; ++i)
        storey_light_offsets[i] = delay;
    add_default_upgrades();
}

// The id list is cleared last, because both loops take their bounds and ids from it. Everything
// ends null or empty, so a repeated call frees nothing twice.
void Building::free_owned() {
    std::free(storey_light_offsets);
    storey_light_offsets = nullptr;
    if (upgrade_actor_ids) {
        for (int32_t i = upgrade_ids.count - 1; i >= 0; --i)
            if (upgrade_actor_ids[i] && BaseView::get_actor(upgrade_actor_ids[i]))
                city_view.delete_actor(upgrade_actor_ids[i]);
        std::free(upgrade_actor_ids);
        upgrade_actor_ids = nullptr;
    }
    for (int32_t n = upgrade_ids.count; n >= 1; --n)
        upgrade_item_array.free_slot(get_upgrade_id(n));
    upgrade_ids.clear();
}

void Building::deinit() {
    ModelOccupier::deinit();
    free_owned();
}

// ---- money

int8_t Building::get_land_cost_rating() const {
    const int8_t n = int8_t(get_width() * get_height());
    if (!n) return 0;
    // Both terms are spread over the area: a site value of 400 on 2 by 2 cells gives 100 *
    // rating_site + 50 * rating_base. The result is capped at 100.
    const int32_t r = int32_t(site_value / float(n) * land_tuning.rating_site +
                              200.0f / float(n) * land_tuning.rating_base);
    return int8_t(std::min(r, 100));
}

int8_t Building::get_average_land_cost_rating() const {
    const City* city = city_array.get_city(city_recno);
    const int32_t r = land_tuning.average_radius;
    int32_t sum = 0, count = 0;
    // Scans the footprint widened by the radius on each side. A building counts once per cell it
    // covers, so large ones weigh more: a 2 by 2 building rated 40 and a single cell rated 80
    // average (160 + 80) / 5 = 48.
    for (int32_t x = cell_x - r; x <= cell_x + get_width() - 1 + r; ++x)
        for (int32_t y = cell_y - r; y <= cell_y + get_height() - 1 + r; ++y) {
            // Without a city every cell is skipped, and the building's own rating is returned
            // below.
            if (!city || x < 0 || y < 0 || x >= city->width || y >= city->height) continue;
            const int16_t id = *city->get_cell(x, y);
            if (!id) continue;
            // Its own cells use this object directly, not the array; the cast only fits the
            // pointer type, as nothing is changed through it.
            Occupier* o = id == recno ? const_cast<Building*>(this) : occupier_array.get(id);
            const Building* b = o ? o->as_building() : nullptr;
            if (!b) continue;
            sum += b->get_land_cost_rating();
            ++count;
        }
    if (!count) return get_land_cost_rating();
    return int8_t(std::min<int32_t>(int8_t(sum / count), 100));
}

float Building::get_land_cost() const {
    const City* city = city_array.get_city(city_recno);
    return float(get_average_land_cost_rating()) * land_tuning.cost_per_rating *
           (city ? city->land_cost_factor : 0.0f);
}

float Building::get_land_price() const {
    // Works from the stored land value factor and the view, not from the rating behind
    // get_land_cost. The city's factor scales both parts.
    const SiteCostTuning& t = SiteCostTuning::get();
    const City* city = city_array.get_city(city_recno);
    const float a = float(get_width()) * land_value_factor * float(get_height()) * t.land_per_unit;
    const float b = float(view_rating) * t.view_mult;
    return (a + b) * city_res.get_land_price_factor(city ? city->city_res_id : 0);
}

float Building::get_build_cost(int32_t storeys, int32_t width, int32_t height, int32_t firm_kind) const {
    // The first storey has its own rate and the others share a second: three storeys on 2 by 2
    // cost (build_first + 2 * build_further) * 4 * factor, plus the view part. Zero storeys are
    // charged as one. The sizes are the caller's, but the view rating is this building's.
    const SiteCostTuning& t = SiteCostTuning::get();
    return (t.build_first + t.build_further * float(std::max(storeys - 1, 0))) * float(width) *
               float(height) * firm_kind_factor(firm_kind) +
           float(view_rating) * t.view_mult;
}

float Building::get_maintenance_cost(int32_t storeys, int32_t width, int32_t height, int32_t firm_kind) {
    // Firm kind 0 means "use this building's own firm"; a building that is no firm keeps 0 and is
    // priced by that table entry.
    if (!firm_kind)
        if (const Firm* f = as_firm()) firm_kind = f->firm_kind;
    return float(width * height * storeys) * SiteCostTuning::get().maintain * firm_kind_factor(firm_kind);
}

float Building::get_rent() const {
    const City* city = city_array.get_city(city_recno);
    // The rent index is a percentage: 120 gives 1.2 times the land cost.
    return get_land_cost() * float(city ? city->rent_index : 0) / 100.0f;
}

int32_t Building::get_storey_item_slot(int32_t storey, int32_t slot) {
    const BuildingKind* k = kind_of(kind);
    const Firm* f = as_firm();
    // Slots come in blocks of five per storey, counted from the storey whose number equals the
    // floor count. With three floors, storey 3 slot 2 gives s = 1 and digit_value + 1; storey 2
    // slot 2 gives s = 0 and digit_value - 4.
    const int32_t s = storey - (f ? f->get_floor_count() : storey_count) + 1;
    return (k ? k->digit_value : 0) + slot - 1 + 5 * (s - 1);
}

// ---- upgrade items

void Building::add_default_upgrades() {
    const BuildingKind* k = kind_of(kind);
    const Firm* f = as_firm();
    // The kind's two class digits are its width and height on the city grid.
    const int32_t storeys = f ? f->get_floor_count() : top_storey;
    // A firm chooses by its own kind and floor count, another building by its table kind and top
    // storey; -1 stands for an unknown building kind.
    const int32_t firm_kind = f ? f->firm_kind : (k ? k->firm_kind : -1);
    for (const int16_t n : firm_upgrade_item_res.find_default_upgrades(get_width(), get_height(), firm_kind, storeys))
        upgrade_item_array.add_upgrade(n, recno);
}

int16_t Building::get_upgrade_id(int32_t n) const {
    const void* p = upgrade_ids.get(n);
    int16_t id = 0;
    // The list hands out raw bytes, hence the copy; a missing entry gives id 0.
    if (p) std::memcpy(&id, p, 2);
    return id;
}

FirmUpgrade* Building::get_upgrade_item(int32_t n) const {
    return upgrade_item_array.get(get_upgrade_id(n));
}

void Building::add_upgrade_id(int32_t id) {
    // The actors must go while their array still matches the list; the new array then starts with
    // no actors. This happens even when the id is already listed and nothing is added.
    delete_upgrade_actors();
    const int16_t v = int16_t(id);
    bool listed = false;
    for (int32_t n = 1; n <= upgrade_ids.count && !listed; ++n)
        listed = get_upgrade_id(n) == v;
    if (!listed) upgrade_ids.add(&v);
    resize_upgrade_actor_ids();
}

void Building::remove_upgrade_at(int32_t n) {
    delete_upgrade_actors();
    upgrade_ids.remove_at(n);
    resize_upgrade_actor_ids();
}

void Building::remove_replaced_upgrade(int32_t item_type) {
    if (!as_firm()) return;
    const UpgradeItem* item = firm_upgrade_item_res.get(item_type);
    if (!item || !item->replaces) return;
    // Removes at most one item and returns at once, so the walk never continues over a list that
    // the deletion may have changed.
    for (int32_t n = upgrade_ids.count; n >= 1; --n) {
        const FirmUpgrade* installed = get_upgrade_item(n);
        if (installed && installed->upgrade_id == item->replaces) {
            upgrade_item_array.del_upgrade(installed->recno);
            return;
        }
    }
}

void Building::resize_upgrade_actor_ids() {
    // Frees only the ids, not the actors, so delete_upgrade_actors has to run first. Zeroed
    // entries mean "no actor yet".
    std::free(upgrade_actor_ids);
    upgrade_actor_ids = static_cast<int32_t*>(std::calloc(size_t(std::max(upgrade_ids.count, 1)), 4));
}

void Building::delete_upgrade_actors() {
    if (!upgrade_actor_ids) return;
    for (int32_t i = upgrade_ids.count - 1; i >= 0; --i) {
        const int32_t actor = upgrade_actor_ids[i];
        if (actor && BaseView::get_actor(actor)) {
            // Cleared before the deletion, so that anything the deletion triggers no longer finds
            // the id here.
            upgrade_actor_ids[i] = 0;
            city_view.delete_actor(actor);
        }
    }
}

// ---- placement and drawing

void Building::get_raised_matrix(D3DMATRIX& out, float dz) const {
    out = model_matrix;
    matrix_multiply_translation(out, D3DVECTOR{0, 0, dz});
}

void Building::get_raised_bounds(D3DVECTOR out[2], const D3DVECTOR box[2], float dz) {
    // The raise is added after the transform, so dz is not turned or scaled with the model.
    get_transformed_bounds(box[0], box[1], out[0], out[1]);
    out[0].z += dz;
    out[1].z += dz;
}

void Building::update_lights() {
    if (!upgrade_actor_ids || !sys3d.glow_enabled) return;
    const Firm* f = as_firm();
    // A firm glows only in opening states 0 and 3; buildings that are not firms follow the clock
    // alone.
    const bool dark = f && f->opening_state != 0 && f->opening_state != 3;
    const uint8_t level = dark ? 0 : night_glow_level(game_time.minutes);
    for (int32_t i = 0; i < upgrade_ids.count; ++i)
        if (Actor* a = upgrade_actor_ids[i] ? BaseView::get_actor(upgrade_actor_ids[i]) : nullptr)
            apply_night_glow(a, level);
}

uint8_t Building::can_draw_in_view(const View3D* view, int32_t) {
    // Outside the shadow pass the building is always drawn; within it, only while no firm is
    // selected.
    if (!view || !view->shadow_pass) return 1;
    return city_view.get_selected_firm() ? 0 : 1;
}

// ---- saved record
// Block: 0 kind, 2 street, 4 top storey, 6 name, 8 sale mode, 10 view rating, 12 and 16 whether
// the actor ids and light offsets exist, 20 storey count, 22 computer marker, 23 reserved,
// 24 site value, 28 land value factor.

int32_t Building::write(File* file) {
    if (!write_model(file)) return 0;
    uint8_t b[OWN_SIZE] = {};
    const int16_t words[6] = {kind, road_name_id, top_storey, building_name_id, sale_mode, view_rating};
    std::memcpy(b, words, sizeof words);
    // The pointers are saved only as flags. The actor ids themselves are not written.
    const int32_t has_actors = upgrade_actor_ids ? 1 : 0, has_offsets = storey_light_offsets ? 1 : 0;
    std::memcpy(b + 12, &has_actors, 4);
    std::memcpy(b + 16, &has_offsets, 4);
    std::memcpy(b + 20, &storey_count, 2);
    b[22] = ai_marker, b[23] = reserved;
    std::memcpy(b + 24, &site_value, 4);
    std::memcpy(b + 28, &land_value_factor, 4);
    if (!file->file_write(b, OWN_SIZE) || !upgrade_ids.write_file(file)) return 0;
    // Reading tests the same two conditions, flag and positive count, so both sides agree on
    // whether the offsets follow.
    return !has_offsets || storey_count <= 0 ||
           file->file_write(storey_light_offsets, uint32_t(storey_count) * 2);
}

int32_t Building::read(File* file) {
    if (!read_model(file)) return 0;
    uint8_t b[OWN_SIZE];
    if (!file_holds_record(file, OWN_SIZE) || !file->file_read(b, OWN_SIZE)) return 0;
    int32_t has_actors, has_offsets;
    int16_t count;
    std::memcpy(&has_actors, b + 12, 4);
    std::memcpy(&has_offsets, b + 16, 4);
    std::memcpy(&count, b + 20, 2);
    // Read into a local list, so a failure here or in the offsets leaves the current upgrades
    // alone.
    DynArray ids{2, 30, 0};
    if (!ids.read_file(file)) return 0;
    std::vector<int16_t> offsets;
    if (has_offsets && count > 0) {
        offsets.resize(size_t(count));
        if (!file_holds_record(file, int64_t(count) * 2) ||
            !file->file_read(offsets.data(), uint32_t(count) * 2))
            return 0;
    }

    // From here on no step returns failure. The old state must go before the list is refilled,
    // since this call clears the list and frees the items it names.
    free_owned();
    int16_t words[6];
    std::memcpy(words, b, sizeof words);
    kind = words[0], road_name_id = words[1], top_storey = words[2];
    building_name_id = words[3], sale_mode = words[4], view_rating = words[5];
    storey_count = count;
    ai_marker = b[22], reserved = b[23];
    std::memcpy(&site_value, b + 24, 4);
    std::memcpy(&land_value_factor, b + 28, 4);
    // The list as it was saved, header fields included, so that it writes back the same.
    upgrade_ids.grow_step = ids.grow_step;
    upgrade_ids.key_offset = ids.key_offset;
    upgrade_ids.key_type = ids.key_type;
    upgrade_ids.resize_capacity(ids.capacity);
    for (int32_t n = 1; n <= ids.count; ++n)
        upgrade_ids.add(ids.get(n));
    // Restored after the adds, which could otherwise disturb these fields.
    upgrade_ids.current = ids.current;
    upgrade_ids.saved_current = ids.saved_current;
    upgrade_ids.read_count = ids.read_count;
    if (!offsets.empty()) {
        // Copied out of the vector into malloc memory, because free_owned releases it with free.
        storey_light_offsets = static_cast<int16_t*>(std::malloc(offsets.size() * 2));
        std::memcpy(storey_light_offsets, offsets.data(), offsets.size() * 2);
    }
    // The saved flag only brings back an array of zeros, one per upgrade; the actors have to be
    // created anew.
    if (has_actors) resize_upgrade_actor_ids();
    return 1;
}
