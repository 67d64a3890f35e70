// The city editor's building-block tool (a storeyed block of facade walls dragged out with
// Shift held, its walls marked with Ctrl-clicks and split with Alt-clicks on the preview), the
// street-light placing and deleting tools and the pick highlight.
#include "view/CityView.h"

#include "city/BldgMesh.h"
#include "city/City.h"
#include "core/ByteAngle.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "view/CityEditorTools.h"

#include <algorithm>
#include <cmath>

using namespace city_edit_tool;

namespace {
constexpr char BLOCK_TEXTURE[] = "BDM01";
constexpr uint8_t BLOCK_FACE_WALL[4] = {255, 170, 51, 136};
constexpr float BLOCK_HIT_TOLERANCE = 0.0001f;
// A highlighted actor's vertices: red, alpha 136, as 0xAARRGGBB.
constexpr uint32_t HIGHLIGHT_COLOUR = 0x88FF0000u;

// Snaps to the grid line at or below v: with step 4, 10 gives 8 and -3 gives -4. A step of 0 turns
// snapping off.
float block_snap_down(float v, float step) {
    return step != 0 ? std::floor(v / step) * step : v;
}
// Snaps to the next grid line strictly above v: with step 4, 10 gives 12 and 8 also gives 12.
// Paired with block_snap_down, a press without any drag still spans one whole cell.
float block_snap_up(float v, float step) {
    return step != 0 ? std::floor(v / step + 1) * step : v;
}

// The start and end corners of face 0 to 7 of the rectangle A (x1, y1), B (x2, y1), C (x2, y2),
// D (x1, y2): the sides A-B, B-C, C-D, D-A at the even faces, the diagonals A-C, B-D, C-A, D-B
// at the odd ones.
void block_face_ends(int32_t face, float x1, float y1, float x2, float y2, float out[4]) {
    const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    static constexpr int32_t FROM[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    static constexpr int32_t TO[8] = {1, 2, 2, 3, 3, 0, 0, 1};
    out[0] = corners[FROM[face]][0], out[1] = corners[FROM[face]][1];
    out[2] = corners[TO[face]][0], out[3] = corners[TO[face]][1];
}

// The walls' quads from the last to the first against the segment: the first whose triangles
// the segment meets at a distance accepted by `same` (against the preview's hit t); 0 none.
template <class Same> int32_t block_quad_hit(const BldgMesh& mesh, const Segment& s, float t, Same same) {
    // Wall numbers start at 1, which leaves 0 free to mean no hit; a number without a wall is
    // skipped.
    for (int32_t i = mesh.walls.count; i >= 1; --i) {
        const BldgWall* w = mesh.wall(i);
        if (!w) continue;
        float q = 0, u = 0, v = 0;
        // Corners 0 and 1 are the top and bottom of one upright edge, 2 and 3 those of the other,
        // as add_block_walls lays them out, so the triangles 0-1-2 and 2-1-3 cover the quad.
        bool hit = segment_intersects_triangle(q, s, Triangle{w->corners[0], w->corners[1], w->corners[2]}, u,
                                               v, false);
        if (!hit)
            hit = segment_intersects_triangle(q, s, Triangle{w->corners[2], w->corners[1], w->corners[3]}, u,
                                              v, false);
        if (hit && same(q, t)) return i;
    }
    return 0;
}
} // namespace

void CityView::discard_block_preview() {
    // The actor goes before the definition it was made from. The walls in block_quads are kept, so
    // building_block_tool can build a new preview from them.
    if (block_preview) delete_actor(block_preview);
    block_preview = nullptr;
    delete block_preview_def;
    block_preview_def = nullptr;
}

// Chooses the face from the horizontal direction of the sight line through the middle of the view;
// -1 when there is no view or no sight line.
int32_t CityView::block_face_choice() {
    Segment s;
    if (!view3d || !sight_line((view3d->x1 + view3d->x2) / 2, (view3d->y1 + view3d->y2) / 2, s)) return -1;
    const float dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
    if (block_eight_dirs) {
        ByteAngle angle;
        angle.set_radian(std::atan2(dy, dx));
        return int32_t(angle.get_dir8());
    }
    // The signs of sum and diff cut the plane along its diagonals into four quarters. Looking
    // along -y (0, -1) gives sum -1 and diff 1, so face 0, the side at y1; +x gives 2, +y gives 4
    // and -x gives 6.
    const float sum = dx + dy, diff = dx - dy;
    if (sum <= 0 && diff >= 0) return 0;
    if (sum > 0 && diff >= 0) return 2;
    if (sum >= 0) return 4;
    return 6;
}

void CityView::add_block_walls(float x1, float y1, float z1, float x2, float y2, float top, int32_t face) {
    if (!block_quads) block_quads = new BldgMesh;
    // Columns are counted in grid steps and storeys in storey heights. A footprint of 12 by 5
    // steps gives its diagonals 13 columns, since the square root of 144 + 25 is 13.
    const int32_t nx = misc.round((x2 - x1) / block_grid_step), ny = misc.round((y2 - y1) / block_grid_step);
    const int32_t nz = misc.round((top - z1) / storey_height);
    const int32_t nd = misc.round(std::sqrt(double(nx) * nx + double(ny) * ny));
    const int32_t columns[8] = {nx, nd, ny, nd, nx, nd, ny, nd};
    for (int32_t f = 0; f < 8; ++f) {
        if (face >= 0 ? f != face : (f & 1) != 0) continue;
        float ends[4];
        block_face_ends(f, x1, y1, x2, y2, ends);
        auto band = [&](int32_t kind, float from, int32_t storeys) {
            const float to = from + float(storeys) * storey_height;
            const D3DVECTOR c[4] = {{ends[0], ends[1], to},
                                    {ends[0], ends[1], from},
                                    {ends[2], ends[3], to},
                                    {ends[2], ends[3], from}};
            // A row is three of the wall's height units.
            block_quads->add_wall(c, kind, 1, columns[f], storeys * 3, BLOCK_TEXTURE, 0, 0);
        };
        // The storeys are split into a ground band, a middle band of at most three and the rest
        // above. Six storeys give 1 of kind 1, 3 of kind 2 and 2 of kind 3.
        band(1, z1, 1);
        if (nz > 1) band(2, z1 + storey_height, std::min(nz - 1, 3));
        if (nz > 4) band(3, z1 + 4 * storey_height, nz - 4);
    }
}

// Works as a small state machine, stepped on each call: 0 waits for a Shift-press, 1 drags the
// footprint while the button is down, 2 takes the height from the mouse until the next press
// builds the walls. Letting go of Shift in any state drops the block. After the input, the preview
// is rebuilt if needed and the overlay for the present state is drawn.
void CityView::building_block_tool() {
    if (!get_city()) return;
    if (!held(SHIFT)) block_state = 0;
    if (block_state == 0 && only(SHIFT) && pressed(view3d)) {
        float hit[3];
        bool ok = true;
        // A mesh at the event point gives the base its height; otherwise the block stands on the
        // ground at height 0.
        if (pick_actor(event_x(), event_y(), hit, ALL, ALL)) {
            std::copy(hit, hit + 3, block_first);
        } else if (pick_ground_point(event_x(), event_y(), &block_first[0], &block_first[1], 0.0f)) {
            block_first[2] = 0;
        } else {
            ok = false;
        }
        if (ok) {
            block_first[0] = block_snap_down(block_first[0], block_grid_step);
            block_first[1] = block_snap_down(block_first[1], block_grid_step);
            block_state = 1;
        }
    } else if (block_state == 0 && (only(CTRL) || only(ALT)) && pressed(view3d) && block_quads &&
               block_preview && block_preview->plane) {
        Segment s;
        float t = 0;
        // The preview is what the user clicks on, so its hit distance t decides which wall is
        // meant.
        if (sight_line(event_x(), event_y(), s) && block_preview->plane->intersect_segment(&t, s, 0)) {
            if (only(CTRL)) {
                const int32_t i = block_quad_hit(*block_quads, s, t, [](float q, float at) {
                    return std::fabs(q - at) <= BLOCK_HIT_TOLERANCE;
                });
                if (BldgWall* w = block_quads->wall(i)) {
                    w->selected = w->selected ? 0 : 1;
                    // Dropping the preview makes the code further down rebuild it from the changed
                    // walls in this same call.
                    discard_block_preview();
                }
            } else if (const int32_t i =
                           block_quad_hit(*block_quads, s, t, [](float q, float at) { return q == at; })) {
                D3DVECTOR point;
                segment_point_at(point, s, t);
                if (block_quads->split_wall(i, point)) discard_block_preview();
            }
        }
    }
    if (block_state == 1 && left_down()) {
        block_second[0] = block_second[1] = 0;
        float x, y;
        // Picked at the height of the first corner, so a drag begun on a roof stays level with it.
        if (pick_ground_point(input_device.mouse_x, input_device.mouse_y, &x, &y, block_first[2])) {
            block_second[0] = block_snap_up(x, block_grid_step);
            block_second[1] = block_snap_up(y, block_grid_step);
        }
    }
    if (block_state == 1 && released(view3d)) block_state = 2;
    if (block_state == 2 && !pressed(view3d)) {
        // Moving up the screen raises the block, by one unit per pixel at camera distance 300. The
        // height then goes to the next storey line above: 10 with storeys of 3 gives 12, and no
        // movement gives one storey.
        float h = float(event_y() - input_device.mouse_y) * get_camera_distance() / 300.0f;
        if (storey_height != 0) h = std::floor(h / storey_height + 1) * storey_height;
        block_height = h;
    }
    const int32_t face = block_state == 2 && block_single_face ? block_face_choice() : -1;
    // Ordering the corners lets the drag run in any direction and keeps the column counts in
    // add_block_walls from going negative.
    const float x1 = std::min(block_first[0], block_second[0]),
                x2 = std::max(block_first[0], block_second[0]);
    const float y1 = std::min(block_first[1], block_second[1]),
                y2 = std::max(block_first[1], block_second[1]);
    if (block_state == 2 && pressed(view3d)) {
        const float z1 = std::min(block_first[2], block_height), z2 = std::max(block_first[2], block_height);
        // The state is reset before the size test, so a block that is too small is dropped. The
        // test for a first press has already run above, so this press can't also start a new
        // block.
        block_state = 0;
        if (x2 - x1 >= block_grid_step && y2 - y1 >= block_grid_step && z2 - z1 >= storey_height &&
            (!block_single_face || face >= 0)) {
            add_block_walls(x1, y1, z1, x2, y2, z2, block_single_face ? face : -1);
            discard_block_preview();
        }
    }

    // Built only while some wall is live and no definition exists; discarding the preview is
    // therefore how a change to the walls gets shown.
    if (block_quads && block_quads->live_count() > 0 && !block_preview_def) {
        // The definition's model owns the plane from here.
        Plane* plane = Plane::make_new(1, 0);
        plane->create(0, 0, 0, 1);
        block_quads->build_plane(plane, block_preview_build);
        block_preview_def = new ActorDef;
        block_preview_def->load_from_plane(plane, nullptr);
    }
    if (block_preview_def && !block_preview) block_preview = add_actor(block_preview_def, -1, nullptr);

    if (block_state == 1) {
        add_overlay_rect(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), GROUND_RECT,
                         int16_t(block_first[2]));
    } else if (block_state == 2 && !block_single_face) {
        add_overlay_box(block_first[0], block_first[1], block_first[2], block_second[0], block_second[1],
                        block_height, NORMAL_BOX);
    } else if (block_state == 2 && face >= 0) {
        add_overlay_rect(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), GROUND_RECT,
                         int16_t(block_first[2]));
        float ends[4];
        block_face_ends(face, x1, y1, x2, y2, ends);
        const float z1 = block_first[2], z2 = block_height;
        const D3DVECTOR a{ends[0], ends[1], z2}, b{ends[0], ends[1], z1}, c{ends[2], ends[3], z2},
            d{ends[2], ends[3], z1};
        add_overlay_triangle(a, b, c, BLOCK_FACE_WALL);
        add_overlay_triangle(c, b, d, BLOCK_FACE_WALL);
    }
}

