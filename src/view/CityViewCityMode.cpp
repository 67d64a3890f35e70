// The streets (mode 0): a double click selects one of the player's restaurants at its lowest
// storey, frames any other building, and enters a place building whose place is open.
#include "view/CityView.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/PlaceBuilding.h"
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

Building* CityView::building_at_point(const float point[3]) const {
    const City* city = get_city();
    if (!city) return nullptr;
    constexpr float STOREY_HEIGHT = 160.0f, ROOF = 160.0f, SLACK = 8.0f;
    for (int32_t i = city->building_ids.count; i >= 1; --i) {
        Building* building = city->get_building(i);
        if (!building) continue;
        D3DMATRIX inverse;
        matrix_inverse(inverse, building->model_matrix);
        D3DVECTOR local{point[0], point[1], point[2]};
        point_transform(local, inverse);
        const float w = float(building->get_width()) * Occupier::CELL_SIZE,
                    h = float(building->get_height()) * Occupier::CELL_SIZE,
                    top = float(std::max<int16_t>(building->top_storey, 1)) * STOREY_HEIGHT + ROOF;
        if (local.x >= -SLACK && local.x <= w + SLACK && local.y >= -SLACK && local.y <= h + SLACK &&
            local.z >= -SLACK && local.z <= top)
            return building;
    }
    return nullptr;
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
    if (picked && (!owner || (owner->type != OBJ_BUILDING && owner->type != OBJ_PLACE_BUILDING)))
        if (Building* building = building_at_point(point)) owner = building;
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
