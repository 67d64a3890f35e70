// What the event scripts of a place build and change in it: cells, furnishings, characters,
// lights, curves, areas, sub-places and the script's own name, and the camera along a curve.
#include "view/PlaceView.h"

#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/PlacedItemSet.h"
#include "mesh/Actor.h"
#include "people/UnitPlayer.h"
#include "render/Light.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "tables/PlaceNameRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/PlaceServiceArea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The aim of the camera along a curve, kept between calls: 1 normal, 2 reverse, 3 at an item,
// 4 at a unit.
int32_t curve_aim_mode = 1;

namespace {
constexpr int32_t SERVICE_SUB_PLACE_SIZE = 50;

D3DVECTOR service_vec(const float p[3]) {
    return {p[0], p[1], p[2]};
}

// Curves are filed under this number; it is the place's recno narrowed to 16 bits, or 0 without a
// place.
int16_t service_place_number(const Place* place) {
    return place ? int16_t(place->recno) : 0;
}
} // namespace

// Resolves a script's key relative to the place now shown: 0 is that place, -1 its parent,
// anything else the recno of a direct sub-place. Deeper or unrelated places are not found and give
// null.
Place* PlaceView::place_by_key(int32_t key) {
    Place* place = get_place();
    if (!place || key == 0) return place;
    if (key == -1) return place->get_parent_place();
    // The list is indexed from 0 but get_sub_place counts from 1, so i is passed on as it stands
    // while the lookup uses i - 1.
    for (size_t i = place->sub_places.size(); i >= 1; --i)
        if (place->sub_places[i - 1] == key) return place->get_sub_place(int32_t(i));
    return nullptr;
}

// The corners may come in any order and may lie outside the grid. With a width of 20, x1 = 25 and
// x2 = -3 become columns 0 to 19.
void PlaceView::set_floor_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t cell_type) {
    Place* place = get_place();
    if (!place || place->width <= 0 || place->height <= 0) return;
    const int32_t lx = std::max<int32_t>(0, std::min(x1, x2)),
                  hx = std::min<int32_t>(place->width - 1, std::max(x1, x2));
    const int32_t ly = std::max<int32_t>(0, std::min(y1, y2)),
                  hy = std::min<int32_t>(place->height - 1, std::max(y1, y2));
    // A rectangle wholly off the grid ends up inverted: columns 30 to 40 on a width of 20 give lx
    // = 30 and hx = 19, and nothing is set.
    if (lx > hx || ly > hy) return;
    place->set_cell_type(lx, ly, hx, hy, cell_type);
    // The grid overlay is only built when the sector has none, so the old one must be dropped for
    // the new cell types to show.
    if (show_floor_cells) refresh(1);
}

int32_t PlaceView::add_item(int32_t item_id, int32_t direction, int16_t x, int16_t y) {
    Place* place = get_place();
    if (!place || item_id <= 0) return 0;
    return place->add_item(item_id, direction, x, y, 0, 1);
}

// An item that belongs to a placed set takes the whole set with it. It is removed alone when it
// has no set, or when that set is not in this place's list.
void PlaceView::del_item(int32_t item_no) {
    Place* place = get_place();
    Item* item = place ? item_array.get(item_no) : nullptr;
    if (!item) return;
    if (item->item_set && placed_item_set_array.get(item->item_set)) {
        for (int32_t i = place->item_sets.count; i >= 1; --i) {
            const PlacedItemSet* set = place->get_item_set(i);
            // remove_item_set takes the position in the place's list, while the item knows its set
            // by recno, hence the search.
            if (set && set->recno == item->item_set) {
                place->remove_item_set(i, false, true);
                return;
            }
        }
    }
    place->remove_item_by_id(item_no, false, true);
}

int32_t PlaceView::add_item_set(int32_t set_id, int32_t direction, int16_t x, int16_t y) {
    Place* place = get_place();
    if (!place || set_id <= 0) return 0;
    return place->add_item_set(set_id, direction, x, y, 0, 1);
}

// set_no is the recno of the set, not its position in the place; a set of another place is left
// alone.
void PlaceView::del_item_set(int32_t set_no) {
    Place* place = get_place();
    if (!place) return;
    for (int32_t i = place->item_sets.count; i >= 1; --i) {
        const PlacedItemSet* set = place->get_item_set(i);
        if (set && set->recno == set_no) {
            place->remove_item_set(i, false, true);
            return;
        }
    }
}

