/*
 * Queues 2D primitives and 3D actors in a private scene and draws them through an orthographic
 * camera. The draw calls append vertices, faces and materials to one shared plane, the batch, and
 * render() draws that scene and then empties it, so whatever should stay on the screen must be
 * queued again before each render. Bitmaps, panels and timed effects all work out a rectangle and
 * end in draw_quad(). Callers give pixels counted from the top left; the batch stores them
 * relative to the middle of the display. init() must run before anything can be queued.
 */
#include "ui/View2D.h"

#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "shell/DisplayMode.h"
#include "ui/Actor2D.h"
#include "ui/BmpRes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Render-state indices of the callers, to stage and filter modes.
constexpr int32_t STAGE_A[5] = {2, 1, 0, 3, 4};
constexpr int32_t STAGE_B[5] = {0x20, 0x10, 0, 0x30, 0x40};
constexpr int32_t FILTER[5] = {2, 1, 48, 0, 0};

// An index out of range falls back to the first entry instead of reading past the table.
int32_t table(const int32_t (&t)[5], int32_t i) {
    return i >= 0 && i < 5 ? t[i] : t[0];
}

// Screen colour (red in the low byte) to the vertex colour (0xAARRGGBB).
uint32_t vertex_colour(uint32_t c) {
    // Swaps red and blue and leaves alpha and green in place: 0x80112233 becomes 0x80332211.
    return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

// Written straight into the plane's vertex storage, so the order and size of the fields must match
// what the plane expects.
struct Vertex4 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex4) == 24, "vertex format 4");

// Subtracted from pixel positions to move the origin to the middle: at 800 x 600 the pixel (0, 0)
// becomes (-400, -300).
float half_w() {
    return float(cur_display_mode.width) / 2.0f;
}
float half_h() {
    return float(cur_display_mode.height) / 2.0f;
}

// t of a timed bitmap; false once the duration is over.
bool timed_fraction(uint32_t start, uint32_t duration, float* t) {
    // Unsigned subtraction stays right when the clock wraps. A duration of 0 returns false below,
    // so the division never sees it; on false `t` is left unset and callers use their end state.
    const uint32_t elapsed = Misc::get_time() - start;
    if (elapsed >= duration) return false;
    *t = float(elapsed) / float(duration);
    return true;
}
} // namespace

View2D::~View2D() {
    deinit();
}

int32_t View2D::init() {
    View3D::init();
    ViewCamera cam;
    cam.init();
    cam.projection = 1; // orthographic
    // Both angles are a quarter turn in radians, with opposite signs.
    cam.heading = 1.5707964f;
    cam.tilt = -1.5707964f;
    cam.distance = near_plane + 2.0f;
    set_camera(&cam);
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // The viewport's corners are inclusive, hence the - 1.
    set_viewport(&vga_buf, &vga_buf_back, 0, 0, w - 1, h - 1);
    set_clear(0, 0, Color{});
    invalidate();
    // The scene is made once and kept, so a later init(), for instance at another display size,
    // resets and refills the same one.
    if (!own_scene) {
        own_scene = new Scene;
        own_scene->init();
        set_scene(own_scene);
    }
    // The box reaches a full display size each way from the middle, twice what is visible, so
    // primitives partly off the screen still lie inside it.
    BoundBox box = {{-float(w), -float(h), 0}, {float(w), float(h), far_orthographic}};
    own_scene->reset(&box);
    Sector* sector = own_scene->add_sector();
    sector->reset(box);
    // This plane is the batch: batch() finds it again as the geometry of sector 1.
    Plane* plane = Plane::make_new(4, 8);
    sector->set_plane(plane, BoundSphere{});
    own_scene->build_sector_tree();
    return 1;
}

int32_t View2D::deinit() {
    View3D::deinit();
    delete own_scene;
    own_scene = nullptr;
    // The base class's pointer was set to the scene just deleted and must not outlive it.
    scene = nullptr;
    return 1;
}

// Null until init() has built the scene and again after deinit(). The drawing calls rely on
// has_room() to catch that before they use the result unchecked.
Plane* View2D::batch() const {
    Sector* s = own_scene ? own_scene->get_sector(1) : nullptr;
    return s ? s->geometry : nullptr;
}

