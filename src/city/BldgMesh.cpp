/*
 * Holds the walls of a building, reads and writes them as a Building Mesh file, and turns them
 * into textured quads on a Plane. The list owns separately allocated walls, is indexed from 1, and
 * its loops skip null entries. Corners run upper left, lower left, upper right, lower right, and
 * the file, the splitting and the builder all rely on that order. Building cuts each wall into
 * columns and rows, joins quads that stack in the same column of the atlas, and then adds
 * vertices, faces and materials to the plane.
 */
#include "city/BldgMesh.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/BoundBox.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const char* const BDM_BAD_FILE = "Error: The input file, \"%s\", is not a valid Building Mesh file.";
const char* const BDM_BAD_VERSION = "Error: invalid version number \"%d\" (file name: \"%s\").";
constexpr float BDM_THIRD_BAND = 85.333336f; // 256 / 3 as a float
constexpr float BDM_ATLAS = float(BldgMesh::ATLAS_SIZE);
// How far from the model's origin a wall corner may lie: far beyond any building (the sample
// kiosk spans 160 units), near enough that the facade's normals and the model's bounding
// sphere stay finite. A corner beyond it, or not a number, is damage.
constexpr float BDM_COORD_LIMIT = 1.0e6f;

bool bdm_corner_sound(const D3DVECTOR& c) {
    for (float v : {c.x, c.y, c.z})
        if (!(v >= -BDM_COORD_LIMIT && v <= BDM_COORD_LIMIT)) return false; // NaN fails too
    return true;
}