int32_t PlaceView::add_unit_by_ids(const UnitAppearance& look, int16_t x, int16_t y, int32_t direction,
                                   const char* script, const char* name, int32_t unit_type) {
    Place* place = get_place();
    if (!place) return 0;
    // An explicit type wins; otherwise a look with a body makes a player figure and one without
    // makes a story figure.
    const int32_t type = unit_type ? unit_type : look.body ? Unit::TYPE_PLAYER : Unit::TYPE_STORY;
    Unit* unit = unit_array.get_unit(place->add_unit(type, x, y, look, 0, 0, 0));
    if (!unit) return 0;
    unit->appearance = look;
    unit->load_look_morphs();
    unit->set_order(UnitOrder(UnitOrder::STOP, 0, 0, 0, 0));
    // Keeps the low three bits, so any number lands in 0 to 7: 9 becomes 1 and -1 becomes 7.
    unit->dir.set_dir8(direction & 7);
    if (UnitPlayer* player = unit->as_player()) {
        player->player_view = 1; // a figure of the place: it may hold an inventory
        // Only player figures load a script; for other units the argument is ignored.
        if (script && script[0]) player->load_script(script);
        if (name) player->set_display_name(name);
    } else if (name) {
        unit->name = name;
    }
    return unit->recno;
}

int32_t PlaceView::clone_unit(int32_t source_id, int16_t x, int16_t y, int32_t direction, const char* name) {
    const Unit* source = unit_array.get_unit(source_id);
    if (!source || !get_place()) return 0;
    // The source's whole look: a head-and-body figure keeps its body.
    const int32_t id = add_unit_by_ids(source->appearance, x, y, direction, nullptr, name);
    // goto_sub_place reads this link to copy from the source again instead of from the copy.
    if (Unit* unit = unit_array.get_unit(id))
        if (UnitPlayer* player = unit->as_player()) player->look_source_id = source_id;
    return id;
}

// Removes the unit only if it stands in the shown place; place_player_unit uses this to clear the
// former avatar.
void PlaceView::del_unit(int32_t unit_id) {
    Place* place = get_place();
    if (!place || !unit_id) return;
    // Walks from the end because removal shortens the list, and checks n against the size again in
    // case a removal took out more than one entry.
    for (size_t n = place->units.size(); n >= 1; --n)
        if (n <= place->units.size() && place->units[n - 1] == unit_id) place->remove_unit(int32_t(n));
}

// Returns a handle that is the light's position in script_lights counted from 1, or 0 on failure.
// Deleted lights leave an empty slot, so the other handles keep their numbers until empty_place
// clears the list.
int32_t PlaceView::add_light(uint32_t kind) {
    if (kind < Light::AMBIENT || kind > Light::POINT || !get_place()) return 0;
    Sector* sector = get_sector(0);
    if (!sector) return 0;
    Light* light = sector->add_light();
    light->init(kind);
    light->set_changed();
    script_lights.push_back(light);
    return int32_t(script_lights.size());
}

Light* PlaceView::get_light(int32_t handle) {
    if (handle < 1 || handle > int32_t(script_lights.size())) return nullptr;
    Light* light = script_lights[size_t(handle - 1)];
    // A light the place dropped (emptied, another scene) is no longer there.
    Sector* sector = light ? get_sector(0) : nullptr;
    if (!sector) return nullptr;
    // The stored pointer is only compared with the sector's lights, not read through, since the
    // light may already be gone.
    for (int32_t i = 0; i < sector->light_count; ++i)
        if (sector->lights[i] == light) return light;
    script_lights[size_t(handle - 1)] = nullptr;
    return nullptr;
}

void PlaceView::del_light(int32_t handle) {
    Light* light = get_light(handle);
    if (!light) return;
    // get_light has just found the light in sector 0, so the sector exists and the handle is in
    // range.
    get_sector(0)->remove_light(light);
    script_lights[size_t(handle - 1)] = nullptr;
}

int32_t PlaceView::add_curve_straight(const float from[3], const float to[3]) {
    Place* place = get_place();
    if (!place) return 0;
    return curve_array.add_straight(service_vec(from), service_vec(to), 0, service_place_number(place));
}

