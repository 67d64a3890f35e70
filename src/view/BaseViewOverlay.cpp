// Guide geometry the views draw over the world: flat quads, lines, marked points, curve
// outlines and the coloured cell grid of a floor.
#include "core/Misc.h"
#include "interior/Floor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Color.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/CurveSegment.h"
#include "view/PlaceView.h"

namespace {

constexpr int32_t OVERLAY_FORMAT = 4; // position, colour, one texture coordinate
constexpr int32_t CELL = 16;
constexpr int32_t MARKER_SIZE = 3;
constexpr int32_t CURVE_STEPS = 10;
constexpr uint32_t MARKER_COLOUR = 0xFFFF66FF;                // A, R, G, B = 255, 255, 102, 255
constexpr uint8_t CONTROL_POLYGON_RGBA[4] = {255, 0, 0, 255}; // red
constexpr uint8_t GRID_ALPHA = 136;
constexpr int32_t GRID_STAGE_MODE = 0x20011;
constexpr uint8_t GRID_FLOOR_FLAG = 0x20;

// The grid's colours as the stored vertex bytes B, G, R.
constexpr uint8_t GRID_COLOURS[13][3] = {{32, 32, 32},  {92, 236, 236},  {220, 12, 236},  {0, 0, 255},
                                         {255, 255, 0}, {255, 0, 0},     {0, 209, 0},     {255, 255, 255},
                                         {12, 123, 12}, {188, 188, 255}, {120, 120, 187}, {0, 150, 255},
                                         {0, 91, 155}};

// The colour index of a cell value in grid mode 1 (cell types) or 2 (second values); -1 draws
// nothing.
int32_t grid_colour_index(int32_t mode, int32_t value) {
    static constexpr int8_t by_type[15] = {-1, 0, 9, 8, 1, 4, 5, 6, 3, 3, 3, 7, 10, 11, 12};
    static constexpr int8_t by_second[5] = {-1, 2, 3, 4, 5};
    if (mode == 1) return value <= 14 ? by_type[value] : -1;
    if (mode == 2) return value <= 4 ? by_second[value] : -1;
    return -1;
}

// The grid overlay mode of the view the game shows now.
int32_t current_grid_mode() {
    if (sys.view_mode == VIEW_MODE_CITY) return city_view.grid_overlay_mode;
    if (sys.view_mode == VIEW_MODE_PLACE) return place_view.grid_overlay_mode;
    return 0;
}

uint32_t vertex_colour(const uint8_t rgba[4]) {
    Color c;
    c.set_rgba_bytes(rgba[0], rgba[1], rgba[2], rgba[3]);
    return c.get_raw();
}

// The plane's last material when it equals `m`, else a copy of `m` appended; its index. `m`
// gives back its texture reference either way.
int32_t share_material(Plane* plane, Material& m) {
    int32_t index = plane->material_count - 1;
    if (index < 0 || !plane->materials[index].equals(m)) {
        index = plane->add_materials(1);
        plane->materials[index].copy_from(m);
    }
    m.clear();
    return index;
}

// Lines carry no texture: like an untextured quad their colour and alpha are the vertices'
// own, so a translucent guide line lets the world show through.
Material line_material() {
    Material m;
    m.init();
    m.stage_mode = GRID_STAGE_MODE;
    m.blend_mode = 15;
    m.filter_mode = 0;
    m.pass_kind = 2;
    return m;
}

VertexUnlit* new_vertices(Plane* plane, int32_t n, int32_t* first) {
    *first = plane->add_vertices(n, Plane::VERTEX_SPARE);
    return static_cast<VertexUnlit*>(plane->get_vertices(nullptr)) + *first;
}

void finish(Plane* plane) {
    plane->set_changed(Plane::CHANGED_ALL);
    plane->group_faces_by_material(1);
}

} // namespace

Plane* BaseView::overlay_plane() {
    Scene* scene = get_scene();
    if (!scene) return nullptr;
    if (!scene->overlay_plane) {
        Plane* plane = Plane::make_new(OVERLAY_FORMAT, 1);
        plane->create(0, 0, 0, 0);
        scene->set_overlay_plane(plane);
    }
    return scene->overlay_plane;
}