void CityView::street_light_place_tool() {
    City* city = get_city();
    if (!city) return;
    if (!street_light_preview) {
        const StreetLightKind* kind = street_light_res.get(street_light_model);
        if (!kind || !kind->lamp_model) return;
        // The preview is made once and kept between calls, so the model and the angle are read for
        // it only here.
        street_light_preview = add_actor(kind->lamp_model, -1, nullptr);
        street_light_preview->set_yaw(street_light_angle);
    }
    D3DVECTOR at = street_light_preview->get_position();
    if (!preview_target(*this, street_light_pick_on_meshes, street_light_grid, at)) return;
    street_light_preview->set_position(at);
    if (!double_pressed(view3d)) return;
    if (StreetLight* light = street_light_array.get(street_light_array.add(city->city_id))) {
        const float position[3] = {at.x, at.y, at.z};
        light->init(position, street_light_angle, street_light_model);
    }
}

void CityView::street_light_delete_tool() {
    if (!get_city() || !double_pressed(view3d)) return;
    float hit[3];
    Actor* actor = nullptr;
    pick_actor(event_x(), event_y(), hit, ALL, ALL, &actor);
    const WorldObject* owner = actor ? actor->owner : nullptr;
    // The type test has to come before the cast below. A double click on the glow counts as one on
    // the light.
    if (!owner || (owner->type != OBJ_STREET_LIGHT && owner->type != OBJ_STREET_LIGHT_GLOW)) return;
    street_light_array.del(static_cast<const StreetLight*>(owner)->id);
}