int32_t View2D::render() {
    View3D::render(1);
    // Emptying the batch here is what lets the next frame start from nothing; without it the queue
    // would grow until has_room() refused.
    return clear();
}

int32_t View2D::clear() {
    Sector* s = own_scene ? own_scene->get_sector(1) : nullptr;
    if (!s) return 1;
    // The actors were only lent to the sector by place_actor(), so they have to be taken out along
    // with the geometry.
    if (s->geometry) s->geometry->reset();
    s->clear_actors();
    return 1;
}

// ---- batching ------------------------------------------------------------------------------

bool View2D::has_room(int32_t vertices, int32_t faces) const {
    // Both limits are tested before anything is added, so a primitive is queued whole or not at
    // all. draw_quad() stores its vertex indices in 16 bits, so MAX_VERTICES must not exceed
    // 65536.
    const Plane* p = batch();
    return p && p->vertex_count + vertices <= MAX_VERTICES && p->face_count + faces <= MAX_FACES;
}

// Returns the index of the material to draw with, which is either the last one or a new one. Only
// the last is compared, so textures queued as A, A, B, A make three materials. The batch must
// exist: call has_room() first.
int32_t View2D::batch_material(Texture* texture, int32_t stage_a, int32_t stage_b, int32_t filter,
                               int32_t blend) {
    Plane* p = batch();
    // Without a texture the caller's stage and filter indices are ignored, so plain shapes with
    // the same blend can share a material.
    const int32_t stage_mode =
        texture ? TEXTURED_STAGE | table(STAGE_A, stage_a) | table(STAGE_B, stage_b) : TEXTURED_STAGE;
    const int32_t filter_mode = texture ? table(FILTER, filter) : 2;
    // The batch's materials are made here alone, each from these four settings over a fresh
    // material: the settings decide whether the last one serves again. Most primitives of a
    // screen repeat the last material, so this is checked before any material is made.
    if (p->material_count > 0) {
        const Material& last = p->materials[p->material_count - 1];
        if (last.textures[0] == texture && last.stage_mode == stage_mode && last.filter_mode == filter_mode &&
            last.blend_mode == blend)
            return p->material_count - 1;
    }
    Material m;
    m.init();
    m.pass_kind = 2;
    m.blend_mode = blend;
    m.stage_mode = stage_mode;
    m.filter_mode = filter_mode;
    m.textures[0] = texture; // copy_from takes the reference
    const int32_t i = p->add_materials(1);
    p->materials[i].copy_from(m);
    // The plane has to be told of each change to its arrays; the callers flag the vertices and
    // faces themselves.
    p->set_changed(Plane::CHANGED_MATERIALS);
    return i;
}

// Takes a position already relative to the middle of the display, and a screen colour, which is
// converted here. The storage is fetched after add_vertices(), so the pointer refers to the array
// that holds the new vertex.
int32_t View2D::add_vertex(float x, float y, uint32_t colour, float u, float v) {
    Plane* p = batch();
    const int32_t i = p->add_vertices(1, Plane::VERTEX_SPARE);
    static_cast<Vertex4*>(p->own_vertices())[i] = {x, y, 0.0f, vertex_colour(colour), u, v};
    return i;
}

int32_t View2D::draw_point(int32_t x, int32_t y, uint32_t colour) {
    // The result is 0 when the batch is full or missing, as in the other primitives.
    if (!has_room(1, 1)) return 0;
    const int32_t m = batch_material(nullptr, 0, 0, 0, 3);
    const int32_t v = add_vertex(float(x) - half_w(), float(y) - half_h(), colour, 0, 0);
    Plane* p = batch();
    p->set_point(p->add_faces(1, Plane::FACE_SPARE), m, v);
    p->set_changed(Plane::CHANGED_VERTICES | Plane::CHANGED_FACES);
    return 1;
}

int32_t View2D::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour1,
                          uint32_t colour2) {
    // The end point first, so that the last pixel of the line is lit too.
    draw_point(x2, y2, colour2);
    // The end point above has its own room check, so a full line takes three vertices and two
    // faces in all.
    if (!has_room(2, 1)) return 0;
    const int32_t m = batch_material(nullptr, 0, 0, 0, 3);
    const int32_t a = add_vertex(float(x1) - half_w(), float(y1) - half_h(), colour1, 0, 0);
    const int32_t b = add_vertex(float(x2) - half_w(), float(y2) - half_h(), colour2, 1, 0);
    Plane* p = batch();
    p->set_line(p->add_faces(1, Plane::FACE_SPARE), m, a, b);
    p->set_changed(Plane::CHANGED_VERTICES | Plane::CHANGED_FACES);
    return 1;
}