void BaseView::add_overlay_quad(float x1, float y1, float x2, float y2, const uint8_t rgba[4], float z,
                                const char* texture, int16_t u1, int16_t v1, int16_t u2, int16_t v2,
                                Plane* plane) {
    if (!plane) plane = overlay_plane();
    if (!plane) return;
    Material m;
    m.init();
    m.stage_mode = 1;
    m.blend_mode = this == &city_view && city_view.grid_overlay_mode != 0 ? 17 : 16;
    m.filter_mode = 2;
    m.pass_kind = 2;
    Texture* t = texture ? texture_manager.get(texture) : nullptr;
    if (t) {
        m.set_texture(0, t);
        texture_manager.release(t);
    } else {
        // Without a texture the quad's colour and alpha are the vertices' own: a texture stage
        // would take the missing texture's alpha and draw it opaque.
        m.stage_mode = GRID_STAGE_MODE;
    }
    float s1 = 0, t1 = 0, s2 = 1, t2 = 1;
    if (t && t->is_ready() && t->width > 0 && t->height > 0) {
        // Texel centres, so that a sub-rectangle of an atlas shows exactly its texels.
        if (u1 < 0) u1 = 0;
        if (v1 < 0) v1 = 0;
        if (u2 < 0) u2 = int16_t(t->width - 1);
        if (v2 < 0) v2 = int16_t(t->height - 1);
        const float w = float(t->width), h = float(t->height);
        s1 = (u1 + 0.5f) / w, t1 = (v1 + 0.5f) / h, s2 = (u2 + 0.5f) / w, t2 = (v2 + 0.5f) / h;
    }
    const int32_t material = share_material(plane, m);
    const uint32_t colour = vertex_colour(rgba);
    int32_t v;
    VertexUnlit* out = new_vertices(plane, 4, &v);
    out[0] = {x1, y1, z, colour, s1, t1};
    out[1] = {x2, y1, z, colour, s1, t2};
    out[2] = {x1, y2, z, colour, s2, t1};
    out[3] = {x2, y2, z, colour, s2, t2};
    const int32_t f = plane->add_faces(2, Plane::FACE_SPARE);
    plane->set_face(f, material, v, v + 1, v + 2);
    plane->set_face(f + 1, material, v + 2, v + 1, v + 3);
    finish(plane);
}

void BaseView::draw_line(const D3DVECTOR& a, const D3DVECTOR& b, const uint8_t rgba[4], Plane* plane) {
    if (!plane) plane = overlay_plane();
    if (!plane) return;
    Material m = line_material();
    const int32_t material = share_material(plane, m);
    const uint32_t colour = vertex_colour(rgba);
    int32_t v;
    VertexUnlit* out = new_vertices(plane, 2, &v);
    out[0] = {a.x, a.y, a.z, colour, 0, 0};
    out[1] = {b.x, b.y, b.z, colour, 0, 0};
    plane->set_line(plane->add_faces(1, Plane::FACE_SPARE), material, v, v + 1);
    finish(plane);
}

D3DVECTOR* BaseView::draw_point_marker(D3DVECTOR* out, const D3DVECTOR& p, uint32_t colour, int32_t label,
                                       int32_t size) {
    out->z = -1;
    int32_t vx = 0, vy = 0, sx = 0, sy = 0;
    if (!view || !view->project(p, &vx, &vy, nullptr) || !view->view_to_screen(vx, vy, &sx, &sy)) return out;
    view_2d.draw_quad(sx - size, sy - size, sx + size, sy + size, colour, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                      3, 0.0f);
    if (label != NO_LABEL)
        font_verdana_10.put(int16_t(sx + 5), int16_t(sy + 5), misc.format_number(label, 1), colour, -1, 0, 0,
                            0, 0, 1.0f, 1.0f);
    *out = {float(sx), float(sy), float(size)};
    return out;
}

