// The tools' one-frame shapes in the 3D city: cell quads, rectangles, boxes, a sphere and a
// light beam appended to the scene's overlay plane, which the frame deletes after drawing.
#include "view/CityView.h"

#include "city/City.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/VertexFormat.h"
#include "scene/Color.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

constexpr int8_t OVERLAY_VERTEX_FORMAT = 4; // position, colour, u, v
// World units along one side of a floor cell, so cell 3 spans 48 to 64.
constexpr int32_t OVERLAY_CELL = 16;
constexpr float OVERLAY_TWO_PI = 6.2831853f;
constexpr float OVERLAY_PI = 3.1415927f;
// 21 vertices give 20 steps, so the last column lies on the first and the texture coordinates can
// run the full 0 to 1. The divisor 20 in the sphere and the beam is this value less one and has to
// change with it.
constexpr int32_t SPHERE_SIDE = 21; // vertices along each side of the sphere's grid
constexpr float BEAM_TOP = 3000.0f, BEAM_BOTTOM = -500.0f;

// Chooses the blend mode and lighting word of a shape's material. The flat rectangles are made of
// triangles and so share that kind; the sphere and the beam share round.
enum class OverlayKind { triangle, box, round };

// The shapes carry no texture: their colour and alpha are the vertices' own (stage mode 0x20011
// selects the vertex colour for both). A texture stage would take the alpha of the missing
// texture, which reads as opaque, and a footprint or a blinking outline would cover the floor.
constexpr int32_t VERTEX_COLOUR_STAGES = 0x20011;

// Builds the material afresh on each call. The box replaces the whole lighting word that init()
// left, the triangle adds one bit to it, and the round shapes keep it as it was. The caller clears
// the result when done with it.
Material overlay_material(OverlayKind kind) {
    Material m;
    m.init();
    m.pass_kind = 2;
    m.filter_mode = 0;
    m.stage_mode = VERTEX_COLOUR_STAGES;
    switch (kind) {
    case OverlayKind::triangle:
        m.blend_mode = 16;
        m.lighting_word |= 0x20;
        break;
    case OverlayKind::box:
        m.blend_mode = 15;
        m.lighting_word = 0x100;
        break;
    case OverlayKind::round:
        m.blend_mode = 15;
        break;
    }
    return m;
}

// Takes the bytes in the order red, green, blue, alpha and packs them through Color into the
// single value a vertex stores.
uint32_t overlay_colour(const uint8_t rgba[4]) {
    Color c;
    c.set_rgba_bytes(rgba[0], rgba[1], rgba[2], rgba[3]);
    return c.get_raw();
}

// The shown city's overlay plane, made and installed when the scene has none; null with no
// city (or a city without a scene).
Plane* city_overlay_plane(CityView& view) {
    City* city = view.get_city();
    Scene* scene = city ? city->get_scene() : nullptr;
    if (!scene) return nullptr;
    // The plane is made on first need, so a frame that draws no shape makes none. Later shapes
    // find it here and append to it, which is why their vertex and face numbers have to be offset.
    if (!scene->overlay_plane) {
        Plane* plane = Plane::make_new(OVERLAY_VERTEX_FORMAT, 1);
        plane->create(0, 0, 0, 1);
        scene->set_overlay_plane(plane);
    }
    return scene->overlay_plane;
}

// Only the plane's last material is compared, so shapes of one kind in a row share a slot.
int32_t overlay_material_index(Plane* plane, OverlayKind kind) {
    Material m = overlay_material(kind);
    // With no materials yet the index is -1, and the test below has to check that before it reads
    // the array. Triangle, triangle, box, triangle gives slots 0, 0, 1, 2: the last triangle does
    // not go back to slot 0.
    int32_t index = plane->material_count - 1;
    if (index < 0 || !plane->materials[index].equals(m)) {
        index = plane->add_materials(1);
        plane->materials[index].copy_from(m);
    }
    // The local material is cleared on both paths, after the comparison and the copy have finished
    // with it.
    m.clear();
    return index;
}

// Adds n vertices and returns a pointer to the first of them, with its plane-wide number in
// *first. The pointer is fetched after the add, because growing the buffer may move it. Callers
// write through the pointer from 0 but number their faces from *first.
VertexUnlit* overlay_vertices(Plane* plane, int32_t n, int32_t* first) {
    *first = plane->add_vertices(n, Plane::VERTEX_SPARE);
    return static_cast<VertexUnlit*>(plane->get_vertices(nullptr)) + *first;
}

// The last step of each shape, run once its vertices and faces are written. Grouping can reorder
// the faces, so a face number from add_faces should not be used after this.
void finish_overlay(Plane* plane) {
    plane->unshare();
    plane->set_changed(uint32_t(-1));
    plane->group_faces_by_material(1);
}

} // namespace