// Pushes the outermost corners out by half a pixel so that the edge pixels are covered whole, as
// in draw_quad(). Corners at x = 10 and x = 20 become 9.5 and 20.5, which is 11 pixels; a corner
// between the extremes stays where it is on that axis.
int32_t View2D::draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                              uint32_t colour1, uint32_t colour2, uint32_t colour3) {
    if (!has_room(3, 1)) return 0;
    const int32_t m = batch_material(nullptr, 0, 0, 0, 3);
    const int32_t xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
    const int32_t min_x = std::min({x1, x2, x3}), max_x = std::max({x1, x2, x3});
    const int32_t min_y = std::min({y1, y2, y3}), max_y = std::max({y1, y2, y3});
    const uint32_t colours[3] = {colour1, colour2, colour3};
    const float uv[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    int32_t v[3];
    for (int k = 0; k < 3; ++k) {
        float x = float(xs[k]), y = float(ys[k]);
        // These are separate tests because a corner can be both the least and the greatest: when
        // all x are equal, the two shifts cancel out.
        if (xs[k] == min_x) x -= 0.5f;
        if (xs[k] == max_x) x += 0.5f;
        if (ys[k] == min_y) y -= 0.5f;
        if (ys[k] == max_y) y += 0.5f;
        v[k] = add_vertex(x - half_w(), y - half_h(), colours[k], uv[k][0], uv[k][1]);
    }
    Plane* p = batch();
    // The last two corners are swapped, so a triangle given clockwise on the screen winds the same
    // way as the faces of draw_quad().
    p->set_face(p->add_faces(1, Plane::FACE_SPARE), m, v[0], v[2], v[1]);
    p->set_changed(Plane::CHANGED_VERTICES | Plane::CHANGED_FACES);
    return 1;
}

// Corners are inclusive pixels. A source edge of -1 means that edge of the texture, and `rotation`
// counts quarter turns of the picture inside the rectangle, while `angle` turns the rectangle
// itself. Returns 0 when the texture isn't ready or the batch has no room.
int32_t View2D::draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, Texture* texture,
                          int32_t stage_a, int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1,
                          int32_t src_x2, int32_t src_y2, int32_t rotation, int32_t blend, float angle) {
    if (texture && !texture->is_ready()) return 0;
    // The half pixels make the quad cover its end pixels: x1 = 10 and x2 = 19 span 9.5 to 19.5,
    // exactly 10 pixels.
    const float left = float(x1) - 0.5f - half_w(), right = float(x2) + 0.5f - half_w();
    const float top = float(y1) - 0.5f - half_h(), bottom = float(y2) + 0.5f - half_h();
    float ul = 0, vt = 0, ur = 0, vb = 0;
    if (texture) {
        const float tw = float(texture->width), th = float(texture->height);
        ul = src_x1 == -1 ? 0.0f : float(src_x1) / tw;
        vt = src_y1 == -1 ? 0.0f : float(src_y1) / th;
        // The source's right and bottom are inclusive too, hence the + 1. The half texel taken off
        // afterwards keeps filtering away from the texels beyond the region: with src_x2 = 31 in a
        // texture 64 wide, ur is 32 / 64 - 0.5 / 64 = 0.4921875.
        ur = src_x2 == -1 ? 1.0f : float(src_x2 + 1) / tw;
        vb = src_y2 == -1 ? 1.0f : float(src_y2 + 1) / th;
        ur -= 0.5f / tw;
        vb -= 0.5f / th;
    }
    if (!has_room(4, 2)) return 0;
    const int32_t m = batch_material(texture, stage_a, stage_b, filter, blend);
    float cx[4] = {left, right, right, left}, cy[4] = {top, top, bottom, bottom};
    const float cu[4] = {ul, ur, ur, ul}, cv[4] = {vt, vt, vb, vb};
    // The angle is in radians, and a positive one turns clockwise on the screen because y grows
    // downwards. An angle of zero or less leaves the corners alone.
    if (angle > 0) {
        const float mx = std::trunc((left + right) / 2), my = std::trunc((top + bottom) / 2);
        const float c = std::cos(angle), s = std::sin(angle);
        for (int k = 0; k < 4; ++k) {
            // Both offsets are saved before cx and cy are overwritten, since each new coordinate
            // needs both old ones.
            const float dx = cx[k] - mx, dy = cy[k] - my;
            cx[k] = mx + dx * c - dy * s;
            cy[k] = my + dx * s + dy * c;
        }
    }
    // The four corners and two faces written in place: a screen of text queues thousands.
    Plane* p = batch();
    const int32_t v = p->add_vertices(4, Plane::VERTEX_SPARE);
    Vertex4* corners = static_cast<Vertex4*>(p->own_vertices()) + v;
    const uint32_t c = vertex_colour(colour);
    for (int k = 0; k < 4; ++k) {
        // Each corner takes the texture corner `rotation` places further round. With 1 the top
        // left shows the texture's top right, a quarter turn counterclockwise; the mask makes any
        // whole number valid.
        const int r = (rotation + k) & 3;
        corners[k] = {cx[k], cy[k], 0.0f, c, cu[r], cv[r]};
    }
    const int32_t f = p->add_faces(2, Plane::FACE_SPARE);
    const auto index = [v](int k) { return uint16_t(v + k); };
    // The corners run top left, top right, bottom right, bottom left; the two triangles share the
    // edge from top right to bottom left.
    p->faces[f] = {{index(0), index(3), index(1)}};
    p->faces[f + 1] = {{index(1), index(3), index(2)}};
    p->face_materials[f] = p->face_materials[f + 1] = uint16_t(m);
    p->set_changed(Plane::CHANGED_VERTICES | Plane::CHANGED_FACES);
    return 1;
}