int32_t PlaceView::add_curve_bezier(const float p[4][3]) {
    Place* place = get_place();
    if (!place) return 0;
    return curve_array.add_bezier(service_vec(p[0]), service_vec(p[1]), service_vec(p[2]), service_vec(p[3]),
                                  0, service_place_number(place));
}

void PlaceView::del_curve(int32_t curve) {
    curve_array.del(curve);
}

namespace {
// Area n of the place with the rectangle added or taken out.
void service_change_area(Place* place, uint8_t n, const CellRect& r, bool add) {
    PlaceArea* area = place ? place->get_area(n) : nullptr;
    if (!area) return;
    // The change is made on a copy, and store then replaces the area's whole list with the result.
    RectList rects = place_area::to_list(*area);
    if (add)
        rects.add(r);
    else
        rects.subtract(r);
    place_area::store(*area, rects);
}
} // namespace

// The corners are handed on as given; unlike in set_floor_cells, they are neither sorted nor
// clipped here.
void PlaceView::add_area_rect(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    service_change_area(get_place(), area, CellRect{x1, y1, x2, y2}, true);
}

void PlaceView::del_area_rect(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    service_change_area(get_place(), area, CellRect{x1, y1, x2, y2}, false);
}

bool PlaceView::unit_is_in_area(uint8_t area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Place* place = get_place();
    const PlaceArea* list = place ? place->get_area(area) : nullptr;
    if (!list) return false;
    // A unit standing across the area's edge is in it.
    const RectList rects = place_area::to_list(*list);
    for (int32_t i = 1; i <= rects.count; ++i) {
        const CellRect* r = rects.get(i);
        // Both edges count as inside. Against columns 4 to 8, a unit on 8 to 9 overlaps, while one
        // on 9 to 10 does not.
        if (r->x1 <= x2 && x1 <= r->x2 && r->y1 <= y2 && y1 <= r->y2) return true;
    }
    return false;
}

// The view stays where it is; the returned recno is the key that goto_sub_place and
// set_place_script accept.
int32_t PlaceView::create_sub_place() {
    Place* place = get_place();
    if (!place) return 0;
    Place* sub = place->add_sub_place(SERVICE_SUB_PLACE_SIZE, SERVICE_SUB_PLACE_SIZE);
    return sub ? sub->recno : 0;
}

// Shows another place and returns the id of the avatar there, reusing one that still exists or
// copying the one left behind. A return of 0 does not prove the view stayed: it also comes when
// the place left had no avatar to copy.
int32_t PlaceView::goto_sub_place(int32_t place_no) {
    Place* left = get_place();
    // Must be resolved before set_place, because keys are relative to the place shown.
    Place* target = place_by_key(place_no);
    if (!left || !target || target == left) return 0;
    const Unit* old_player = unit_array.get_unit(left->player_unit_id);
    set_place(int16_t(target->recno));
    // Checked only after set_place, which may empty the target when its script is to be reloaded.
    if (target->player_unit_id && unit_array.get_unit(target->player_unit_id)) return target->player_unit_id;
    target->player_unit_id = 0;
    if (!old_player) return 0;
    const UnitPlayer* role = const_cast<Unit*>(old_player)->as_player();
    // An avatar that is itself a copy passes on its source: unit 40 with look_source_id 7 is
    // copied from 7, and with 0 from 40 itself.
    const int32_t source = role && role->look_source_id ? role->look_source_id : old_player->recno;
    const std::string name = UnitPlayer::speaker_name(*old_player);
    const int32_t staff_link = role ? role->staff_link : 0;
    const PlaceName* entry = place_name_res.get(target->name_id);
    // Without a table entry for the place's name, the avatar is put at cell 0, 0 with direction 0.
    const int32_t id = place_player_unit(source, entry ? entry->entry_x : 0, entry ? entry->entry_y : 0,
                                         entry ? entry->entry_dir : 0, name.c_str());
    // The copy stands for the same staff member as the avatar it replaces.
    if (Unit* copy = unit_array.get_unit(id))
        if (UnitPlayer* player = copy->as_player()) player->staff_link = staff_link;
    return id;
}