bool BaseView::draw_curve(const CurvePiece& piece, const uint8_t rgba[4], bool with_markers) {
    if (!piece.is_visible(view)) return false;
    const D3DVECTOR* p = piece.points;
    D3DVECTOR marker;
    if (piece.kind != CurvePiece::CUBIC) {
        draw_line(p[0], p[1], rgba, nullptr);
        if (with_markers)
            for (int32_t i = 0; i < 2; ++i)
                draw_point_marker(&marker, p[i], MARKER_COLOUR, i, MARKER_SIZE);
        return true;
    }
    if (with_markers) {
        for (int32_t i = 0; i < 3; ++i)
            draw_line(p[i], p[i + 1], CONTROL_POLYGON_RGBA, nullptr);
        for (int32_t i = 0; i < 4; ++i)
            draw_point_marker(&marker, p[i], MARKER_COLOUR, i, MARKER_SIZE);
    }
    for (int32_t i = 0; i < CURVE_STEPS; ++i) {
        const float t = float(i) / CURVE_STEPS;
        draw_line(piece.point_at(t), piece.point_at(t + 1.0f / CURVE_STEPS), rgba, nullptr);
    }
    return true;
}

void BaseView::build_grid_overlay(const Floor* floor, Plane* plane) {
    if (!floor || !plane || floor->width <= 0 || floor->height <= 0) return;
    const int32_t material = plane->add_materials(1);
    Material& m = plane->materials[material];
    m.stage_mode = GRID_STAGE_MODE;
    m.blend_mode = 14;
    m.pass_kind = 2;
    if (floor->flag == 1) m.flags |= GRID_FLOOR_FLAG;
    if (Texture* t = texture_manager.get("GRID_EXT")) {
        m.set_texture(0, t);
        texture_manager.release(t);
    }
    add_grid_cells(floor, plane, 0, 0, int16_t(floor->width - 1), int16_t(floor->height - 1), material);
    finish(plane);
}

void BaseView::add_grid_cells(const Floor* floor, Plane* plane, int16_t x1, int16_t y1, int16_t x2,
                              int16_t y2, int32_t material) {
    if (x2 < x1 || y2 < y1) return;
    const int32_t mode = current_grid_mode();
    // Mode 2 colours the rooms, the others the cell types.
    const auto value = [floor, mode](int32_t x, int32_t y) {
        const FloorCell& c = floor->cell(x, y);
        return mode == 2 ? c.room_kind : c.type;
    };
    if ((x1 != x2 || y1 != y2) && (mode == 1 || mode == 2)) {
        const uint8_t corner = value(x2, y2);
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                if (value(x, y) != corner) {
                    // Quarter the rectangle: uniform areas end as single quads.
                    const int16_t mx = int16_t((x1 + x2) / 2), my = int16_t((y1 + y2) / 2);
                    add_grid_cells(floor, plane, x1, y1, mx, my, material);
                    add_grid_cells(floor, plane, x1, int16_t(my + 1), mx, y2, material);
                    add_grid_cells(floor, plane, int16_t(mx + 1), y1, x2, my, material);
                    add_grid_cells(floor, plane, int16_t(mx + 1), int16_t(my + 1), x2, y2, material);
                    return;
                }
    }
    const int32_t index = grid_colour_index(mode, value(x1, y1));
    if (index < 0) return;
    const uint8_t* bgr = GRID_COLOURS[index];
    const uint32_t colour =
        uint32_t(GRID_ALPHA) << 24 | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
    const float ax = float(x1 * CELL), ay = float(y1 * CELL);
    const float bx = float((x2 + 1) * CELL), by = float((y2 + 1) * CELL);
    // The texture repeats once a cell: u runs along y, v along x.
    const float u0 = y1, u1 = float(y2 + 1), v0 = x1, v1 = float(x2 + 1);
    int32_t v;
    VertexUnlit* out = new_vertices(plane, 4, &v);
    out[0] = {ax, ay, 0, colour, u0, v0};
    out[1] = {bx, ay, 0, colour, u0, v1};
    out[2] = {ax, by, 0, colour, u1, v0};
    out[3] = {bx, by, 0, colour, u1, v1};
    const int32_t f = plane->add_faces(2, Plane::FACE_SPARE);
    plane->set_face(f, material, v, v + 1, v + 2);
    plane->set_face(f + 1, material, v + 2, v + 1, v + 3);
}