// The same as draw_quad() with the arguments in another order; the unnamed fifth one is ignored.
int32_t View2D::draw_quad_blend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t, uint32_t colour,
                                Texture* texture, int32_t blend, int32_t stage_a, int32_t stage_b,
                                int32_t filter, int32_t src_x1, int32_t src_y1, int32_t src_x2,
                                int32_t src_y2, int32_t rotation, float angle) {
    return draw_quad(x1, y1, x2, y2, colour, texture, stage_a, stage_b, filter, src_x1, src_y1, src_x2,
                     src_y2, rotation, blend, angle);
}

int32_t View2D::draw_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t t,
                           Texture* texture, int32_t stage_a, int32_t stage_b, int32_t filter, int32_t src_x1,
                           int32_t src_y1, int32_t src_x2, int32_t src_y2, int32_t rotation, float angle) {
    // Each band stops short of the next one's corner, so that no pixel is covered twice. For a
    // frame from (0, 0) to (9, 9) with t = 2 the bands are (0, 0)-(7, 1), (0, 2)-(1, 9), (2,
    // 8)-(9, 9) and (8, 0)-(9, 7).
    const int32_t bands[4][4] = {{x1, y1, x2 - t, y1 + t - 1},
                                 {x1, y1 + t, x1 + t - 1, y2},
                                 {x1 + t, y2 - t + 1, x2, y2},
                                 {x2 - t + 1, y1, x2, y2 - t}};
    // Stops at the first band that can't be queued; those before it stay in the batch.
    for (const auto& b : bands)
        if (!draw_quad(b[0], b[1], b[2], b[3], colour, texture, stage_a, stage_b, filter, src_x1, src_y1,
                       src_x2, src_y2, rotation, 3, angle))
            return 0;
    return 1;
}

// Draws at the natural size of the source region unless x2 or y2 is given. Since -1 stands for
// "not given", it can't be used as a real right or bottom edge.
int32_t View2D::draw_texture(int32_t x, int32_t y, Texture* texture, uint32_t colour, int32_t stage_a,
                             int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1, int32_t src_x2,
                             int32_t src_y2, int32_t rotation, int32_t x2, int32_t y2, float angle) {
    if (!texture || !texture->is_ready()) return 0;
    const int32_t sx1 = src_x1 == -1 ? 0 : src_x1;
    const int32_t sy1 = src_y1 == -1 ? 0 : src_y1;
    const int32_t sx2 = src_x2 == -1 ? texture->width - 1 : src_x2;
    const int32_t sy2 = src_y2 == -1 ? texture->height - 1 : src_y2;
    int32_t w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
    // An odd number of quarter turns exchanges width and height on the screen.
    if (rotation & 1) std::swap(w, h);
    if (x2 == -1) x2 = x + w - 1;
    if (y2 == -1) y2 = y + h - 1;
    return draw_quad(x, y, x2, y2, colour, texture, stage_a, stage_b, filter, src_x1, src_y1, src_x2, src_y2,
                     rotation, 3, angle);
}

