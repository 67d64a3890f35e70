/*
 * Turns the rows of table SHADOW into quads lying on the ground of a scene. `init` reads the rows,
 * and `find` or `find_best_fit` gives a shadow's number by code or by proportion.
 * `add_fake_shadow` then adds that shadow's quad to a plane that belongs to the scene, so the
 * shadows of one scene gather in one mesh with one material and picture. The rows must be loaded
 * before a quad is laid, since its texture coordinates come from the row.
 */
#include "tables/ShadowRes.h"

#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathTypes.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t ROW_WIDTH = 65;
constexpr int8_t SHADOW_VERTEX_FORMAT = 4; // position, colour, one texture coordinate pair
constexpr int32_t SHADOW_BLEND_MODE = 0x1D;
constexpr int32_t SHADOW_PASS = 2;

// The static keeps the first answer for the whole run, so the tuning values must be loaded before
// the first shadow is laid.
int32_t min_alpha() {
    static const int32_t value = tuning_whole("SHADOW", "minAlpha");
    return value;
}

void set_up_material(Material& m, int32_t stage_mode) {
    m.init();
    Texture* picture = texture_manager.get(ShadowRes::PICTURE);
    m.set_texture(0, picture);
    if (picture) texture_manager.release(picture);
    m.stage_mode = stage_mode;
    m.blend_mode = SHADOW_BLEND_MODE;
    m.filter_mode = 0;
    m.pass_kind = SHADOW_PASS;
    // Clears the upper four flag bits and sets 0x20 while the lower four stay: 0x53 becomes 0x23.
    m.flags = uint8_t((m.flags & ~0xF0) | 0x20);
}
} // namespace

void ShadowInfo::get_uv(int32_t width, int32_t height, float uv[4]) const {
    // A left edge at pixel 64 of a picture 256 wide gives 0.25.
    uv[0] = width ? float(left) / float(width) : 0.0f;
    uv[1] = height ? float(top) / float(height) : 0.0f;
    uv[2] = width ? float(right) / float(width) : 1.0f;
    uv[3] = height ? float(bottom) / float(height) : 1.0f;
}

uint8_t ShadowRes::shape_of(const char* code) {
    // An empty code has no last character and ends as OTHER.
    const size_t len = std::strlen(code);
    const char last = len ? code[len - 1] : 0;
    if (last == 'c' || last == 'C') return ShadowInfo::CIRCULAR;
    if (last == 'r' || last == 'R') return ShadowInfo::RECTANGULAR;
    return ShadowInfo::OTHER;
}

void ShadowRes::init() {
    deinit();
    // Columns lie at fixed byte offsets; byte 56, between `bottom` and `across`, is not read.
    load_rows("SHADOW", ROW_WIDTH, [](ShadowInfo& rec, const uint8_t* row, int32_t n) {
        rec.number = int16_t(n);
        read_code(rec.code, row, 0, ShadowInfo::CODE_LEN);
        read_code(rec.name, row, 8, ShadowInfo::NAME_LEN);
        rec.left = int16_t(read_whole(row, 40, 4));
        rec.top = int16_t(read_whole(row, 44, 4));
        rec.right = int16_t(read_whole(row, 48, 4));
        rec.bottom = int16_t(read_whole(row, 52, 4));
        rec.across = int16_t(read_whole(row, 57, 4));
        rec.along = int16_t(read_whole(row, 61, 4));
        rec.shape = shape_of(rec.code);
    });
    loaded = 1;
}

int32_t ShadowRes::find(const char* code) const {
    return find_first_nocase(code, &ShadowInfo::code);
}

// Backwards, and only a strictly nearer proportion replaces the candidate.
int32_t ShadowRes::find_best_fit(float first, float second, int32_t shape) const {
    // Wanted 3 by 2 is 1.5: row 3 at 2:1 is off by 0.5, and row 2 at 1:1, equally far off, does
    // not replace it.
    const float wanted = first / second;
    float best = 9999.0f;
    int32_t answer = 0;
    for (int32_t n = rec_count; n >= 1; --n) {
        const ShadowInfo& s = rec_array[n - 1];
        if (s.shape != shape) continue;
        const float f = float(s.across) / float(s.along);
        if (f == wanted) return n;
        if (std::fabs(f - wanted) < best) {
            best = std::fabs(f - wanted);
            answer = n;
        }
    }
    return answer;
}

void ShadowRes::add_fake_shadow(Scene* scene, float /*distance*/, int32_t shadow_id, D3DVECTOR a, D3DVECTOR b,
                                uint32_t color, int32_t stage_mode) {
    // The alpha is the top byte of the colour: 0x40000000 gives 64.
    if (int32_t(color >> 24) < min_alpha()) return;
    if (!scene->shadow_plane) scene->set_shadow_plane(Plane::make_new(SHADOW_VERTEX_FORMAT));
    Plane* plane = scene->shadow_plane;
    // Only the call that finds the plane without a material sets one up, so `stage_mode` of later
    // calls has no effect on it.
    if (plane->material_count == 0) {
        const int32_t m = plane->add_materials(1);
        set_up_material(plane->materials[m], stage_mode);
    }

    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const Texture* picture = plane->materials[0].textures[0];
    if (picture && picture->is_ready()) (*this)[shadow_id]->get_uv(picture->width, picture->height, uv);

    // Corner a takes the larger x and the larger y.
    if (a.x < b.x) std::swap(a.x, b.x);
    // Only x and y are swapped, so `a.z` remains the height the caller gave.
    if (a.y < b.y) std::swap(a.y, b.y);
    const int32_t first = plane->add_vertices(4, Plane::VERTEX_SPARE);
    auto* v = static_cast<VertexUnlit*>(plane->vertices[SHADOW_VERTEX_FORMAT - 1]) + first;
    v[0] = {a.x, a.y, a.z, color, uv[0], uv[1]};
    v[1] = {b.x, a.y, a.z, color, uv[0], uv[3]};
    v[2] = {a.x, b.y, a.z, color, uv[2], uv[1]};
    v[3] = {b.x, b.y, a.z, color, uv[2], uv[3]};
    const int32_t face = plane->add_faces(2, Plane::FACE_SPARE);
    // Both triangles share the edge between the second and third vertex and run the same way
    // round, so they face the same side.
    plane->set_face(face, 0, first, first + 1, first + 2);
    plane->set_face(face + 1, 0, first + 2, first + 1, first + 3);
    plane->set_changed(Plane::CHANGED_ALL);
    plane->group_faces_by_material(0);
}
