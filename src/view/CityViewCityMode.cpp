// The streets (mode 0): a double click selects one of the player's restaurants at its lowest
// storey, frames any other building, and enters a place building whose place is open.
#include "view/CityView.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/PlaceBuilding.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"
#include "contest/CCRegIn.h"
#include "firm/Firm.h"
#include "interior/Occupier.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "platform/math/MathLib.h"
#include "people/UnitChef.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/PlaceNameRes.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"
#include "view/ObjectType.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>

int16_t visiting_chef = 0;

namespace {
constexpr int16_t PLAYER_GROUP = 1;

// Where a visitor enters the place and which way it faces, from its named place's record;
// 0, 0, 0 for a place without one (or while the names carry no entry).
template <class Names>
void place_entry_cell(const Names& names, const Place* place, int16_t& x, int16_t& y, uint8_t& dir) {
    x = y = 0;
    dir = 0;
    if constexpr (requires { names.get(1)->entry_x; }) {
        if (const auto* rec = names.get(place->name_id)) {
            x = rec->entry_x;
            y = rec->entry_y;
            dir = rec->entry_dir;
        }
    }
}

// The restaurant's lowest storey: storeys are built from 1 (the ground) up to its top one.
int32_t lowest_storey_of(const Firm& firm) {
    return firm.top_storey >= 1 ? 1 : 0;
}

// The first chef of the unit array that a story added, 0 none.
int16_t find_story_chef() {
    for (int32_t n = 1; n <= unit_array.size(); ++n) {
        Unit* unit = unit_array.get_unit(n);
        UnitChef* chef = unit ? unit->as_chef() : nullptr;
        if (chef && chef->is_master) return int16_t(n);
    }
    return 0;
}
} // namespace

namespace {
constexpr float STOREY_HEIGHT = 160.0f, ROOF = 160.0f, SLACK = 8.0f;

// A building's box in its own frame: its cells, its storeys and the roof over them.
BoundBox building_box(const Building& building) {
    const float w = float(building.get_width()) * Occupier::CELL_SIZE,
                h = float(building.get_height()) * Occupier::CELL_SIZE,
                top = float(std::max<int16_t>(building.top_storey, 1)) * STOREY_HEIGHT + ROOF;
    return {{-SLACK, -SLACK, -SLACK}, {w + SLACK, h + SLACK, top}};
}

// Where along the segment (0 to 1) it enters the box, or a negative value when it misses it.
float segment_enters_box(const D3DVECTOR& p0, const D3DVECTOR& p1, const BoundBox& box) {
    float t_in = 0.0f, t_out = 1.0f;
    const float a[3] = {p0.x, p0.y, p0.z}, b[3] = {p1.x, p1.y, p1.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        const float d = b[k] - a[k];
        if (std::fabs(d) < 1e-6f) {
            if (a[k] < lo[k] || a[k] > hi[k]) return -1.0f;
            continue;
        }
        float t0 = (lo[k] - a[k]) / d, t1 = (hi[k] - a[k]) / d;
        if (t0 > t1) std::swap(t0, t1);
        t_in = std::max(t_in, t0);
        t_out = std::min(t_out, t1);
        if (t_in > t_out) return -1.0f;
    }
    return t_in;
}
} // namespace

Building* CityView::building_at_point(const float point[3]) const {
    const City* city = get_city();
    if (!city) return nullptr;
    for (int32_t i = city->building_ids.count; i >= 1; --i) {
        Building* building = city->get_building(i);
        if (!building) continue;
        D3DMATRIX inverse;
        matrix_inverse(inverse, building->model_matrix);
        D3DVECTOR local{point[0], point[1], point[2]};
        point_transform(local, inverse);
        const BoundBox box = building_box(*building);
        if (local.x >= box.min.x && local.x <= box.max.x && local.y >= box.min.y && local.y <= box.max.y &&
            local.z >= box.min.z && local.z <= box.max.z)
            return building;
    }
    return nullptr;
}