// The corners are already in world space and go in unchanged. Without a texture the coordinates
// are left at zero, and the single colour is repeated on the three vertices so that it does not
// vary across the face.
void CityView::add_overlay_triangle(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c,
                                    const uint8_t rgba[4]) {
    Plane* plane = city_overlay_plane(*this);
    if (!plane) return;
    const int32_t material = overlay_material_index(plane, OverlayKind::triangle);
    const uint32_t colour = overlay_colour(rgba);
    int32_t v;
    VertexUnlit* out = overlay_vertices(plane, 3, &v);
    out[0] = {a.x, a.y, a.z, colour, 0, 0};
    out[1] = {b.x, b.y, b.z, colour, 0, 0};
    out[2] = {c.x, c.y, c.z, colour, 0, 0};
    plane->set_face(plane->add_faces(1, Plane::FACE_SPARE), material, v, v + 1, v + 2);
    finish_overlay(plane);
}

void CityView::draw_cell_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t rgba[4],
                              const Floor* floor, int16_t z) {
    if (!get_city() || !floor) return;
    // Both cell bounds are inclusive, hence the + 1 on the far side: x1 = 2 and x2 = 3 give left
    // 32 and right 64, two cells wide. The corners are in the floor's own space until its matrix
    // takes them to the world.
    const float left = float(x1 * OVERLAY_CELL), right = float((x2 + 1) * OVERLAY_CELL);
    const float top = float(y1 * OVERLAY_CELL), bottom = float((y2 + 1) * OVERLAY_CELL);
    D3DVECTOR c[4] = {
        {left, top, float(z)}, {right, top, float(z)}, {left, bottom, float(z)}, {right, bottom, float(z)}};
    for (D3DVECTOR& p : c)
        point_transform(p, floor->matrix);
    // The two triangles share the diagonal from corner 1 to corner 2 and list their corners in the
    // same turning sense, so both face the same way.
    add_overlay_triangle(c[0], c[1], c[2], rgba);
    add_overlay_triangle(c[2], c[1], c[3], rgba);
}

// The bounds here are world units, not cells, so nothing is multiplied or added: 10 to 20 becomes
// centre 15 and width 10. The work is passed on with an angle of zero.
void CityView::add_overlay_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t rgba[4],
                                int16_t z) {
    const int32_t cx = (x1 + x2) >> 1, cy = (y1 + y2) >> 1;
    add_overlay_rotated_rect(float(cx), float(cy), float(z), float(x2 - x1), float(y2 - y1), 0.0f, rgba);
}

void CityView::add_overlay_rotated_rect(float x, float y, float z, float width, float depth, float angle,
                                        const uint8_t rgba[4]) {
    if (!get_city()) return;
    const float hw = width / 2, hd = depth / 2;
    // The corners are laid out around the origin and turned before they are moved, so the
    // rectangle turns about its own centre at (x, y, z). Moving first would swing it around the
    // world's origin.
    D3DVECTOR c[4] = {{-hw, -hd, 0}, {hw, -hd, 0}, {-hw, hd, 0}, {hw, hd, 0}};
    D3DMATRIX m;
    matrix_rotation_z(m, angle);
    matrix_multiply_translation(m, D3DVECTOR{x, y, z});
    for (D3DVECTOR& p : c)
        point_transform(p, m);
    add_overlay_triangle(c[0], c[1], c[2], rgba);
    add_overlay_triangle(c[2], c[1], c[3], rgba);
}

void CityView::add_overlay_box(float x1, float y1, float z1, float x2, float y2, float z2,
                               const uint8_t colours[6][4]) {
    Plane* plane = city_overlay_plane(*this);
    if (!plane) return;
    const int32_t material = overlay_material_index(plane, OverlayKind::box);
    // The order of the sides decides which entry of colours paints which: y1, x2, y2, x1, then the
    // z2 face and the z1 face. Corners are repeated for each side, 24 vertices instead of 8,
    // because a vertex holds one colour and the sides differ.
    const D3DVECTOR corners[6][4] = {
        {{x1, y1, z2}, {x1, y1, z1}, {x2, y1, z2}, {x2, y1, z1}},
        {{x2, y1, z2}, {x2, y1, z1}, {x2, y2, z2}, {x2, y2, z1}},
        {{x2, y2, z2}, {x2, y2, z1}, {x1, y2, z2}, {x1, y2, z1}},
        {{x1, y2, z2}, {x1, y2, z1}, {x1, y1, z2}, {x1, y1, z1}},
        {{x1, y1, z2}, {x2, y1, z2}, {x1, y2, z2}, {x2, y2, z2}},
        {{x1, y1, z1}, {x1, y2, z1}, {x2, y1, z1}, {x2, y2, z1}},
    };
    static constexpr float UV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    int32_t v;
    VertexUnlit* out = overlay_vertices(plane, 24, &v);
    const int32_t f = plane->add_faces(12, Plane::FACE_SPARE);
    for (int32_t face = 0; face < 6; ++face) {
        const uint32_t colour = overlay_colour(colours[face]);
        for (int32_t k = 0; k < 4; ++k) {
            const D3DVECTOR& p = corners[face][k];
            out[face * 4 + k] = {p.x, p.y, p.z, colour, UV[k][0], UV[k][1]};
        }
        // First vertex of this side within the whole plane. With v = 100, side 2 starts at vertex
        // 108 and fills faces f + 4 and f + 5.
        const int32_t b = v + face * 4;
        plane->set_face(f + face * 2, material, b, b + 1, b + 2);
        plane->set_face(f + face * 2 + 1, material, b + 2, b + 1, b + 3);
    }
    finish_overlay(plane);
}

