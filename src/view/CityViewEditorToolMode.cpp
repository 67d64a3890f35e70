// The city editor's inspection and authoring modes 20 to 25: selecting city boxes, placing and
// selecting walker emitters, picking the boundary planes, the scene lights' markers and data,
// and the normals of the mesh under the cursor. Each frame reacts to the mouse and queues its
// guides.
#include "view/CityView.h"

#include "city/City.h"
#include "city/CityBoxArray.h"
#include "city/CityEditCommands.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "scene/WorldObject.h"
#include "shell/DisplayMode.h"
#include "traffic/WalkerEmitter.h"
#include "traffic/WalkerEmitterArray.h"
#include "ui/Font2D.h"
#include "view/CityEditorTools.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace city_edit_tool;

namespace {
// An emitter is stored as a bare x, y point; these two sizes give it a box of 256 by 256 units, 50
// high. Drawing and hit tests both go through emitter_box, so what is seen is also what can be
// clicked.
constexpr float EMITTER_HALF = 128.0f, EMITTER_TOP = 50.0f;
// One RGBA row for each of the six faces, at the same alpha, 102, that emitter_colours_all writes,
// so only the colour tells a selected emitter from the others.
constexpr uint8_t EMITTER_SELECTED[6][4] = {{0, 255, 0, 102}, {255, 0, 0, 102},   {0, 255, 0, 102},
                                            {255, 0, 0, 102}, {0, 255, 255, 102}, {0, 255, 255, 102}};

void emitter_colours_all(uint8_t out[6][4], uint8_t r, uint8_t g, uint8_t b) {
    for (int32_t f = 0; f < 6; ++f) {
        out[f][0] = r, out[f][1] = g, out[f][2] = b, out[f][3] = 102;
    }
}

// The box stands on z = 0 whatever the ground does there. An emitter at 1000, 500 gives x from 872
// to 1128 and y from 372 to 628.
BoundBox emitter_box(const WalkerEmitter& e) {
    return BoundBox{{e.x - EMITTER_HALF, e.y - EMITTER_HALF, 0},
                    {e.x + EMITTER_HALF, e.y + EMITTER_HALF, EMITTER_TOP}};
}

void draw_emitter_box(CityView& view, const WalkerEmitter& e, const uint8_t colours[6][4]) {
    const BoundBox b = emitter_box(e);
    view.add_overlay_box(b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z, colours);
}

// Where the whole line through a screen point meets the plane; false outside the view or
// for a line parallel to it.
bool screen_line_meets(const CityView& view, int32_t sx, int32_t sy, const PlaneEq& plane, D3DVECTOR& out) {
    Segment s;
    // t is not tested against 0 to 1, so a plane beyond either end of the sight segment still
    // gives a point.
    float t = 0;
    if (!view.sight_line(sx, sy, s) || segment_plane_param(t, s, plane) != 1) return false;
    segment_point_at(out, s, t);
    return true;
}

// The names are indexed by type - 1. A type outside AMBIENT to POINT gives null, which a caller
// has to test before it prints the name.
const char* light_type_name(uint32_t type) {
    static const char* const NAMES[] = {"Ambient", "Directional", "Spotlight", "Point light"};
    return type >= Light::AMBIENT && type <= Light::POINT ? NAMES[type - 1] : nullptr;
}
} // namespace

void CityView::process_editor_tool_mode() {
    switch (mode) {
    case 20:
        box_select_mode();
        break;
    case 21:
        emitter_edit_mode();
        break;
    case 22:
        emitter_select_mode();
        break;
    case 23:
        plane_mode();
        break;
    case 24:
        light_info_mode();
        break;
    case 25:
        normals_mode();
        break;
    default:
        break;
    }
}