// Looks the name up in the set, takes that entry's region of its texture and narrows it by the
// sub-rectangle. Returns 0 when the set isn't loaded, the name is unknown or the texture isn't
// ready.
int32_t View2D::draw_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set, uint32_t colour,
                            int32_t stage_a, int32_t stage_b, int32_t filter, int32_t sub_x1, int32_t sub_y1,
                            int32_t sub_x2, int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2,
                            float angle) {
    if (!name || !set || !set->loaded) return 0;
    const BmpEntry* e = set->find(name);
    if (!e) return 0;
    Texture* texture = texture_manager.find(e->texture);
    if (!texture || !texture->is_ready()) return 0;
    const int32_t ex1 = e->src_x1 == -1 ? 0 : e->src_x1;
    const int32_t ey1 = e->src_y1 == -1 ? 0 : e->src_y1;
    int32_t sx1 = ex1, sy1 = ey1;
    int32_t sx2 = e->src_x2 == -1 ? texture->width - 1 : e->src_x2;
    int32_t sy2 = e->src_y2 == -1 ? texture->height - 1 : e->src_y2;
    // All four sub-rectangle edges count from the entry's top left. An entry starting at 64 with
    // sub_x1 = 8 and sub_x2 = 15 reads texels 72 to 79.
    if (sub_x1 != -1) sx1 += sub_x1;
    if (sub_y1 != -1) sy1 += sub_y1;
    if (sub_x2 != -1) sx2 = ex1 + sub_x2;
    if (sub_y2 != -1) sy2 = ey1 + sub_y2;
    const int32_t rotation = (e->rotation + extra_rotation) & 3;
    int32_t w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
    if (rotation & 1) std::swap(w, h);
    if (x2 == -1) x2 = x + w - 1;
    if (y2 == -1) y2 = y + h - 1;
    return draw_quad(x, y, x2, y2, colour, texture, stage_a, stage_b, filter, sx1, sy1, sx2, sy2, rotation, 3,
                     angle);
}

// Takes the position in 640 x 480 coordinates and stretches it to the display. At 800 x 600 a
// bitmap from x = 0 to 63 is drawn from 0 to 79.
int32_t View2D::draw_bitmap_scaled(int32_t x, int32_t y, const char* name, BmpRes* set, uint32_t colour,
                                   int32_t stage_a, int32_t stage_b, int32_t filter, int32_t sub_x1,
                                   int32_t sub_y1, int32_t sub_x2, int32_t sub_y2, int32_t extra_rotation,
                                   int32_t x2, int32_t y2, float angle) {
    if (!name || !set || !set->loaded) return 0;
    const BmpEntry* e = set->find(name);
    if (!e) return 0;
    // The natural size comes from the entry's nominal size when no corner is given.
    if (x2 == -1) x2 = x + e->width - 1;
    if (y2 == -1) y2 = y + e->height - 1;
    float fx, fy;
    int32_t a, b, c, d;
    scale_to_screen(x, y, x2, y2, &fx, &fy, &a, &b, &c, &d);
    return draw_bitmap(a, b, name, set, colour, stage_a, stage_b, filter, sub_x1, sub_y1, sub_x2, sub_y2,
                       extra_rotation, c, d, angle);
}