D3DVECTOR bdm_sub(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// At t = 0 this is a, at t = 1 it is b. The builder uses it first along a wall's edges, then down
// a column.
D3DVECTOR bdm_lerp(const D3DVECTOR& a, const D3DVECTOR& b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

struct BdmColour {
    uint8_t c[4]; // red, green, blue, alpha
};
// Per channel, truncated toward zero.
BdmColour bdm_mix(const BdmColour& a, const BdmColour& b, float t) {
    BdmColour out;
    // The difference is taken in signed integers so that a falling channel works: 200 to 100 at
    // 0.25 gives 175. From 0 to 255 at 0.5 gives 127.
    for (int i = 0; i < 4; ++i)
        out.c[i] = uint8_t(int32_t(float(a.c[i]) + float(int32_t(b.c[i]) - int32_t(a.c[i])) * t));
    return out;
}
// The vertex stores blue, green, red, alpha: the word 0xAARRGGBB.
uint32_t bdm_diffuse(const BdmColour& k) {
    return uint32_t(k.c[3]) << 24 | uint32_t(k.c[0]) << 16 | uint32_t(k.c[1]) << 8 | k.c[2];
}

// One cell of a wall, ready for the plane. The texture name points into the wall's own buffer, so
// walls must not be deleted while quads of them are in use.
struct BdmQuad {
    VertexLit ul, ll, ur, lr;
    const char* texture;
    int8_t style;
};

// Finds the vertical strip of the atlas for one row of a wall, inset by half a texel at both ends.
// It answers false, with the outputs untouched, for a band or variant that has no strip.
bool bdm_band_v(int32_t band, int32_t variant, int32_t height, bool last_row, float* top, float* bottom) {
    switch (band) {
    case 1:
        // Three strips 88 texels apart: variant 1 spans 512.5 to 591.5, variant 2 spans 600.5 to
        // 679.5.
        if (variant < 1 || variant > 3) return false;
        *top = (512.5f + 88.0f * float(variant - 1)) / BDM_ATLAS;
        *bottom = (591.5f + 88.0f * float(variant - 1)) / BDM_ATLAS;
        return true;
    case 2: {
        if (variant != 1 && variant != 3) return false;
        // The strip grows upward from a fixed end by a third of 256 texels per unit of height.
        // Variant 1 at height 3 spans 256.5 to 511.5.
        const float end = variant == 1 ? 512.0f : 1024.0f;
        *top = (end - float(height) * BDM_THIRD_BAND + 0.5f) / BDM_ATLAS;
        *bottom = (end - 0.5f) / BDM_ATLAS;
        return true;
    }
    case 3: {
        // The last row may be partial: height 4 leaves one third for it, height 5 two, height 3 or
        // 6 all three. Other rows take the full 256 texels.
        const int32_t s = last_row ? (height + 2) % 3 + 1 : 3;
        *top = (256.0f - float(s) * BDM_THIRD_BAND + 0.5f) / BDM_ATLAS;
        *bottom = 255.5f / BDM_ATLAS;
        return true;
    }
    default:
        return false;
    }
}

bool bdm_same_colour(const VertexLit& a, const VertexLit& b) {
    return a.diffuse == b.diffuse;
}
// The comparison is exact, so quads join just where their coordinates are the same floats; a tiny
// offset keeps them apart.
bool bdm_same_place(const VertexLit& a, const VertexLit& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The first quad from the back of the list that stacks on L's edge (upper: T's lower edge on
// L's upper edge; lower: B's upper edge on L's lower edge), with L's style and texture.
int32_t bdm_find_stacked(const std::vector<BdmQuad>& list, const BdmQuad& l, bool above) {
    // Testing one corner's colour is enough, because build_plane keeps quads with differing corner
    // colours out of the lists searched here.
    for (int32_t i = int32_t(list.size()) - 1; i >= 0; --i) {
        const BdmQuad& q = list[size_t(i)];
        // The cheap tests first: most quads of a long list lie elsewhere.
        const bool stacked =
            above ? bdm_same_place(q.ll, l.ul) && bdm_same_place(q.lr, l.ur) && bdm_same_colour(q.ll, l.ul)
                  : bdm_same_place(q.ul, l.ll) && bdm_same_place(q.ur, l.lr) && bdm_same_colour(q.ul, l.ll);
        if (stacked && q.style == l.style && !strcasecmp(q.texture, l.texture)) return i;
    }
    return -1;
}

} // namespace

// ---- walls ----

void BldgWall::get_normal(D3DVECTOR& out) const {
    // The normal comes from the left and top edges alone. The lower right corner has no say, so
    // the wall is taken as flat.
    const D3DVECTOR down = bdm_sub(corners[1], corners[0]);
    const D3DVECTOR across = bdm_sub(corners[2], corners[0]);
    cross_product(out, down, across);
    vector_normalize(out);
}

void BldgWall::get_bounds(BoundBox& out) const {
    out.set_point(corners[0]);
    for (int i = 1; i < 4; ++i)
        out.add_point(corners[i]);
}

void BldgWall::cycle_state() {
    // Band 1 goes 1, 2, 3 and back to 1; band 2 swaps 1 and 3, the two variants bdm_band_v knows
    // for it. Anything else stays unchanged.
    if (band == 1 && variant >= 1 && variant <= 3)
        variant = int8_t(variant % 3 + 1);
    else if (band == 2 && (variant == 1 || variant == 3))
        variant = int8_t(4 - variant);
}

// ---- the list ----

BldgMesh::BldgMesh() : walls(sizeof(BldgWall*), 32, 0, 0) {}

BldgMesh::~BldgMesh() {
    // The list itself stores pointers, so the walls have to be freed one by one.
    clear();
}

// This is the count that write() puts in the file, so it has to skip the same null entries as the
// loop there.
int32_t BldgMesh::live_count() const {
    int32_t n = 0;
    for (int32_t i = 1; i <= walls.count; ++i)
        n += wall(i) != nullptr;
    return n;
}

// Allocates a wall, copies everything into it and hands it to the list, which owns it from then
// on; the returned pointer is for further changes. Colours start as opaque white. The memory is
// zeroed, so a null texture leaves an empty name, and a name too long for the field is cut. Band,
// variant and style are narrowed to 8 bits, columns and height to 16.
BldgWall* BldgMesh::add_wall(const D3DVECTOR corners[4], int32_t band, int32_t variant, int32_t columns,
                             int32_t wall_height, const char* texture, int32_t style, int32_t selected) {
    BldgWall* w = static_cast<BldgWall*>(mem_alloc_zero(sizeof(BldgWall)));
    std::memcpy(w->corners, corners, sizeof w->corners);
    std::memset(w->colours, 255, sizeof w->colours);
    w->band = int8_t(band);
    w->variant = int8_t(variant);
    w->columns = int16_t(columns);
    w->wall_height = int16_t(wall_height);
    if (texture) std::snprintf(w->texture, sizeof w->texture, "%s", texture);
    w->style = int8_t(style);
    w->selected = uint8_t(selected);
    walls.add(&w);
    return w;
}

// Frees the wall before its entry goes, since the entry holds the one pointer the list has.
// Pointers to this wall are dead afterwards.
void BldgMesh::delete_wall(int32_t i) {
    BldgWall* w = wall(i);
    if (!w) return;
    mem_del(w);
    walls.remove_at(i);
}

void BldgMesh::clear() {
    for (int32_t i = walls.count; i >= 1; --i)
        if (BldgWall* w = wall(i)) mem_del(w);
    walls.clear();
}

// Matches by address, not by content. A null target removes nothing, so null entries are not
// mistaken for it.
void BldgMesh::remove_wall(const BldgWall* target) {
    for (int32_t i = walls.count; i >= 1; --i)
        if (target && wall(i) == target) return delete_wall(i);
}

void BldgMesh::delete_selected() {
    for (int32_t i = 1; i <= walls.count; ++i)
        if (BldgWall* w = wall(i); w && w->selected) delete_wall(i);
}

void BldgMesh::set_selected_all(uint8_t value) {
    for (int32_t i = 1; i <= walls.count; ++i)
        if (BldgWall* w = wall(i)) w->selected = value;
}

// Flips the lowest bit, which is a true toggle for flags held as 0 or 1.
void BldgMesh::toggle_selected_all() {
    for (int32_t i = 1; i <= walls.count; ++i)
        if (BldgWall* w = wall(i)) w->selected ^= 1;
}

// The first wall's box replaces whatever the caller's box held and the others are merged into it.
// With no walls the box comes back as it was passed in.
BoundBox& BldgMesh::get_bounds(BoundBox& box) const {
    bool first = true;
    for (int32_t i = 1; i <= walls.count; ++i) {
        const BldgWall* w = wall(i);
        if (!w) continue;
        BoundBox b;
        w->get_bounds(b);
        if (first)
            box = b;
        else
            box.merge(b);
        first = false;
    }
    return box;
}

// Cuts the column under p out as a wall of its own in its next variant, and replaces wall i with
// the pieces. Five columns with p over column 2 give pieces of 2, 1 and 2 columns. Answers 0, with
// nothing changed, when there is no such wall, it has a single column, or it has no extent in x
// and y.
int32_t BldgMesh::split_wall(int32_t i, const D3DVECTOR& p) {
    BldgWall* w = wall(i);
    if (!w || w->columns <= 1) return 0;
    const int32_t n = w->columns;
    const D3DVECTOR* c = w->corners;
    const float dx = c[3].x - c[0].x, dy = c[3].y - c[0].y;
    // A wall without width has no column under any point.
    if (dx == 0.0f && dy == 0.0f) return 0;
    // Measures along the axis where the wall runs further, which keeps the divisor away from zero.
    const float along = std::fabs(dx) > std::fabs(dy) ? (p.x - c[0].x) / dx : (p.y - c[0].y) / dy;
    const float kf = float(n) * along;
    // Four columns and a point at 0.6 give 2.4, so column 2. Points before the start, and NaN,
    // fall to the first column; points past the end fall to the last.
    const int32_t k = !(kf > 0.0f) ? 0 : kf >= float(n) ? n - 1 : int32_t(kf);

    // Boundary b's top and bottom points; the outer edges are the wall's own corners.
    auto boundary = [&](int32_t b, bool as_right, D3DVECTOR& top, D3DVECTOR& bottom) {
        if (b == 0) {
            top = c[0], bottom = c[1];
            return;
        }
        if (b == n) {
            top = c[2], bottom = c[3];
            return;
        }
        // An inner boundary has the same x and y at top and bottom. Its heights come from the
        // wall's right corners when it closes a piece on the right, otherwise from the left ones.
        const float x = c[0].x + float(b) * dx / float(n), y = c[0].y + float(b) * dy / float(n);
        top = {x, y, as_right ? c[2].z : c[0].z};
        bottom = {x, y, as_right ? c[3].z : c[1].z};
    };
    const BldgWall copy = *w;
    auto piece = [&](int32_t from, int32_t to, bool cycle) {
        D3DVECTOR q[4];
        boundary(from, false, q[0], q[1]);
        boundary(to, true, q[2], q[3]);
        BldgWall* made = add_wall(q, copy.band, copy.variant, to - from, copy.wall_height, copy.texture,
                                  copy.style, copy.selected);
        if (cycle) made->cycle_state();
    };
    // With at least two columns, k cannot be both first and last, so an end column leaves two
    // pieces and an inner one three.
    if (k == 0) {
        piece(0, 1, true);
        piece(1, n, false);
    } else if (k == n - 1) {
        piece(0, k, false);
        piece(k, n, true);
    } else {
        piece(0, k, false);
        piece(k, k + 1, true);
        piece(k + 1, n, false);
    }
    // The old wall goes last, because boundary() still reads its corners through c. Index i must
    // still name it after the pieces were added.
    delete_wall(i);
    return 1;
}

// ---- file ----

int32_t BldgMesh::read(File* file) {
    // Adds the file's walls to those already in the list. The remaining size is checked before
    // each header field, so a file that is too short is reported as invalid. Walls are added as
    // they are read, so after an answer of 0 some of them may already be present.
    const int64_t size = file->file_size();
    auto left = [&] { return size - int64_t(file->file_pos()); };
    uint32_t magic = 0;
    if (left() < 4 || !file->file_read(&magic, 4) || magic != MAGIC) {
        error_report.show(BDM_BAD_FILE, file->file_name);
        return 0;
    }
    if (left() < 2) {
        error_report.show(BDM_BAD_FILE, file->file_name);
        return 0;
    }
    const uint16_t version = file->file_get_ushort();
    if (version < 1 || version > 3) {
        error_report.show(BDM_BAD_VERSION, int(version), file->file_name);
        return 0;
    }
    if (!read_walls(file, version)) {
        error_report.show(BDM_BAD_FILE, file->file_name);
        return 0;
    }
    return 1;
}

int32_t BldgMesh::read_walls(File* file, int32_t version) {
    const int64_t size = file->file_size();
    // Every version has four corners, band, variant, columns, height and texture name. Version 2
    // adds a style byte at the end, version 3 also a colour of 4 bytes after each corner.
    const int32_t record = version == 1 ? RECORD_V1 : version == 2 ? RECORD_V2 : RECORD_V3;
    if (size - file->file_pos() < 2) return 0;
    const int16_t count = file->file_get_short();
    // The product is taken in 64 bits and compared with what is left, so an impossible count is
    // refused before any wall is added.
    if (count < 0 || int64_t(count) * record > size - file->file_pos()) return 0;
    uint8_t bytes[RECORD_V3];
    for (int32_t n = 0; n < count; ++n) {
        if (!file->file_read(bytes, uint32_t(record))) return 0;
        const uint8_t* at = bytes;
        D3DVECTOR corners[4];
        uint8_t colours[4][4];
        for (int i = 0; i < 4; ++i) {
            // Copied rather than cast, as the fields of a record need not be aligned in the byte
            // buffer.
            std::memcpy(&corners[i], at, 12);
            if (!bdm_corner_sound(corners[i])) return 0;
            at += 12;
            if (version == 3) {
                std::memcpy(colours[i], at, 4);
                at += 4;
            }
        }
        const int8_t band = int8_t(at[0]), variant = int8_t(at[1]);
        int16_t columns, height;
        std::memcpy(&columns, at + 2, 2);
        std::memcpy(&height, at + 4, 2);
        at += 6;
        char texture[BldgWall::TEXTURE_LEN];
        std::memcpy(texture, at, sizeof texture);
        // The name must end within its field; the string calls below depend on the terminator.
        if (!std::memchr(texture, 0, sizeof texture)) return 0;
        at += sizeof texture;
        // In version 1, "WALL_3" becomes style 3 of texture "BDM01", while a name without that
        // prefix is kept and gets style 1.
        int32_t style = 1;
        if (version >= 2) {
            style = int8_t(*at);
        } else if (!strncasecmp(texture, "WALL_", 5)) {
            // The old files named the style in the texture: "wall_<n>" is column n of the one atlas.
            style = int32_t(std::strtol(texture + 5, nullptr, 10));
            std::snprintf(texture, sizeof texture, "%s", "BDM01");
        }
        BldgWall* w = add_wall(corners, band, variant, columns, height, texture, style, 0);
        // Walls from older versions keep the white that add_wall gave them.
        if (version == 3) std::memcpy(w->colours, colours, sizeof colours);
    }
    return 1;
}

// Writes the current version, with corners relative to origin; the list itself is not changed.
// More than 32767 walls are refused before anything is written, because the count is a signed
// 16-bit field.
int32_t BldgMesh::write(File* file, const D3DVECTOR& origin) {
    const int32_t n = live_count();
    if (n > INT16_MAX) return 0;
    bool ok = file->file_put_long(int32_t(MAGIC)) && file->file_put_ushort(VERSION) &&
              file->file_put_short(int16_t(n));
    // Runs from the back, so a file read again yields the walls in reverse order. The first failed
    // write ends the loop.
    for (int32_t i = walls.count; ok && i >= 1; --i) {
        const BldgWall* w = wall(i);
        if (!w) continue;
        uint8_t bytes[RECORD_V3];
        uint8_t* at = bytes;
        for (int c = 0; c < 4; ++c) {
            const D3DVECTOR p = bdm_sub(w->corners[c], origin);
            std::memcpy(at, &p, 12);
            std::memcpy(at + 12, w->colours[c], 4);
            at += 16;
        }
        // The layout from here must match what read_walls expects of version 3, byte for byte. The
        // selection is not stored.
        at[0] = uint8_t(w->band);
        at[1] = uint8_t(w->variant);
        std::memcpy(at + 2, &w->columns, 2);
        std::memcpy(at + 4, &w->wall_height, 2);
        std::memcpy(at + 6, w->texture, BldgWall::TEXTURE_LEN);
        at[6 + BldgWall::TEXTURE_LEN] = uint8_t(w->style);
        ok = file->file_write(bytes, sizeof bytes);
    }
    return ok ? 1 : 0;
}

// ---- builder ----

void BldgMesh::build_plane(Plane* plane, int32_t) {
    // Faces index vertices with 16 bits: a mesh of more quads than that can address is refused
    // whole, like a wall the atlas has no band for, rather than drawn with wrapped indices.
    int64_t quads = 0;
    // A row covers 3 units of height, the last one possibly less: height 7 makes 3 rows, so 4
    // columns give 12 quads and 48 vertices.
    for (int32_t wi = 1; wi <= walls.count; ++wi)
        if (const BldgWall* w = wall(wi); w && w->columns > 0 && w->wall_height > 0)
            quads += int64_t(w->columns) * ((w->wall_height - 1) / 3 + 1);
    if (int64_t(plane->vertex_count) + 4 * quads > MAX_VERTICES) return;

    // Quads that might be joined are gathered by band in base, middle and top; the rest go
    // straight to general. The plane is not touched until all walls have been cut up.
    std::vector<BdmQuad> general, base, middle, top;
    general.reserve(size_t(quads));

    for (int32_t wi = walls.count; wi >= 1; --wi) {
        const BldgWall* w = wall(wi);
        if (!w) continue;
        D3DVECTOR normal;
        w->get_normal(normal);
        const int32_t cols = w->columns, height = w->wall_height;
        // A wall of no height has no row to draw.
        const int32_t rows = height >= 1 ? (height - 1) / 3 + 1 : 0;
        BdmColour k[4];
        for (int i = 0; i < 4; ++i)
            std::memcpy(k[i].c, w->colours[i], 4);
        const D3DVECTOR* c = w->corners;
        // The style picks a column 128 texels wide: style 1 spans 128.5 to 255.5. The half-texel
        // inset keeps neighbouring columns from bleeding in.
        const float u_left = (float(w->style) * 128.0f + 0.5f) / BDM_ATLAS;
        const float u_right = (float(w->style + 1) * 128.0f - 1.0f + 0.5f) / BDM_ATLAS;
        for (int32_t r = 0; r < rows; ++r) {
            float v_top, v_bottom;
            // A band the atlas does not have spoils the whole build: the plane stays as it was.
            if (!bdm_band_v(w->band, w->variant, height, r == rows - 1, &v_top, &v_bottom)) return;
            // Both are fractions measured from the wall's top, and row 0 is the lowest. At height
            // 7, row 0 runs from 1 up to 0.571, and row 2 from 0.143 up to -0.286, which is
            // clamped to 0 so the short row ends at the top edge.
            float w_up = 1.0f - 3.0f * float(r + 1) / float(height);
            float w_low = 1.0f - 3.0f * float(r) / float(height);
            if (w_up < 0.0f) w_up = 0.0f;
            if (w_low < 0.0f) w_low = 0.0f;
            for (int32_t j = 0; j < cols; ++j) {
                // The right fraction of one column is computed exactly like the left fraction of
                // the next, so neighbours share identical edge points and leave no cracks.
                const float a0 = float(j) / float(cols), a1 = float(j + 1) / float(cols);
                // Here e and in are the top and bottom of the column's left edge, m and q those of
                // its right edge. The colours below follow the same scheme.
                const D3DVECTOR e = bdm_lerp(c[0], c[2], a0), in = bdm_lerp(c[1], c[3], a0);
                const D3DVECTOR m = bdm_lerp(c[0], c[2], a1), q = bdm_lerp(c[1], c[3], a1);
                const BdmColour ke = bdm_mix(k[0], k[2], a0), ki = bdm_mix(k[1], k[3], a0);
                const BdmColour km = bdm_mix(k[0], k[2], a1), kq = bdm_mix(k[1], k[3], a1);
                BdmQuad quad;
                auto vertex = [&](VertexLit& v, const D3DVECTOR& p, const BdmColour& col, float u, float tv) {
                    v.x = p.x, v.y = p.y, v.z = p.z;
                    v.nx = normal.x, v.ny = normal.y, v.nz = normal.z;
                    v.diffuse = bdm_diffuse(col);
                    // The selection colour replaces the wall's own colours at all corners.
                    if (w->selected)
                        v.diffuse = bdm_diffuse({{SELECTION_COLOUR[0], SELECTION_COLOUR[1],
                                                  SELECTION_COLOUR[2], SELECTION_COLOUR[3]}});
                    v.u = u, v.v = tv;
                };
                vertex(quad.ul, bdm_lerp(e, in, w_up), bdm_mix(ke, ki, w_up), u_left, v_top);
                vertex(quad.ll, bdm_lerp(e, in, w_low), bdm_mix(ke, ki, w_low), u_left, v_bottom);
                vertex(quad.ur, bdm_lerp(m, q, w_up), bdm_mix(km, kq, w_up), u_right, v_top);
                vertex(quad.lr, bdm_lerp(m, q, w_low), bdm_mix(km, kq, w_low), u_right, v_bottom);
                quad.texture = w->texture;
                quad.style = w->style;

                std::vector<BdmQuad>* list = &general;
                // Variant 1 alone qualifies, since its strips follow each other down the atlas:
                // band 3 ends at 255.5, band 2 at height 3 spans 256.5 to 511.5, and band 1 begins
                // at 512.5. Of band 3 just the lowest row can rest on a middle quad.
                if (!w->selected && w->variant == 1) {
                    if (w->band == 1)
                        list = &base;
                    else if (w->band == 2)
                        list = &middle;
                    else if (w->band == 3 && r == 0)
                        list = &top;
                }
                // A colour gradient would be stretched by joining, so a quad with differing corner
                // colours goes to general.
                const uint32_t d = quad.ul.diffuse;
                if (list != &general &&
                    (quad.ll.diffuse != d || quad.ur.diffuse != d || quad.lr.diffuse != d))
                    list = &general;
                list->push_back(quad);
            }
        }
    }

    // A middle quad takes over the top quad stacked on it and the base quad under it.
    for (size_t li = middle.size(); li-- > 0;) {
        // Joining moves the outer vertices together with their texture coordinates. With all three
        // bands at height 3, one quad then spans texels 0.5 to 591.5. The used quads are erased so
        // that they are neither drawn twice nor joined again.
        BdmQuad& l = middle[li];
        const int32_t t = bdm_find_stacked(top, l, true);
        const int32_t b = bdm_find_stacked(base, l, false);
        if (t >= 0) {
            l.ul = top[size_t(t)].ul;
            l.ur = top[size_t(t)].ur;
            top.erase(top.begin() + t);
        }
        if (b >= 0) {
            l.ll = base[size_t(b)].ll;
            l.lr = base[size_t(b)].lr;
            base.erase(base.begin() + b);
        }
    }
    for (const std::vector<BdmQuad>* list : {&top, &middle, &base})
        for (size_t i = list->size(); i-- > 0;)
            general.push_back((*list)[i]);
    const int32_t n = int32_t(general.size());
    // k and f are the first new vertex and face, so whatever the plane already holds stays in
    // front. An empty list adds nothing.
    int32_t k = n > 0 ? plane->add_vertices(4 * n, Plane::VERTEX_SPARE) : 0;
    int32_t f = n > 0 ? plane->add_faces(2 * n, Plane::FACE_SPARE) : 0;
    VertexLit* out = static_cast<VertexLit*>(plane->own_vertices());
    // Quads of one wall come in runs of one texture name: its material is found once a run.
    const char* last_name = nullptr;
    int32_t last_material = -1;
    // Walking from the back writes the joined base, middle and top quads first and the general
    // ones after them.
    for (int32_t qi = n - 1; qi >= 0; --qi) {
        const BdmQuad& quad = general[size_t(qi)];
        int32_t mi = last_material;
        if (!last_name || std::strcmp(last_name, quad.texture)) {
            Material temp;
            temp.init();
            temp.stage_mode = STAGE_MODE;
            Texture* texture = texture_manager.get(quad.texture, 1, false, false);
            temp.set_texture(0, texture);
            // Gives back the reference that get() took, now that temp has been given the texture.
            texture_manager.release(texture);
            mi = -1;
            // An equal material already on the plane is reused, so walls with the same texture
            // share one and their faces can be grouped together.
            for (int32_t m = plane->material_count - 1; m >= 0 && mi < 0; --m)
                if (plane->materials[m].equals(temp)) mi = m;
            if (mi < 0) {
                mi = plane->add_materials(1);
                plane->materials[mi].copy_from(temp);
            }
            temp.clear();
            last_name = quad.texture;
            last_material = mi;
        }
        out[k] = quad.ul;
        out[k + 1] = quad.ll;
        out[k + 2] = quad.ur;
        out[k + 3] = quad.lr;
        // The two triangles share the diagonal from lower left to upper right and wind the same
        // way, so both face the same side.
        plane->set_face(f, mi, k, k + 1, k + 2);
        plane->set_face(f + 1, mi, k + 2, k + 1, k + 3);
        k += 4;
        f += 2;
    }
    if (plane->is_instance && plane->source) plane->unshare();
    plane->set_changed(Plane::CHANGED_ALL);
    // Grouping comes last, when every new face has its material.
    plane->group_faces_by_material(1);
}