// A press reaches all the boxes along the sight line, not just the nearest. With Ctrl each of them
// is toggled. Without it each hit clears the marks and then marks itself, so the last one visited,
// the lowest number, stays: hits on 7 and 3 leave 3 marked. A press that meets no box leaves the
// marks alone.
void CityView::box_select_mode() {
    City* city = get_city();
    if (!city) return;
    Segment s;
    if (pressed(view3d) && sight_line(event_x(), event_y(), s))
        for (int32_t i = city->city_box_ids.count; i >= 1; --i) {
            CityBox* b = city->get_city_box(i);
            if (!b || !b->box.intersects_segment(s)) continue;
            if (held(CTRL)) {
                b->marked = b->marked ? 0 : 1;
            } else {
                city->clear_city_box_marks();
                b->marked = 1;
            }
        }
    // Drawn after the press is handled, so a changed mark shows its new colour in the same frame.
    for (int32_t i = 1; i <= city->city_box_ids.count; ++i)
        if (const CityBox* b = city->get_city_box(i))
            add_overlay_box(b->box.min.x, b->box.min.y, b->box.min.z, b->box.max.x, b->box.max.y,
                            b->box.max.z, b->marked ? SELECTED_BOX : NORMAL_BOX);
}

// Works from the point under the cursor: if pick_actor meets nothing, the frame neither edits nor
// draws. A double click on a road piece adds an emitter at that point, and Shift with the right
// button deletes all the emitters whose boxes the sight line crosses.
void CityView::emitter_edit_mode() {
    City* city = get_city();
    if (!city) return;
    float hit[3];
    Actor* actor = nullptr;
    if (!pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, ALL, &actor)) return;
    const bool over_road = actor && actor->owner && actor->owner->type == OBJ_ROAD_PIECE;
    if (over_road && double_pressed(view3d)) {
        walker_emitter_array.add(city->city_id, hit[0], hit[1]);
    } else if (held(SHIFT) && pressed(view3d, BUTTON_RIGHT)) {
        Segment s;
        if (sight_line(input_device.mouse_x, input_device.mouse_y, s))
            for (int32_t i = city->get_walker_emitter_count(); i >= 1; --i)
                if (const WalkerEmitter* e = city->get_walker_emitter(i);
                    e && emitter_box(*e).intersects_segment(s))
                    walker_emitter_array.del(e->id);
    }
    uint8_t cursor[6][4], existing[6][4];
    // The cursor's box is green over a road piece, where a double click would place an emitter,
    // and red elsewhere. Existing emitters are blue.
    emitter_colours_all(cursor, over_road ? 0 : 255, over_road ? 255 : 0, 0);
    emitter_colours_all(existing, 0, 0, 255);
    add_overlay_box(hit[0] - EMITTER_HALF, hit[1] - EMITTER_HALF, 0, hit[0] + EMITTER_HALF,
                    hit[1] + EMITTER_HALF, EMITTER_TOP, cursor);
    Segment s;
    const bool has_ray = sight_line(input_device.mouse_x, input_device.mouse_y, s);
    // The count is read again here, so the loop follows the list as it stands after an add or
    // delete above.
    for (int32_t i = 1; i <= city->get_walker_emitter_count(); ++i) {
        const WalkerEmitter* e = city->get_walker_emitter(i);
        if (!e) continue;
        draw_emitter_box(*this, *e, existing);
        if (has_ray && emitter_box(*e).intersects_segment(s)) show_walker_emitter_info(e->id);
    }
}

// The pick serves only to find out whether the cursor is over something; its point is not used.
// Selection goes by the sight line against the emitter boxes, so an emitter behind a mesh can be
// selected too.
void CityView::emitter_select_mode() {
    City* city = get_city();
    if (!city) return;
    float hit[3];
    if (!pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, ALL)) return;
    Segment s;
    const bool has_ray = sight_line(input_device.mouse_x, input_device.mouse_y, s);
    if (has_ray && input_device.is_clicked(BUTTON_LEFT))
        for (int32_t i = city->get_walker_emitter_count(); i >= 1; --i) {
            WalkerEmitter* e = city->get_walker_emitter(i);
            if (!e || !emitter_box(*e).intersects_segment(s)) continue;
            if (held(CTRL)) {
                e->selected = e->selected ? 0 : 1;
                continue;
            }
            // Clearing happens for each hit, so without Ctrl the lowest-numbered emitter under the
            // cursor ends up as the one selected.
            for (int32_t j = city->get_walker_emitter_count(); j >= 1; --j)
                if (WalkerEmitter* other = city->get_walker_emitter(j)) other->selected = 0;
            e->selected = 1;
        }
    uint8_t unselected[6][4];
    emitter_colours_all(unselected, 0, 0, 255);
    for (int32_t i = 1; i <= city->get_walker_emitter_count(); ++i) {
        const WalkerEmitter* e = city->get_walker_emitter(i);
        if (!e) continue;
        draw_emitter_box(*this, *e, e->selected ? EMITTER_SELECTED : unselected);
        if (has_ray && emitter_box(*e).intersects_segment(s)) show_walker_emitter_info(e->id);
    }
}