// Builds a panel of any size from nine bitmaps named `base` plus a digit 0 to 8, numbered row by
// row from the top left. The corners keep their nominal size while the edges and the middle are
// stretched between them. Returns the number of pieces drawn, not just 1.
int32_t View2D::draw_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* base, BmpRes* set,
                           uint32_t colour, int32_t stage_a, int32_t stage_b, int32_t filter, float angle) {
    if (!base || !set || !set->loaded) return 0;
    char names[9][16];
    const BmpEntry* piece[9];
    for (int i = 0; i < 9; ++i) {
        // At most eight characters of the base are used, so the name with its digit always fits
        // the buffer.
        std::snprintf(names[i], sizeof names[i], "%.8s%d", base, i);
        piece[i] = set->find(names[i]);
    }
    int32_t r[9][4];
    for (auto& q : r)
        q[0] = 0, q[1] = 0, q[2] = -1, q[3] = -1; // empty
    auto set_rect = [&](int i, int32_t a, int32_t b, int32_t c, int32_t d) {
        r[i][0] = a, r[i][1] = b, r[i][2] = c, r[i][3] = d;
    };
    const BmpEntry *c0 = piece[0], *c2 = piece[2], *c6 = piece[6], *c8 = piece[8];
    // The corners come first because the edges and the middle are measured from their rectangles.
    // In a panel from x = 0 to 99 with corners 16 wide, the top edge runs from 16 to 83.
    if (c0) set_rect(0, x1, y1, x1 + c0->width - 1, y1 + c0->height - 1);
    if (c2) set_rect(2, x2 - c2->width + 1, y1, x2, y1 + c2->height - 1);
    if (c6) set_rect(6, x1, y2 - c6->height + 1, x1 + c6->width - 1, y2);
    if (c8) set_rect(8, x2 - c8->width + 1, y2 - c8->height + 1, x2, y2);
    // An edge is placed only when both corners beside it exist, since their rectangles bound it;
    // the middle needs corners 0 and 8.
    if (piece[1] && c0 && c2) set_rect(1, r[0][2] + 1, y1, r[2][0] - 1, r[2][3]);
    if (piece[3] && c0 && c6) set_rect(3, x1, r[0][3] + 1, r[6][2], r[6][1] - 1);
    if (piece[5] && c2 && c8) set_rect(5, r[2][0], r[2][3] + 1, x2, r[8][1] - 1);
    if (piece[7] && c6 && c8) set_rect(7, r[6][2] + 1, r[6][1], r[8][0] - 1, y2);
    if (piece[4] && c0 && c8) set_rect(4, r[0][2] + 1, r[0][3] + 1, r[8][0] - 1, r[8][1] - 1);
    int32_t drawn = 0;
    for (int i = 0; i < 9; ++i) {
        // Skips missing pieces, those left at the empty rectangle, and stretched ones that came
        // out inverted because the corners already fill the panel.
        if (!piece[i] || r[i][2] < r[i][0] || r[i][3] < r[i][1]) continue;
        drawn += draw_bitmap(r[i][0], r[i][1], names[i], set, colour, stage_a, stage_b, filter, -1, -1, -1,
                             -1, 0, r[i][2], r[i][3], angle) != 0;
    }
    return drawn;
}

// ---- timed bitmaps -------------------------------------------------------------------------

namespace {
// Replaces the colour's own alpha rather than scaling it; `alpha` must be at most 255.
uint32_t with_alpha(uint32_t colour, uint32_t alpha) {
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}
} // namespace

// Alpha rises evenly from 0 and stays at 255 once the time is over: after 250 of 1000 ms it is 63.
int32_t View2D::draw_bitmap_fade_in(uint32_t start, uint32_t duration, int32_t x, int32_t y, const char* name,
                                    BmpRes* set, uint32_t colour, int32_t stage_a, int32_t stage_b,
                                    int32_t filter, int32_t sub_x1, int32_t sub_y1, int32_t sub_x2,
                                    int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2,
                                    uint8_t panel, float angle) {
    float t;
    const uint32_t alpha = timed_fraction(start, duration, &t) ? uint32_t(255.0f * t) : 255u;
    colour = with_alpha(colour, alpha);
    // A panel needs real x2 and y2, as draw_panel() has no natural size to fall back on; the
    // sub-rectangle and the extra rotation don't apply to it.
    if (panel) return draw_panel(x, y, x2, y2, name, set, colour, stage_a, stage_b, filter, angle);
    return draw_bitmap(x, y, name, set, colour, stage_a, stage_b, filter, sub_x1, sub_y1, sub_x2, sub_y2,
                       extra_rotation, x2, y2, angle);
}