// Draws twelve edges through draw_line instead of adding faces to the overlay plane. Points 0 to 3
// go round the box at z1 and 4 to 7 lie over them at z2; the remainder closes each ring, so i = 3
// joins 3 to 0, 7 to 4 and 3 to 7.
void CityView::draw_wire_box(float x1, float y1, float z1, float x2, float y2, float z2,
                             const uint8_t rgba[4]) {
    if (!get_city()) return;
    const D3DVECTOR p[8] = {{x1, y1, z1}, {x2, y1, z1}, {x2, y2, z1}, {x1, y2, z1},
                            {x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}};
    for (int32_t i = 0; i < 4; ++i) {
        draw_line(p[i], p[(i + 1) % 4], rgba, nullptr);
        draw_line(p[4 + i], p[4 + (i + 1) % 4], rgba, nullptr);
        draw_line(p[i], p[i + 4], rgba, nullptr);
    }
}

void CityView::add_overlay_sphere(float cx, float cy, float cz, float r, const uint8_t rgba[4]) {
    Plane* plane = city_overlay_plane(*this);
    if (!plane) return;
    const int32_t material = overlay_material_index(plane, OverlayKind::round);
    const uint32_t colour = overlay_colour(rgba);
    // The sphere turns slowly on the millisecond clock.
    const float spin = float(Misc::get_time()) * 0.002f;
    constexpr int32_t n = SPHERE_SIDE * SPHERE_SIDE;
    int32_t v;
    VertexUnlit* out = overlay_vertices(plane, n, &v);
    for (int32_t i = 0; i < n; ++i) {
        const float u = float(i % SPHERE_SIDE) / 20, w = float(i / SPHERE_SIDE) / 20;
        // The angle a goes a full circle through both poles while b covers half a turn, which
        // together cover the ball once. Adding the spin to b turns it about the vertical axis and
        // leaves the poles in place.
        const float a = u * OVERLAY_TWO_PI, b = w * OVERLAY_PI - OVERLAY_PI / 2 + spin;
        out[i] = {r * std::cos(a) * std::sin(b) + cx,
                  r * std::cos(a) * std::cos(b) + cy,
                  r * std::sin(a) + cz,
                  colour,
                  u,
                  w};
    }
    constexpr int32_t quads = (SPHERE_SIDE - 1) * (SPHERE_SIDE - 1);
    const int32_t f = plane->add_faces(2 * quads, Plane::FACE_SPARE);
    for (int32_t k = 0; k < quads; ++k) {
        // A row has 21 vertices but starts 20 quads, so k / 20 steps over the last vertex of each
        // finished row: k = 19 starts at v + 19, k = 20 at v + 21. The first triangles of all
        // quads fill the first 400 faces, the second ones the next 400.
        const int32_t j = v + k + k / (SPHERE_SIDE - 1);
        plane->set_face(f + k, material, j, j + 1, j + SPHERE_SIDE);
        plane->set_face(f + quads + k, material, j + SPHERE_SIDE, j + 1, j + SPHERE_SIDE + 1);
    }
    finish_overlay(plane);
}

// An open tube without caps around (cx, cy): 21 vertices at the top height followed by 21 at the
// bottom. It takes no colour from the caller.
void CityView::add_overlay_beam(float cx, float cy, float r) {
    Plane* plane = city_overlay_plane(*this);
    if (!plane) return;
    const int32_t material = overlay_material_index(plane, OverlayKind::round);
    int32_t v;
    VertexUnlit* out = overlay_vertices(plane, 2 * SPHERE_SIDE, &v);
    for (int32_t i = 0; i < 2 * SPHERE_SIDE; ++i) {
        const float u = float(i % SPHERE_SIDE) / 20, a = u * OVERLAY_TWO_PI;
        const bool top = i < SPHERE_SIDE;
        // The hue shifts around the ring.
        Color c;
        // Blue follows the position on the ring, 63 at a quarter turn. The last vertex lies on the
        // first but has blue 255 against 0, so the ring is closed by a repeated vertex and not by
        // wrapping the index.
        c.set_rgba_bytes(68, 255, uint8_t(u * 255), 136);
        out[i] = {r * std::cos(a) + cx, r * std::sin(a) + cy, top ? BEAM_TOP : BEAM_BOTTOM, c.get_raw(), u,
                  top ? 1.0f : 0.0f};
    }
    const int32_t f = plane->add_faces(2 * (SPHERE_SIDE - 1), Plane::FACE_SPARE);
    for (int32_t k = 0; k < SPHERE_SIDE - 1; ++k) {
        // The vertex below v + k is v + k + 21, in the second ring, so each pass of the loop fills
        // one upright strip of the wall with two triangles.
        plane->set_face(f + 2 * k, material, v + k, v + k + 1, v + k + SPHERE_SIDE);
        plane->set_face(f + 2 * k + 1, material, v + k + SPHERE_SIDE, v + k + 1, v + k + SPHERE_SIDE + 1);
    }
    finish_overlay(plane);
}
