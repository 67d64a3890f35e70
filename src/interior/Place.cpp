/*
 * Builds and runs an interior floor with a scene, script and cooking contest of its own. init
 * sizes the cells and areas and makes the scene, and relies on read_class_settings having set the
 * area limit. set_script and clear only ask for a reload; the next process_script drops the old
 * script, loads the named one with its dialogue texts and runs it. Curves, decors and sub-places
 * are kept as ids, looked up in shared arrays and numbered from 1 for callers. While a contest is
 * active, an arena decor supplies the height at which units walk.
 */
#include "interior/Place.h"

#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "contest/CookCont.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "script/DialogTextRes.h"
#include "script/ScriptOwner.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "tables/TuningValue.h"
#include "view/BaseView.h"
#include "view/CurveArray.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <strings.h>

int32_t Place::max_area = 0;

void Place::read_class_settings() {
    // A setting above 127 turns negative, 200 becoming -56, and init then makes no areas.
    max_area = int8_t(tuning_whole("PLACE", "maxArea")); // kept as a signed byte
}

Place::Place() : cook_contest(new CookCont) {
    floor_kind = 2;
    // A place is a world of its own: its cells stand at its scene's origin, unrotated.
    matrix = identity_matrix();
    cook_contest->init(int16_t(recno));
}

Place::~Place() {
    // The qualified call names this class's own deinit, since a destructor does not dispatch to a
    // derived one. It runs before the contest is deleted.
    Place::deinit();
    delete cook_contest;
}

// cell_bytes, when given, must hold w * h whole FloorCell records, as they are copied raw. A zero
// or negative side gives no cells at all.
void Place::init(int32_t building_recno, int32_t w, int32_t h, const uint8_t* cell_bytes) {
    place_building_recno = int16_t(building_recno);
    cells.assign(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), FloorCell{});
    width = int16_t(w);
    height = int16_t(h);
    if (cell_bytes) std::memcpy(cells.data(), cell_bytes, cells.size() * sizeof(FloorCell));
    floor_kind = 2;
    matrix = identity_matrix();
    areas.assign(size_t(max_area > 0 ? max_area : 0), PlaceArea{});
    cook_contest->init(recno);
    create_scene();
}

void Place::create_scene() {
    delete scene;
    scene = new Scene;
    scene->init();
    const BoundBox bounds = {{-50000, -50000, -3000}, {50000, 50000, 3000}};
    scene->reset(&bounds);
    // The one sector spans the whole place, so that the view's culling keeps what stands in it.
    scene->add_sector()->reset(bounds);
    Light* light = scene->add_light();
    light->init(Light::DIRECTIONAL);
    // The light's heading is 135 degrees and its tilt 10 degrees, in radians.
    light->heading = 3 * std::numbers::pi_v<float> / 4;
    light->tilt = std::numbers::pi_v<float> / 18;
    light->intensity = 0.5f;
    light->override = 0;
    light->set_changed();
}

void Place::deinit() {
    // Here the curve, decor and sub-place lists are merely forgotten; clear is what deletes curves
    // and decors from their arrays.
    areas.clear();
    free_script();
    if (scene) {
        scene->deinit();
        delete scene;
        scene = nullptr;
    }
    curves.clear();
    decor_ids.clear();
    sub_places.clear();
}

void Place::clear() {
    // The lists are emptied from the last entry down, so a removal that shortens a list leaves the
    // numbers still to come valid.
    for (int32_t n = item_sets.count; n >= 1; --n)
        remove_item_set(n, false, false);
    for (int32_t n = int32_t(items.size()); n >= 1; --n)
        remove_item(n, false, false);
    for (int32_t n = int32_t(units.size()); n >= 1; --n)
        remove_unit(n);
    entry_unit_recno = 0;
    for (int32_t n = int32_t(curves.size()); n >= 1; --n)
        curve_array.del(curves[size_t(n - 1)]);
    curves.clear();
    for (PlaceArea& area : areas)
        area.clear();
    for (int32_t n = decor_ids.count; n >= 1; --n) {
        int32_t id = 0;
        std::memcpy(&id, decor_ids.get(n), sizeof id);
        decor_array.del(id); // takes it out of `decor_ids` and its actor out of the view
    }
    decor_ids.clear();
    if (scene) scene->clear_lights();
    for (FloorCell& c : cells)
        c.type = OPEN;
    // The border is set after every cell has been opened. A place of 5 by 4 keeps an open middle
    // of 3 by 2 inside its walls.
    for (int32_t x = 0; x < width; ++x)
        cell(x, 0).type = cell(x, height - 1).type = WALL_CAN_SHARE;
    for (int32_t y = 0; y < height; ++y)
        cell(0, y).type = cell(width - 1, y).type = WALL_CAN_SHARE;
    script_reload = 1;
}

// ---- the script

void Place::set_script(const char* name) {
    // A null or overlong name leaves the present script running. The longest accepted name needs
    // SCRIPT_NAME_MAX + 1 bytes with its terminator.
    if (!name || std::strlen(name) > size_t(SCRIPT_NAME_MAX)) return;
    std::memcpy(script_name, name, std::strlen(name) + 1);
    script_reload = 1;
}