// The reverse of the fade in: after 250 of 1000 ms alpha is 191. Once the time is over it stays 0,
// but the bitmap is still queued, so the result doesn't tell that the fade has ended.
int32_t View2D::draw_bitmap_fade_out(uint32_t start, uint32_t duration, int32_t x, int32_t y,
                                     const char* name, BmpRes* set, uint32_t colour, int32_t stage_a,
                                     int32_t stage_b, int32_t filter, int32_t sub_x1, int32_t sub_y1,
                                     int32_t sub_x2, int32_t sub_y2, int32_t extra_rotation, int32_t x2,
                                     int32_t y2, uint8_t panel, float angle) {
    float t;
    const uint32_t alpha = timed_fraction(start, duration, &t) ? uint32_t(255.0f - 255.0f * t) : 0u;
    colour = with_alpha(colour, alpha);
    if (panel) return draw_panel(x, y, x2, y2, name, set, colour, stage_a, stage_b, filter, angle);
    return draw_bitmap(x, y, name, set, colour, stage_a, stage_b, filter, sub_x1, sub_y1, sub_x2, sub_y2,
                       extra_rotation, x2, y2, angle);
}

// Moves the top left corner in a straight line and rests at the target afterwards. With x2 and y2
// at -1 the whole bitmap travels; a given x2 or y2 stays fixed, so the bitmap changes size
// instead.
int32_t View2D::draw_bitmap_slide(uint32_t start, uint32_t duration, int32_t from_x, int32_t from_y,
                                  int32_t to_x, int32_t to_y, const char* name, BmpRes* set, uint32_t colour,
                                  int32_t stage_a, int32_t stage_b, int32_t filter, int32_t sub_x1,
                                  int32_t sub_y1, int32_t sub_x2, int32_t sub_y2, int32_t extra_rotation,
                                  int32_t x2, int32_t y2, float angle) {
    float t;
    int32_t x = to_x, y = to_y;
    if (timed_fraction(start, duration, &t)) {
        x = from_x + int32_t(t * float(to_x - from_x));
        y = from_y + int32_t(t * float(to_y - from_y));
    }
    return draw_bitmap(x, y, name, set, colour, stage_a, stage_b, filter, sub_x1, sub_y1, sub_x2, sub_y2,
                       extra_rotation, x2, y2, angle);
}

// Moves the right edge from from_x2 to to_x2 while the left stays, stretching the picture across.
// The height is always the natural one, and the two unnamed arguments are ignored.
int32_t View2D::draw_bitmap_grow(uint32_t start, uint32_t duration, int32_t from_x2, int32_t to_x2, int32_t x,
                                 int32_t y, const char* name, BmpRes* set, uint32_t colour, int32_t stage_a,
                                 int32_t stage_b, int32_t filter, int32_t sub_x1, int32_t sub_y1,
                                 int32_t sub_x2, int32_t sub_y2, int32_t extra_rotation, int32_t, int32_t,
                                 float angle) {
    float t;
    const int32_t x2 =
        timed_fraction(start, duration, &t) ? from_x2 + int32_t(t * float(to_x2 - from_x2)) : to_x2;
    return draw_bitmap(x, y, name, set, colour, stage_a, stage_b, filter, sub_x1, sub_y1, sub_x2, sub_y2,
                       extra_rotation, x2, -1, angle);
}

// Puts a 3D actor among the 2D primitives until the next clear(), so it must be placed again for
// each frame. Returns 1 even when there was nothing to place.
int32_t View2D::place_actor(int32_t x, int32_t y, int32_t, Actor2D* holder, float angle1, float angle2,
                            float angle3, float scale) {
    Sector* s = own_scene ? own_scene->get_sector(1) : nullptr;
    if (!s || !holder || !holder->actor) return 1;
    Actor* a = holder->actor;
    // Moves the origin to the middle of the view and sets the actor halfway through the sector's
    // depth.
    a->set_position(
        {float(x) - float(width) / 2, float(y) - float(height) / 2, (s->box.min.z + s->box.max.z) / 2});
    a->set_angles(angle1, angle2, angle3);
    a->set_scale(scale);
    s->add_actor(a);
    return 1;
}

// ---- scaling -------------------------------------------------------------------------------

void View2D::scale_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float fx, float fy, int32_t* ox1,
                        int32_t* oy1, int32_t* ox2, int32_t* oy2) {
    // Position and size are rounded separately, so rectangles of equal size stay equal wherever
    // they lie. At a factor of 1.25, 8 to 15 becomes 10 to 19: the start is 15 - 5 = 10 and the
    // width is 8 * 1.25 = 10.
    const double w = x2 - x1 + 1, h = y2 - y1 + 1;
    const double dx = fx, dy = fy;
    *ox1 = misc.round(dx * (x1 + w / 2) - (dx * w) / 2);
    *oy1 = misc.round(dy * (y1 + h / 2) - (dy * h) / 2);
    *ox2 = *ox1 + misc.round(dx * w) - 1;
    *oy2 = *oy1 + misc.round(dy * h) - 1;
}

