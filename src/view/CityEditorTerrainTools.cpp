// The city editor's terrain tools: raising the corners under a brush by the mouse's vertical
// movement, flattening them to the highest corner where the drag began, painting land textures
// onto corners and dragging a ground rectangle. Each runs once a frame and queues its guide.
#include "view/CityView.h"

#include "city/City.h"
#include "core/Misc.h"
#include "item/LandTexRes.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"
#include "view/CityEditorTools.h"

#include <algorithm>
#include <cmath>

using namespace city_edit_tool;

namespace {
// A screen point is picked into the world, then raising and flattening visit the corners around it
// while texture painting takes a single corner, and heights or textures are edited in place. After
// an edit, refresh throws away the cached terrain planes. What a drag must remember between frames
// lives in CityView fields, so the drag tools handle the press first and the held button after it,
// in the same call. Without a city the tools do nothing.
constexpr float TERRAIN_CORNER = 256.0f;
constexpr int32_t TERRAIN_REFRESH = 16; // the terrain planes
constexpr int32_t CIRCLE_SEGMENTS = 32;
constexpr uint8_t BRUSH_RING[4] = {255, 170, 51, 255};
constexpr float BRUSH_BOX_BOTTOM = -500.0f, BRUSH_BOX_TOP = 1888.0f;

// Every corner of the city within the brush around (x, y): the circle of radius r, or the square
// of half-side r.
template <class F> void each_brush_corner(City& city, float x, float y, float r, bool circular, F f) {
    // The bounds are rounded outward and clamped to the city, with width and height inclusive
    // because corners outnumber cells by one each way. With x = 300 and r = 256 the columns are 0
    // to 3, and the exact test below keeps 1 and 2. A brush wholly outside leaves an empty range.
    const int32_t c1 = std::max(0, int32_t(std::floor((x - r) / TERRAIN_CORNER)));
    const int32_t c2 = std::min<int32_t>(city.width, int32_t(std::ceil((x + r) / TERRAIN_CORNER)));
    const int32_t r1 = std::max(0, int32_t(std::floor((y - r) / TERRAIN_CORNER)));
    const int32_t r2 = std::min<int32_t>(city.height, int32_t(std::ceil((y + r) / TERRAIN_CORNER)));
    for (int32_t row = r1; row <= r2; ++row)
        for (int32_t col = c1; col <= c2; ++col) {
            const float dx = float(col) * TERRAIN_CORNER - x, dy = float(row) * TERRAIN_CORNER - y;
            const bool inside =
                circular ? dx * dx + dy * dy <= r * r : std::fabs(dx) <= r && std::fabs(dy) <= r;
            if (inside) f(*city.get_corner(col, row));
        }
}

void draw_brush(CityView& view, float x, float y, float r, bool circular) {
    if (circular)
        view.draw_circle(x, y, 0.0f, r, BRUSH_RING);
    else
        view.add_overlay_box(x - r, y - r, BRUSH_BOX_BOTTOM, x + r, y + r, BRUSH_BOX_TOP, NORMAL_BOX);
}

float snap_down(float v, float step) {
    return step != 0 ? std::floor(v / step) * step : v;
}
// A value already on a grid line moves to the next one: with step 256, both 256 and 300 give 512.
// Pressing and holding at 300 thus spans 256 to 512. Step 0 turns snapping off.
float snap_up(float v, float step) {
    return step != 0 ? std::floor(v / step + 1) * step : v;
}
} // namespace

void CityView::draw_circle(float x, float y, float z, float radius, const uint8_t rgba[4]) {
    if (!get_city()) return;
    constexpr float TURN = 6.2831853f;
    D3DVECTOR last = {x + radius, y, z};
    for (int32_t i = 1; i <= CIRCLE_SEGMENTS; ++i) {
        // The angle is computed from i rather than accumulated, so rounding errors do not add up
        // and the last segment ends back at the start.
        const float a = TURN * float(i) / float(CIRCLE_SEGMENTS);
        const D3DVECTOR next = {x + radius * std::cos(a), y + radius * std::sin(a), z};
        draw_line(last, next, rgba, nullptr);
        last = next;
    }
}

void CityView::terrain_raise_tool() {
    City* city = get_city();
    if (!city) return;
    const bool down = left_down();
    float cx, cy;
    // While the button is held the brush stays at the press point, so moving the mouse changes
    // heights without sliding the brush; otherwise it follows the mouse.
    if (!pick_ground_point(down ? event_x() : input_device.mouse_x, down ? event_y() : input_device.mouse_y,
                           &cx, &cy, 0.0f))
        return;
    // The drag's vertical movement is taken frame by frame: from where the press was, then
    // from where the mouse stood the frame before.
    if (pressed(view3d)) raise_last_y = event_y();
    if (down && !right_down()) {
        // Screen y grows downward, so moving up from 300 to 290 lifts each corner by 10 units.
        const float lift = float(raise_last_y - input_device.mouse_y);
        if (lift != 0)
            each_brush_corner(*city, cx, cy, raise_radius, raise_circular,
                              [&](CityCorner& c) { c.height += lift; });
        // Must follow the lift: with the old value kept, the same movement would be added again
        // every frame.
        raise_last_y = input_device.mouse_y;
    }
    // The cached planes are thrown away once, at the end of the drag, not on every frame of it.
    if (input_device.is_released(BUTTON_LEFT)) refresh(TERRAIN_REFRESH);
    draw_brush(*this, cx, cy, raise_radius, raise_circular);
}