void CityView::plane_mode() {
    City* city = get_city();
    if (!city || !view3d) return;
    const int32_t count = city->mouse_limit_planes.count;
    // Held within 1 to count, since planes may have gone since the last frame: with 3 planes a
    // selection of 5 becomes 3. 0 stands for no plane at all.
    selected_plane = int16_t(count > 0 ? misc.clamp(selected_plane, 1, count) : 0);
    float hit[3];
    // A press picks a plane only where no mesh lies under the cursor; on a mesh the selection
    // stays as it was.
    if (pressed(view3d) && !pick_actor(event_x(), event_y(), hit, ALL, ALL)) {
        // The frustum is brought up to date first, so that the plane read from it belongs to the
        // camera now in use.
        view3d->update_frustum();
        PlaneEq near_plane;
        view3d->get_frustum_plane(0, &near_plane);
        int32_t best = 0;
        float best_distance = 0;
        for (int32_t i = count; i >= 1; --i) {
            const PlaneEq* p = city->get_mouse_limit_plane(i);
            const float eq[4] = {p->a, p->b, p->c, p->d};
            float at[3];
            if (!pick_point_on_plane(event_x(), event_y(), at, eq)) continue;
            const float d = plane_eq_distance(near_plane, D3DVECTOR{at[0], at[1], at[2]});
            // The plane whose hit point lies closest to frustum plane 0 wins. The test is strict
            // and the loop counts down, so of two equal distances the higher number is kept. best
            // is 0 until a first plane is met.
            if (!best || d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        if (best) selected_plane = int16_t(best);
    }
    static constexpr uint8_t SELECTED[4] = {255, 102, 68, 136}, OTHER[4] = {51, 119, 204, 136};
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const int32_t corners[4][2] = {{0, 0}, {0, h - 1}, {w - 1, 0}, {w - 1, h - 1}};
    for (int32_t i = count; i >= 1; --i) {
        const PlaneEq& plane = *city->get_mouse_limit_plane(i);
        D3DVECTOR q[4]; // top left, bottom left, top right, bottom right
        bool all = true;
        // The plane is shown by the patch that fills the screen: its four corners are where the
        // lines through the screen's corners meet it. One corner without a meeting point stops the
        // loop, and the plane is left out this frame.
        for (int32_t k = 0; k < 4 && all; ++k)
            all = screen_line_meets(*this, corners[k][0], corners[k][1], plane, q[k]);
        if (!all) continue;
        const uint8_t* colour = i == selected_plane ? SELECTED : OTHER;
        // The two triangles share the diagonal from bottom left to top right and list their
        // corners in the same turning direction.
        add_overlay_triangle(q[0], q[1], q[2], colour);
        add_overlay_triangle(q[2], q[1], q[3], colour);
    }
}

void CityView::light_info_mode() {
    Scene* scene = get_scene();
    if (!scene) return;
    int32_t& selected = city_edit_state.selected_light;
    // -1 means no light is selected; light numbers start at 0 here.
    if (input_device.is_clicked(BUTTON_RIGHT)) selected = -1;
    for (int32_t i = scene->get_light_count() - 1; i >= 0; --i) {
        const Light* light = scene->get_light(i);
        if (!light) continue;
        const bool is_selected = i == selected;
        const uint8_t rgba[4] = {uint8_t(is_selected ? 0 : 255), uint8_t(is_selected ? 255 : 136),
                                 uint8_t(is_selected ? 0 : 136), 255};
        // The same four bytes read as one word.
        const uint32_t colour =
            uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
        const D3DVECTOR p = {light->position[0], light->position[1], light->position[2]};
        D3DVECTOR marker;
        draw_point_marker(&marker, p, colour, NO_LABEL, 3);
        const float h = light->heading, v = light->tilt;
        // The line shows where the light points, 20 units long. A positive tilt points down:
        // heading 0 and tilt 0 end 20 along x, while a tilt of a quarter turn ends 20 straight
        // below.
        const D3DVECTOR tip = {p.x + 20 * std::cos(v) * std::cos(h), p.y + 20 * std::cos(v) * std::sin(h),
                               p.z - 20 * std::sin(v)};
        draw_line(p, tip, rgba, nullptr);
        // draw_point_marker hands back the screen position in x and y and half the marker's side
        // in z. A negative z leaves the light without text and without a clickable area.
        if (marker.z < 0) continue;
        const int32_t mx = int32_t(marker.x), my = int32_t(marker.y), half = int32_t(marker.z);
        const bool hovered = input_device.is_mouse_in_area(mx - half, my - half, mx + half, my + half);
        if (is_selected || hovered) {
            const char* name = light_type_name(light->type);
            if (!name) return;
            char text[400];
            std::snprintf(text, sizeof text,
                          "Light type: %s\nPos: (%.2f, %.2f, %.2f)\nh_dir: %.2f, v_dir %.2f\nradius: %.2f\n"
                          "brightness: %.2f\ncolor (%d, %d, %d)",
                          name, double(light->position[0]), double(light->position[1]),
                          double(light->position[2]), double(light->heading), double(light->tilt),
                          double(light->range), double(light->intensity), light->colour[0], light->colour[1],
                          light->colour[2]);
            font_verdana_12.put_paragraph(int16_t(mx), int16_t(my + 30), int16_t(cur_display_mode.width - 1),
                                          int16_t(cur_display_mode.height - 1), text, colour, 2, 1, 1, 1, 2,
                                          0, 1.0f, 1.0f, 0, -1);
        }
        // Tested after the drawing, so a newly chosen light takes the selected colour in the next
        // frame. Where markers overlap, the lowest-numbered light is tested last and wins.
        if (input_device.is_pressed_in_area(mx - half, my - half, mx + half, my + half, BUTTON_LEFT))
            selected = i;
    }
}

void CityView::normals_mode() {
    float hit[3];
    Plane* mesh = pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, ALL);
    if (!mesh) return;
    const VertexFormatInfo* format = vertex_format_info(mesh->vertex_format);
    // The position is read from the start of the vertex, so an offset of 0 cannot be a normal and
    // counts as having none.
    if (!format || format->no_normal || !format->normal_offset) return;
    int32_t stride = 0;
    const auto* base = static_cast<const uint8_t*>(mesh->get_vertices(&stride));
    if (!base || stride <= 0) return;
    for (int32_t i = 0; i < mesh->vertex_count; ++i) {
        float p[3], n[3];
        // The vertex is raw bytes whose layout depends on the format, so the floats are copied out
        // rather than read through a cast pointer.
        std::memcpy(p, base + size_t(i) * size_t(stride), sizeof p);
        std::memcpy(n, base + size_t(i) * size_t(stride) + format->normal_offset, sizeof n);
        // The colour comes from the vertex number, to tell neighbouring lines apart. Each channel
        // stays between 50 and 255, never near black: vertex 0 gives 50, 50, 50, vertex 1 gives
        // 61, 87, 111, and vertex 20 has red 50 + 220 % 206 = 64.
        const uint8_t rgba[4] = {uint8_t(50 + (11 * i) % 206), uint8_t(50 + (37 * i) % 206),
                                 uint8_t(50 + (61 * i) % 206), 255};
        draw_line(
            D3DVECTOR{p[0], p[1], p[2]},
            D3DVECTOR{p[0] + n[0] * normal_length, p[1] + n[1] * normal_length, p[2] + n[2] * normal_length},
            rgba, nullptr);
    }
}