void CityView::pick_highlight_tool() {
    if (clicked(view3d)) {
        const int32_t before = highlighted_actor;
        highlighted_actor = 0;
        float hit[3];
        Actor* actor = nullptr;
        pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, ALL, &actor);
        // Only an actor standing on its own (not a part of another) is taken.
        if (actor && actor->owner && actor->part_owner == 0) highlighted_actor = actor->slot;
        if (highlighted_actor != before)
            if (Actor* old = get_actor(before)) delete_actor(old);
    }
    Actor* actor = get_actor(highlighted_actor);
    if (Plane* mesh = actor ? actor->plane : nullptr) {
        // Runs on each call while an actor is highlighted. The mesh is unshared first so that the
        // red does not spread to others using it.
        mesh->unshare();
        paint_vertices(*mesh, HIGHLIGHT_COLOUR);
    }
}

void CityView::run_editor_tool() {
    switch (editor_tool) {
    case TOOL_TERRAIN_RAISE:
        terrain_raise_tool();
        break;
    case TOOL_TERRAIN_FLATTEN:
        terrain_flatten_tool();
        break;
    case TOOL_LAND_TEXTURE:
        land_texture_tool();
        break;
    case TOOL_RECT_SELECT:
        rect_select_tool();
        break;
    case TOOL_BUILDING_BLOCK:
        building_block_tool();
        break;
    case TOOL_STREET_LIGHT_PLACE:
        street_light_place_tool();
        break;
    case TOOL_STREET_LIGHT_DELETE:
        street_light_delete_tool();
        break;
    case TOOL_PICK_HIGHLIGHT:
        pick_highlight_tool();
        break;
    case TOOL_CURVE_CREATE:
        curve_create_tool();
        break;
    case TOOL_CURVE_POINTS:
        curve_point_tool();
        break;
    default:
        break;
    }
}

void CityView::free_editor_tools() {
    discard_block_preview();
    delete block_quads;
    block_quads = nullptr;
    block_state = box_state = 0;
    if (street_light_preview) delete_actor(street_light_preview);
    street_light_preview = nullptr;
    delete_decor_ghost();
    if (Actor* highlighted = get_actor(highlighted_actor)) delete_actor(highlighted);
    highlighted_actor = 0;
    // Both point into the city's curves, so they must not outlive the tool.
    dragged_point = nullptr;
    dragged_curve = nullptr;
    curve_point_count = 0;
    rect_active = flatten_found = 0;
    editor_tool = TOOL_NONE;
}