void CityView::terrain_flatten_tool() {
    City* city = get_city();
    if (!city) return;
    // Releasing left or pressing right forgets the height, so flattening resumes only after a new
    // press that finds a corner.
    if (!left_down() || right_down()) flatten_found = 0;
    float x, y;
    if (pressed(view3d) && pick_ground_point(event_x(), event_y(), &x, &y, 0.0f)) {
        bool any = false;
        float highest = 0;
        each_brush_corner(*city, x, y, flatten_radius, flatten_circular, [&](CityCorner& c) {
            // The flag lets the first corner set the maximum even below zero: heights -300 and
            // -200 give -200, not the initial 0.
            if (!any || c.height > highest) highest = c.height;
            any = true;
        });
        if (any) {
            flatten_height = highest;
            flatten_found = 1;
        }
    }
    // This overwrites the press point with the current one: the brush moves on while the height
    // stays as sampled.
    const bool over = pick_ground_point(input_device.mouse_x, input_device.mouse_y, &x, &y, 0.0f);
    if (over && left_down() && !right_down() && flatten_found) {
        bool changed = false;
        each_brush_corner(*city, x, y, flatten_radius, flatten_circular, [&](CityCorner& c) {
            // Exact comparison works because flattened corners hold a copy of this very value; a
            // brush resting on level ground then causes no refresh.
            if (c.height == flatten_height) return;
            c.height = flatten_height;
            changed = true;
        });
        if (changed) refresh(TERRAIN_REFRESH);
    }
    if (over) draw_brush(*this, x, y, flatten_radius, flatten_circular);
}

void CityView::land_texture_tool() {
    City* city = get_city();
    if (!city) return;
    float hit[3];
    const bool picked = pick_actor(input_device.mouse_x, input_device.mouse_y, hit, ALL, ALL) != nullptr;
    // hit is read only after a successful pick; the -1 otherwise fails the range check.
    const int32_t cx = picked ? misc.round(hit[0] / TERRAIN_CORNER) : -1;
    const int32_t cy = picked ? misc.round(hit[1] / TERRAIN_CORNER) : -1;
    const bool valid = picked && cx >= 0 && cx <= city->width && cy >= 0 && cy <= city->height;
    if (valid && left_down()) {
        CityCorner& corner = *city->get_corner(cx, cy);
        if (!held(CTRL) && !held(ALT) && !right_down()) {
            const uint8_t brush = uint8_t(land_brush);
            uint8_t& texture = land_layer == -1 ? corner.land_tex[0] : corner.land_tex[1];
            // Layer -1 paints slot 0 and stores 0 in slot 2; another layer paints slot 1 and
            // stores its own number there.
            const uint8_t layer = land_layer == -1 ? 0 : uint8_t(land_layer);
            if (texture != brush || corner.land_tex[2] != layer) {
                texture = brush;
                corner.land_tex[2] = layer;
                refresh(TERRAIN_REFRESH);
            }
        } else if (held(CTRL)) {
            land_brush = corner.land_tex[0];
        } else if (held(ALT)) {
            land_brush = corner.land_tex[1];
        }
    }
    if (const LandTexture* entry = land_tex_res.get(land_brush)) {
        if (Texture* texture = texture_manager.get(entry->name)) {
            const int32_t x = cur_display_mode.width - 115, y = 26;
            view_2d.draw_quad(x, y, x + 100, y + 100, 0x88ffffffu, texture, 0, 0, 0, entry->rect_x1,
                              entry->rect_y1, entry->rect_x2, entry->rect_y2, 0, 0, 0.0f);
            view_2d.draw_frame(x, y, x + 100, y + 100, 0x880000ffu, 1, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                               0.0f);
            // Gives back the texture obtained above, once both draw calls have used it.
            texture_manager.release(texture);
        }
    }
    if (valid) {
        D3DVECTOR marker;
        const D3DVECTOR at = {float(cx) * TERRAIN_CORNER, float(cy) * TERRAIN_CORNER,
                              city->get_corner(cx, cy)->height};
        draw_point_marker(&marker, at, 0xFF00FF00u, NO_LABEL, 3);
    }
}

void CityView::rect_select_tool() {
    if (!get_city()) return;
    float x, y;
    if (single_pressed(view3d) && pick_ground_point(event_x(), event_y(), &x, &y, rect_height)) {
        // Start and end begin equal, so the rectangle is empty until a held-button pick moves the
        // end.
        rect_start[0] = rect_end[0] = snap_down(x, rect_grid_step);
        rect_start[1] = rect_end[1] = snap_down(y, rect_grid_step);
        rect_active = 1;
    }
    if (rect_active && left_down() &&
        pick_ground_point(input_device.mouse_x, input_device.mouse_y, &x, &y, rect_height)) {
        rect_end[0] = snap_up(x, rect_grid_step);
        rect_end[1] = snap_up(y, rect_grid_step);
    }
    // Cleared before drawing, so the release frame shows no rectangle, though its corners keep
    // their last values.
    if (input_device.is_released(BUTTON_LEFT) || !left_down()) rect_active = 0;
    if (!rect_active) return;
    // The drag may run in any direction, so the corners are put in ascending order here.
    add_overlay_rect(int16_t(std::min(rect_start[0], rect_end[0])),
                     int16_t(std::min(rect_start[1], rect_end[1])),
                     int16_t(std::max(rect_start[0], rect_end[0])),
                     int16_t(std::max(rect_start[1], rect_end[1])), GROUND_RECT, int16_t(rect_height));
}