// `base` picks the resolution the coordinates were laid out for. The outputs are filled with the
// unscaled values first, so they are valid even when the base is out of range or already the
// current mode. From base 0 to a display of 1024 x 768 both factors are 1.6.
void View2D::scale_from_base(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t base, float* fx,
                             float* fy, int32_t* ox1, int32_t* oy1, int32_t* ox2, int32_t* oy2) {
    static constexpr int32_t BASE_W[3] = {640, 800, 1024}, BASE_H[3] = {480, 600, 768};
    *ox1 = x1, *oy1 = y1, *ox2 = x2, *oy2 = y2;
    *fx = *fy = 1.0f;
    if (base < 0 || base > 2 || base == cur_display_mode.mode_id) return;
    *fx = float(cur_display_mode.width) / float(BASE_W[base]);
    *fy = float(cur_display_mode.height) / float(BASE_H[base]);
    scale_rect(x1, y1, x2, y2, *fx, *fy, ox1, oy1, ox2, oy2);
}

void View2D::scale_to_screen(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* fx, float* fy,
                             int32_t* ox1, int32_t* oy1, int32_t* ox2, int32_t* oy2) {
    scale_from_base(x1, y1, x2, y2, 0, fx, fy, ox1, oy1, ox2, oy2);
}

void View2D::scale_to_screen_keep_size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* fx, float* fy,
                                       int32_t* ox1, int32_t* oy1, int32_t* ox2, int32_t* oy2) {
    // Only the position follows the scaling: half the growth in each direction is added to the top
    // left corner, which centres the rectangle in its scaled place. fx and fy still return the
    // display's factors.
    scale_to_screen(x1, y1, x2, y2, fx, fy, ox1, oy1, ox2, oy2);
    *ox1 += ((*ox2 - *ox1) - (x2 - x1)) / 2;
    *oy1 += ((*oy2 - *oy1) - (y2 - y1)) / 2;
    *ox2 = *ox1 + (x2 - x1) - 1;
    *oy2 = *oy1 + (y2 - y1) - 1;
}

// Scales the triangle's bounding box and then places the corners against the scaled box, so that
// its edges round just as a rectangle's would. `out` must not overlap `in`, which is still read
// after `out` is written.
void View2D::scale_triangle(const int32_t in[6], float* fx, float* fy, int32_t out[6]) {
    std::memcpy(out, in, 6 * sizeof(int32_t));
    const int32_t bx1 = std::min({in[0], in[2], in[4]}), bx2 = std::max({in[0], in[2], in[4]});
    const int32_t by1 = std::min({in[1], in[3], in[5]}), by2 = std::max({in[1], in[3], in[5]});
    int32_t sx1, sy1, sx2, sy2;
    scale_to_screen(bx1, by1, bx2, by2, fx, fy, &sx1, &sy1, &sx2, &sy2);
    if (*fx == 1.0f && *fy == 1.0f) return;
    auto along = [](int32_t v, int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
        // Maps v from a1..a2 onto b1..b2: 4 in 0 to 9 onto 0 to 18 gives 8. A flat box would
        // divide by zero, so it takes the start.
        return a2 == a1 ? b1 : b1 + misc.round(double(v - a1) * (b2 - b1) / double(a2 - a1));
    };
    for (int k = 0; k < 3; ++k) {
        const int32_t x = in[2 * k], y = in[2 * k + 1];
        // A corner on the left or right side takes that side exactly, and only its y is
        // interpolated; one on the top or bottom is treated the other way round.
        if (x == bx1 || x == bx2) {
            out[2 * k] = x == bx1 ? sx1 : sx2;
            out[2 * k + 1] = along(y, by1, by2, sy1, sy2);
        } else if (y == by1 || y == by2) {
            out[2 * k + 1] = y == by1 ? sy1 : sy2;
            out[2 * k] = along(x, bx1, bx2, sx1, sx2);
        }
    }
}