bool PlaceView::set_place_script(const char* name, int32_t place_no) {
    // True means the name was accepted; whether such a script exists is not checked here.
    Place* place = place_by_key(place_no);
    // A name that does not fit whole is refused: a cut name would load another script.
    if (!place || !name || !name[0] || std::strlen(name) > size_t(Place::SCRIPT_NAME_MAX)) return false;
    // The compiled script goes at the place's next step, before it runs again: the script
    // that asks may be the place's own, still running.
    place->set_script(name);
    return true;
}

// Sets up a timed flight in which curve_camera_pose works out each view. The curve and target
// arrive as text, and missing or non-numeric text counts as 0.
void PlaceView::cam_follow_curve(const char* curve, int32_t duration, float ease_in, float ease_out,
                                 const char* follow_mode, const char* follow_target) {
    const ViewCamera now = camera_manager.current;
    CamMan& man = cam_man ? *cam_man : camera_manager;
    const ViewCamera here = view3d ? view3d->camera : now;
    man.set_state(&here, &here);
    man.timing = CamMan::TIMING_EASED;
    man.duration = duration;
    man.accel_share = ease_in;
    man.brake_share = ease_out;
    man.path = CamMan::PATH_FUNCTION;
    man.path_fn = &PlaceView::curve_camera_pose;
    man.path_data[0] = curve ? std::atoi(curve) : 0;
    man.path_data[1] = follow_target ? std::atoi(follow_target) : 0;
    static const char* const MODES[] = {"normal", "reverse", "item", "unit"};
    // The index plus 1 matches the cases in curve_camera_pose. A missing or unknown mode leaves
    // the aim of the previous call in force.
    for (int32_t i = 0; i < 4; ++i)
        if (follow_mode && !strcasecmp(follow_mode, MODES[i])) curve_aim_mode = i + 1;
}

void PlaceView::curve_camera_pose(ViewCamera* current, CamMan* man, const ViewCamera*, float p,
                                  int32_t* data) {
    const Curve* curve = curve_array.get(data[0]);
    if (!current) return;
    // The place that held the curve was left: the flight is over where it stands.
    if (!curve) {
        if (man) man->progress = 1.0f;
        return;
    }
    // The second number has two uses: a look direction in modes 1 and 2, and the number of an item
    // or unit in modes 3 and 4.
    const int32_t arg = data[1];
    // Only 1 looks ahead along the travel; any other value, including the 0 of a missing target,
    // looks back.
    const float s = arg == 1 ? 1.0f : -1.0f;
    D3DVECTOR eye, look;
    switch (curve_aim_mode) {
    case 1: {
        eye = curve->get_point(p);
        const D3DVECTOR t = curve->get_tangent(p);
        look = {eye.x + t.x * s, eye.y + t.y * s, eye.z + t.z * s};
        break;
    }
    case 2: {
        // Runs the curve from its end: at p = 0.25 the eye is at 0.75. The tangent is subtracted
        // so that 1 still means looking the way the camera moves.
        eye = curve->get_point(1 - p);
        const D3DVECTOR t = curve->get_tangent(1 - p);
        look = {eye.x - t.x * s, eye.y - t.y * s, eye.z - t.z * s};
        break;
    }
    case 3: {
        eye = curve->get_point(p);
        const Item* item = item_array.get(arg);
        const Actor* actor = item ? get_actor(item->actor_id) : nullptr;
        // With no actor to aim at, the current view is left untouched for this step and the flight
        // is not ended.
        if (!actor) return;
        float r;
        actor->get_bound_sphere(&look, &r, 1);
        break;
    }
    case 4: {
        eye = curve->get_point(p);
        const Unit* unit = unit_array.get_unit(std::abs(arg));
        // The sign picks the actor: 7 aims at unit 7's actor_recno, -7 at the same unit's
        // actor_aux.
        const Actor* actor = unit ? get_actor(arg < 0 ? unit->actor_aux : unit->actor_recno) : nullptr;
        if (!actor) return;
        float r;
        // Only the sphere's centre is used, as the point looked at; the radius is dropped.
        actor->get_bound_sphere(&look, &r, 1);
        break;
    }
    default:
        return;
    }
    CameraPose pose;
    pose.set_from_orbit(man->target);
    pose.eye = eye;
    pose.target = look;
    // Starting from a copy of the target view carries over whatever get_orbit does not write.
    ViewCamera out = man->target;
    pose.get_orbit(&out);
    *current = out;
}