Building* CityView::building_under(int32_t sx, int32_t sy, const Plane* picked, const float point[3]) const {
    if (picked)
        if (Building* building = building_at_point(point)) return building;
    // A click on a wall may pick what stands before it or lies behind it: the building whose
    // box the sight line enters first, before whatever it picked, is the one clicked.
    const City* city = get_city();
    Segment seg;
    if (!city || !sight_line(sx, sy, seg)) return nullptr;
    // What was picked may stand just before the walls (a lamp, a tree by the facade): the walls
    // count when the line meets them within a short reach, along the ground, behind it.
    constexpr float REACH = 96.0f;
    float limit = 1.0f;
    if (picked) {
        const D3DVECTOR d{seg.p1.x - seg.p0.x, seg.p1.y - seg.p0.y, seg.p1.z - seg.p0.z};
        const float len2 = d.x * d.x + d.y * d.y + d.z * d.z, ground = std::sqrt(d.x * d.x + d.y * d.y);
        if (len2 > 0)
            limit = ((point[0] - seg.p0.x) * d.x + (point[1] - seg.p0.y) * d.y + (point[2] - seg.p0.z) * d.z) / len2 +
                    (ground > 0 ? REACH / ground : 0.0f);
    }
    Building* best = nullptr;
    float best_t = limit;
    for (int32_t i = city->building_ids.count; i >= 1; --i) {
        Building* building = city->get_building(i);
        if (!building) continue;
        D3DMATRIX inverse;
        matrix_inverse(inverse, building->model_matrix);
        D3DVECTOR a = seg.p0, b = seg.p1;
        point_transform(a, inverse);
        point_transform(b, inverse);
        const float t = segment_enters_box(a, b, building_box(*building));
        if (t >= 0.0f && t <= best_t) {
            best = building;
            best_t = t;
        }
    }
    return best;
}

void CityView::process_city_mode() {
    if (!view3d || !input_device.is_double_pressed_in_area(view3d->x1, view3d->y1, view3d->x2, view3d->y2, 0))
        return;
    float point[3];
    Actor* hit = nullptr;
    const Plane* picked =
        pick_actor(input_device.left_button.press_x, input_device.left_button.press_y, point, ~0u, ~0u, &hit);
    under_mouse = {};
    WorldObject* owner = hit ? hit->owner : nullptr;
    // The walls of a building are the city's geometry, not an actor of the building: a point
    // picked within them (or on a decor standing inside) is the building's.
    if (!owner || (owner->type != OBJ_BUILDING && owner->type != OBJ_PLACE_BUILDING))
        if (Building* building = building_under(input_device.left_button.press_x, input_device.left_button.press_y,
                                                picked, point))
            owner = building;
    if (!owner) return;
    if (owner->type == OBJ_BUILDING) {
        auto* building = static_cast<Occupier*>(static_cast<Building*>(owner));
        under_mouse.firm = building->as_firm();
        if (building->recno == selected_occupier) return;
        Firm* firm = building->as_firm();
        if (firm && firm->group_recno == PLAYER_GROUP)
            select_occupier(building->recno, lowest_storey_of(*firm));
        focus_on_occupier(building->recno, false, false);
        return;
    }
    if (owner->type != OBJ_PLACE_BUILDING) return;
    auto* place_building = static_cast<PlaceBuilding*>(owner);
    entered_place_building = place_building;
    Place* place = place_building->get_place();
    if (!place || !place->access || cook_cont_reg_panel.visible) return;
    mouse_camera_enabled = 0;
    set_city(place_building->city_recno);
    focus_on_occupier(place_building->recno, false, false);
    mouse_cursor.set_cursor(WAIT_CURSOR);
    if (place->is_contest_active()) {
        flight_active = 0;
        contest_pending = 1;
        contest_building = place_building;
        return;
    }
    // The shell's tick flies on into the place once the camera has arrived.
    flight_active = 1;
    zoom_done = 0;
    flight_start = sys.frame_time_ms;
    visiting_chef = find_story_chef();
    place_view.set_place(place->recno);
    Unit* chef = unit_array.get_unit(visiting_chef);
    if (!chef || place->player_unit_id) return;
    int16_t x = 0, y = 0;
    uint8_t dir = 0;
    place_entry_cell(place_name_res, place, x, y, dir);
    const StaffInfo* info = staff_res.get_staff(chef->staff_id);
    place_view.place_player_unit(visiting_chef, x, y, dir, info ? info->full_name : chef->get_name());
}