bool Place::dialogue_file_name(const char* script, std::string& out) {
    // Only the bare name survives: "town/cafe.txt" gives "SCRIPT\EXTRACTED\cafe_extracted.res". A
    // name with ".." or a colon is refused, as is one like "town/.txt", which has nothing left
    // once the folder and ending are gone.
    std::string base = script ? script : "";
    if (base.find("..") != std::string::npos || base.find(':') != std::string::npos) return false;
    const size_t slash = base.find_last_of("\\/");
    if (slash != std::string::npos) base.erase(0, slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    if (base.empty()) return false;
    out = "SCRIPT\\EXTRACTED\\" + base + "_extracted.res";
    return true;
}

void Place::load_script() {
    if (!script_name[0]) return;
    script_runner = ScriptOwner::compile(script_name);
    // A script the pack lacks has been reported once: an empty runner stands in for it, so the
    // name is not looked up, and reported, again on every tick.
    if (!script_runner) {
        script_runner = new ScriptStatementCompile;
        script_runner->set_parent(nullptr);
    }
    std::string texts;
    if (!dialogue_file_name(script_name, texts)) {
        error_report.show("Script %s: no dialogue file is loaded for a name outside the script folder.",
                          script_name);
        // The runner is already set at this point, so the script still runs, just without dialogue
        // texts; a missing text file ends the same way but without a message.
        return;
    }
    if (!misc.is_file_exist(texts.c_str())) return;
    dialogue_texts = new DialogTextRes;
    dialogue_texts->load(texts.c_str());
}

void Place::free_script() {
    ScriptOwner::free(script_runner, dialogue_texts);
}

void Place::process_script() {
    // The reload is done here, before the run, so the script is not replaced at the moment
    // set_script or clear is called.
    if (script_reload) {
        free_script();
        script_reload = 0;
    }
    if (!script_runner) load_script();
    if (script_runner) script_runner->run(SCRIPT_OWNER_KIND, this);
}

bool Place::is_contest_active() const {
    return cook_contest->is_active();
}

void Place::set_contest_name(const char* name) {
    // The floor number is known once the place is in the floor array.
    cook_contest->place = int16_t(recno);
    cook_contest->set_contest(name);
}

// ---- lists

PlaceArea* Place::get_area(int32_t n) {
    return n >= 1 && n <= int32_t(areas.size()) ? &areas[size_t(n - 1)] : nullptr;
}

Curve* Place::get_curve(int32_t n) const {
    return n >= 1 && n <= int32_t(curves.size()) ? curve_array.get(curves[size_t(n - 1)]) : nullptr;
}

Decor* Place::get_decor(int32_t n) const {
    if (n < 1 || n > decor_ids.count) return nullptr;
    int32_t id = 0;
    // The list hands out raw bytes, so the id is copied out instead of being read through a cast
    // pointer.
    std::memcpy(&id, decor_ids.get(n), sizeof id);
    return decor_array.get(id);
}

PlaceBuilding* Place::get_place_building() const {
    Occupier* o = occupier_array.get(place_building_recno);
    return o ? o->as_place_building() : nullptr;
}

Place* Place::add_sub_place(int32_t w, int32_t h) {
    auto* sub = new Place;
    // The sub-place joins the floor array before its init, because init passes its recno to the
    // contest.
    floor_array.add(sub);
    sub_places.push_back(sub->recno);
    sub->init(place_building_recno, w, h, nullptr);
    sub->parent_floor_recno = recno;
    return sub;
}

void Place::del_sub_place(int32_t n) {
    if (n < 1 || n > int32_t(sub_places.size())) return;
    floor_array.del(sub_places[size_t(n - 1)]);
    // Later sub-places move down one number, so a number kept by a caller no longer fits after a
    // deletion.
    sub_places.erase(sub_places.begin() + (n - 1));
}

Place* Place::get_sub_place(int32_t n) const {
    if (n < 1 || n > int32_t(sub_places.size())) return nullptr;
    Floor* f = floor_array.get_floor(sub_places[size_t(n - 1)]);
    return f ? f->as_place() : nullptr;
}

Place* Place::get_parent_place() const {
    Floor* f = parent_floor_recno ? floor_array.get_floor(parent_floor_recno) : nullptr;
    return f ? f->as_place() : nullptr;
}

// ---- walking height

namespace place_walk {
const char* const ARENA_MODELS[] = {"fen_arena", "la_arena",       "rome_arena",
                                    "cooking_arena", "ADP_HALL_arena", "auditorium_walk"};

bool is_arena(const Decor* decor) {
    if (!decor || !decor->model) return false;
    for (const char* name : ARENA_MODELS)
        if (!strcasecmp(decor->model->name, name)) return true;
    return false;
}
} // namespace place_walk

float Place::get_unit_walk_z(float x, float y) const {
    if (!is_contest_active()) return 0;
    const Decor* arena = nullptr;
    // The search runs from the last decor back and stops at the first arena, so the latest in the
    // list wins when there are several.
    for (int32_t n = decor_ids.count; n >= 1 && !arena; --n)
        if (place_walk::is_arena(get_decor(n))) arena = get_decor(n);
    Actor* actor = arena && arena->actor_id ? BaseView::get_actor(arena->actor_id) : nullptr;
    if (!actor) return 0;
    D3DVECTOR c{};
    float r = 0;
    actor->get_bound_sphere(&c, &r, 1);
    // The sphere serves as a square here, a cheap test before the mesh is tried. Outside it, as in
    // every other failing case, the height is 0.
    if (x < c.x - r || x > c.x + r || y < c.y - r || y > c.y + r) return 0;
    if (!actor->plane) return 0;
    const Segment down = {{x, y, c.z + r}, {x, y, c.z - r}};
    float t = 0;
    if (!actor->plane->intersect_segment(&t, down, 1)) return 0;
    // t is the fraction of the way down the segment. With a centre height of 100 and a radius of
    // 50 it runs from 150 to 50, so t = 0.25 gives 125.
    return down.p0.z + t * (down.p1.z - down.p0.z);
}
