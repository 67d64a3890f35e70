// The terrain mesh builders: one static plane per scene sector from the grid nodes of a node
// load, in world coordinates, with the node's heights, slope normals, vertex colours, ground
// textures and (on devices with enough texture stages) a lightmap per sector. Every finished
// plane goes to its sector and to the node's plane cache.
#include "city/CityMap.h"
#include "city/Terrain.h"
#include "city/TerrainCache.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/BoundSphere.h"
#include "render/Math3D.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Marks a pass drawn over a cell's base faces. `merge` tells base and overlay materials apart by
// this value alone.
constexpr int32_t BLEND_OVERLAY = 10;
constexpr uint32_t LIGHTING_OVERLAY = 0x100;

// One vertex in either terrain format.
struct TerrainVertex {
    // Until `merge` runs, x and y are relative to the node, z is 0 and the normal is a
    // placeholder.
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    // The first pair places the ground textures, the second the lightmap. Only vertex format 2
    // stores the second pair.
    float u0, v0, u1, v1;
};

uint32_t colour_of(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Alpha goes in the top byte, then red, green and blue: 0x10, 0x20, 0x30 with alpha 0xFF give
    // 0xFF102030. `alpha_of` and `add_layer_passes` rely on this layout.
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Vertex i must already have been added. The base address is asked for on each call, so no pointer
// is kept across an `add_vertices`. In the one-set format u1 and v1 are dropped.
void put_vertex(Plane& p, int32_t i, const TerrainVertex& v) {
    int32_t stride = 0;
    auto* base = static_cast<uint8_t*>(p.get_vertices(&stride)) + size_t(i) * size_t(stride);
    if (p.vertex_format == 2) {
        VertexFiveSet out = {};
        out.x = v.x, out.y = v.y, out.z = v.z, out.nx = v.nx, out.ny = v.ny, out.nz = v.nz;
        out.diffuse = v.colour;
        out.uv[0][0] = v.u0, out.uv[0][1] = v.v0, out.uv[1][0] = v.u1, out.uv[1][1] = v.v1;
        std::memcpy(base, &out, sizeof out);
    } else {
        const VertexLit out = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.colour, v.u0, v.v0};
        std::memcpy(base, &out, sizeof out);
    }
}

// The reverse of `put_vertex`, returned by value, so the result stays good when the plane grows
// afterwards. The one-set format reads back u1 and v1 as 0.
TerrainVertex get_vertex(const Plane& p, int32_t i) {
    int32_t stride = 0;
    const auto* base = static_cast<const uint8_t*>(p.get_vertices(&stride)) + size_t(i) * size_t(stride);
    TerrainVertex v = {};
    if (p.vertex_format == 2) {
        VertexFiveSet in;
        std::memcpy(&in, base, sizeof in);
        v = {in.x,       in.y,        in.z,        in.nx,       in.ny,      in.nz,
             in.diffuse, in.uv[0][0], in.uv[0][1], in.uv[1][0], in.uv[1][1]};
    } else {
        VertexLit in;
        std::memcpy(&in, base, sizeof in);
        v = {in.x, in.y, in.z, in.nx, in.ny, in.nz, in.diffuse, in.u, in.v, 0, 0};
    }
    return v;
}

uint8_t alpha_of(const Plane& p, int32_t i) {
    return uint8_t(get_vertex(p, i).colour >> 24);
}

// Two faces over the cell corners c0 = (x, y), c1 = (x, y+1), c2 = (x+1, y), c3 = (x+1, y+1),
// split along the diagonal that the parity of x + y chooses.
void add_cell_faces(Plane& p, int32_t material, bool odd, const int32_t c[4]) {
    const int32_t f = p.add_faces(2, Plane::FACE_SPARE);
    // An odd cell is cut from c1 to c2, an even one from c0 to c3, so the diagonals alternate
    // between neighbours. All four triangles turn the same way seen from above; keep that vertex
    // order, or some would face down.
    if (odd) {
        p.set_face(f, material, c[0], c[2], c[1]);
        p.set_face(f + 1, material, c[1], c[2], c[3]);
    } else {
        p.set_face(f, material, c[0], c[2], c[3]);
        p.set_face(f + 1, material, c[0], c[3], c[1]);
    }
}

// A slope normal: (0, 0, 1) turned by the two slopes (already divided by the cell width).
D3DVECTOR slope_normal(float slope_x, float slope_y) {
    // Slopes of 0 leave the normal upright, and a slope of 1 along x turns it by 45 degrees. The y
    // turn comes first; swapping the two gives another normal where both slopes are non-zero.
    D3DVECTOR n = {0, 0, 1};
    D3DMATRIX m;
    vector_transform(n, matrix_rotation_y(m, -std::atan(slope_x)));
    vector_transform(n, matrix_rotation_x(m, std::atan(slope_y)));
    return n;
}

// The textures of one cell's material, by name or by the node's texture table.
struct CellTextures {
    // Each non-null entry is a reference that `add_material` releases, so a set that was fetched
    // has to be passed on to it.
    Texture* t[2] = {};
    // Comes from the cell's layer numbers, not from the textures found, so a missing texture does
    // not change the stage mode.
    int32_t count = 0; // layers present: 1 or 2 (0: no texture at all)
};

// One build of one node. `run` sorts the grid nodes by sector and `build_group` turns each run of
// equal sectors into a plane: flat cells share one work plane, each split cell gets its own, and
// `merge` adds them to `sector_plane`. The lightmap, the extents, the plane and the box belong to
// the current group and are set again for the next.
class TerrainBuilder {
public:
    TerrainBuilder(CityMapNode& node, TerrainGrid& grid, bool four) : node(node), g(grid), four(four) {}

    void run(const char* cache_path) {
        // Leaves before the cache is opened, so a node without terrain writes nothing there.
        if (grid_node_count() <= 0) return;
        lightmap_mode = terrain_lightmap_mode();
        // The cell width in world units, taken from the map that owns the node when there is one.
        C = float(node.owner ? node.owner->get_width() : CityMap::DEFAULT_WIDTH);
        // The number of cells one ground texture spans. It divides the texture coordinates, hence
        // the minimum of 1.
        T = float(std::max(1, node.texture_repeat));
        TerrainCacheWriter cache;
        cache.open(cache_path, lightmap_mode ? 1 : 0, node.sector_count);

        std::vector<GridNode*> sorted;
        for (int32_t i = 1; i <= grid_node_count(); ++i)
            sorted.push_back(grid_node_get(i));
        // Brings the cells of a sector together, so the loop below can take them as one run. A
        // stable sort keeps the pool's order within a sector; the order among sectors is only that
        // of their addresses.
        std::stable_sort(sorted.begin(), sorted.end(), [](const GridNode* a, const GridNode* b) {
            return compare_grid_node_sector(a, b) < 0;
        });
        // One reference is held for the whole build; a group that falls back to this texture adds
        // its own.
        if (lightmap_mode) lightmap_default = texture_manager.get("lightmap_default");

        for (size_t first = 0; first < sorted.size();) {
            size_t last = first;
            while (last < sorted.size() && sorted[last]->sector == sorted[first]->sector)
                ++last;
            // Cells whose sector the node does not have are not drawn anywhere.
            if (sorted[first]->sector) build_group(&sorted[first], int32_t(last - first), cache);
            first = last;
        }
        if (lightmap_default) texture_manager.release(lightmap_default);
        // A terrain built while textures were missing draws untextured; kept as a cache it
        // would stay so after the textures are back.
        if (texture_missing) cache.abandon();
        cache.finish();
    }

private:
    CityMapNode& node;
    TerrainGrid& g;
    bool four;
    bool lightmap_mode = false;
    float C = 128, T = 1;
    Texture* lightmap_default = nullptr;
    Texture* lightmap = nullptr; // of the current group, one reference
    float S = 1;
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    Plane* sector_plane = nullptr;
    BoundBox box = {};

    // ---- the records of either grid kind ----
    const uint8_t* bytes(int32_t x, int32_t y) const {
        // Also valid on the far edge, x = width or y = height, since the grids hold one more point
        // than cells each way. `point_vertex` needs this for the last corners.
        const size_t i = size_t(g.index(x, y));
        return four ? g.cells4[i].b : g.cells[i].b;
    }
    uint8_t detail_level(int32_t x, int32_t y) const {
        const uint8_t l = bytes(x, y)[four ? 31 : 15];
        // A value other than 1 or 2 counts as 0, and the cell is then built flat.
        return l == 1 || l == 2 ? l : 0;
    }
    const std::vector<DetailPoint>& detail(int32_t x, int32_t y) const {
        const size_t i = size_t(g.index(x, y));
        return four ? g.cells4[i].detail : g.cells[i].detail;
    }
    // The file stores the first texture's share and the vertex the second's: 255 gives alpha 0, 55
    // gives 200. In a four-layer grid byte 19 is the value of corner 0, the point itself.
    uint8_t flat_alpha(int32_t x, int32_t y) const { return uint8_t(255 - bytes(x, y)[four ? 19 : 4]); }
    bool texture_missing = false;
    // A named texture the manager does not have marks the build as not worth caching.
    Texture* named_texture(const char* name) {
        Texture* t = texture_manager.get(name);
        if (!t) texture_missing = true;
        return t;
    }
    Texture* table_texture(int16_t k) {
        // Table numbers start at 1. Number 0 or one past the table gives null without marking the
        // build as lacking a texture.
        return k >= 1 && k <= node.texture_count ? named_texture(node.texture_names[k - 1]) : nullptr;
    }
    CellTextures base_textures(int32_t x, int32_t y) {
        CellTextures out;
        const size_t i = size_t(g.index(x, y));
        if (four) {
            const TerrainCell4& c = g.cells4[i];
            out.t[0] = table_texture(c.layer(0));
            // The second layer counts only above a first one. With layer 1 empty no texture is
            // fetched and the count is 0.
            out.t[1] = c.layer(0) ? table_texture(c.layer(1)) : nullptr;
            out.count = c.layer(0) ? (c.layer(1) ? 2 : 1) : 0;
        } else {
            const TerrainCell& c = g.cells[i];
            out.t[0] = c.texture1() ? named_texture(c.texture1_name) : nullptr;
            out.t[1] = c.texture2() ? named_texture(c.texture2_name) : nullptr;
            out.count = c.texture2() ? 2 : 1;
        }
        return out;
    }

    // A material from the table of stage modes; takes over the references in `tex`.
    int32_t add_material(Plane& p, CellTextures tex, int32_t blend) {
        Material m;
        m.init();
        m.blend_mode = blend;
        m.pass_kind = 1;
        const bool two = tex.count == 2;
        if (lightmap) {
            // The lightmap takes the slot after the ground textures: slot 1 with one texture, slot
            // 2 with two.
            m.stage_mode = two ? 26 : 25;
            m.set_texture(two ? 2 : 1, lightmap);
        } else
            m.stage_mode = two ? 24 : TERRAIN_STAGE_PLAIN;
        for (int s = 0; s < 2; ++s)
            if (tex.t[s]) {
                // A second texture is used only when the count is 2, but its reference is released
                // either way.
                if (s == 0 || two) m.set_texture(s, tex.t[s]);
                texture_manager.release(tex.t[s]);
            }
        if (blend == BLEND_OVERLAY) m.lighting_word |= LIGHTING_OVERLAY;
        const int32_t i = p.add_materials(1);
        p.materials[i].copy_from(m);
        m.clear();
        return i;
    }

    // A flat vertex for one grid point. Height and normal are left to `merge`, which reads them
    // from the node's height grid.
    TerrainVertex point_vertex(int32_t x, int32_t y, uint8_t alpha) const {
        const uint8_t* b = bytes(x, y);
        TerrainVertex v = {
            C * float(x), C * float(y), 0, 0, 0, 1, colour_of(b[1], b[2], b[3], alpha), 0, 0, 0, 0};
        // Texture u runs along y and v along x, both counted back from the group's far edge. With
        // T = 4 and ymax = 7, the point y = 4 gets u = (8 - 4) / 4 = 1. `build_detail` must use
        // the same formula, or textures would break at the border of a split cell.
        v.u0 = float(ymax + 1 - y) / T;
        v.v0 = float(xmax + 1 - x) / T;
        if (lightmap) {
            // The lightmap spans S cells from the group's lowest cell: with S = 8 and xmin = 16, x
            // = 20 gives 0.5. The v axis runs the other way, from 1 downwards.
            v.u1 = float(x - xmin) / S;
            v.v1 = 1 - float(y - ymin) / S;
        }
        return v;
    }

    // Needs at least one node, all of the same non-null sector; `run` ensures both.
    void build_group(GridNode** nodes, int32_t n, TerrainCacheWriter& cache) {
        Sector* sector = nodes[0]->sector;
        // Finds the sector's number in the node, which the lightmap's name and the cache entry
        // need. It stays 0 when the node does not list the sector.
        int32_t k = 0;
        for (int32_t i = node.sector_count; i >= 1 && !k; --i)
            if (node.get_sector(i) == sector) k = i;
        lightmap = nullptr;
        if (lightmap_mode) {
            char lm_name[80];
            std::snprintf(lm_name, sizeof lm_name, "%s_%s", node.name, k ? node.get_sector_name(k) : "");
            lightmap = texture_manager.get(lm_name);
            if (!lightmap && lightmap_default) {
                lightmap = lightmap_default;
                // The fallback gets a reference of its own, so the release at the end of the group
                // is right for both kinds of lightmap.
                texture_manager.add_ref(lightmap);
            }
        }
        // Format 2 has the second coordinate set that a lightmap needs.
        const int8_t format = lightmap ? 2 : 1;
        // The sector's width in whole cells: 2048 units with cells of 128 give 16. Both lightmap
        // axes are divided by this count.
        S = std::floor((sector->bounds.max.x - sector->bounds.min.x) / C);
        if (S < 1) S = 1; // a sector narrower than one cell still gets finite coordinates
        // These are cell numbers, so the corner points reach one further, to xmax + 1 and ymax +
        // 1.
        xmin = ymin = INT32_MAX;
        xmax = ymax = INT32_MIN;
        for (int32_t i = 0; i < n; ++i) {
            xmin = std::min<int32_t>(xmin, nodes[i]->x), xmax = std::max<int32_t>(xmax, nodes[i]->x);
            ymin = std::min<int32_t>(ymin, nodes[i]->y), ymax = std::max<int32_t>(ymax, nodes[i]->y);
        }

        // The flat grid over the whole rectangle of the group's cells.
        auto flat = std::make_unique<Plane>(format);
        // Points per row, one more than cells: cells 16 to 23 are 8 cells with 9 points, 23 - 16 +
        // 2.
        const int32_t row = xmax - xmin + 2;
        flat->add_vertices(row * (ymax - ymin + 2), Plane::VERTEX_SPARE);
        // Points are made even where the group has no cell, so that an index is plain arithmetic.
        // When the flat plane is merged they all go along and count in the bounding box.
        for (int32_t y = ymin; y <= ymax + 1; ++y)
            for (int32_t x = xmin; x <= xmax + 1; ++x)
                put_vertex(*flat, (y - ymin) * row + (x - xmin), point_vertex(x, y, flat_alpha(x, y)));
        const auto grid_index = [&](int32_t x, int32_t y) { return (y - ymin) * row + (x - xmin); };
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = nodes[i]->x, y = nodes[i]->y;
            // Split cells get no flat faces; the second loop builds them from their detail points.
            if (detail_level(x, y)) continue;
            const int32_t c[4] = {grid_index(x, y), grid_index(x, y + 1), grid_index(x + 1, y),
                                  grid_index(x + 1, y + 1)};
            // Each cell adds its own materials here, repeated or not; `merge` folds equal ones
            // into one.
            if (four)
                add_layer_passes(*flat, x, y, c);
            else
                add_cell_faces(*flat, add_material(*flat, base_textures(x, y), 0), (x + y) % 2 != 0, c);
        }

        sector_plane = nullptr;
        // Starts inside out, so the first merged vertex sets both ends. This has to come before
        // the first `merge` of the group.
        box.min = {1e30f, 1e30f, 1e30f};
        box.max = {-1e30f, -1e30f, -1e30f};
        // The flat plane holds all flat cells at once, so it is merged at the first of them and
        // not again. A group of split cells only never merges it, and its unused points stay out
        // of the box.
        bool flat_merged = false;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = nodes[i]->x, y = nodes[i]->y;
            if (const uint8_t level = detail_level(x, y)) {
                // Level 1 cuts the cell into 2 x 2 parts, level 2 into 4 x 4.
                build_detail(x, y, level == 1 ? 2 : 4, format);
            } else if (!flat_merged) {
                flat_merged = true;
                merge(*flat, nullptr, 0, 0, 0);
            }
        }
        if (sector_plane) {
            if (terrain_specular_on()) terrain_stage_modes(*sector_plane, true, false);
            sector_plane->set_changed(Plane::CHANGED_ALL);
            // Done once all merges are in, since each of them appends its faces at the end.
            sector_plane->group_faces_by_material(1);
            BoundSphere sphere;
            sphere.centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                             (box.min.z + box.max.z) / 2};
            const float dx = box.max.x - sphere.centre.x, dy = box.max.y - sphere.centre.y,
                        dz = box.max.z - sphere.centre.z;
            // Half the box's diagonal, so the sphere reaches the corners: a box of 6 x 8 x 0 has
            // the radius 5.
            sphere.radius = std::sqrt(dx * dx + dy * dy + dz * dz);
            sector->set_plane(sector_plane, sphere);
            cache.add_entry(node, k);
        }
        if (lightmap) texture_manager.release(lightmap);
        lightmap = nullptr;
    }

    void build_detail(int32_t x, int32_t y, int32_t E, int8_t format) {
        Plane work(format);
        // The width of a part in world units: 128 / 4 = 32.
        const int32_t step = int32_t(C) / E;
        const std::vector<DetailPoint>& dp = detail(x, y);
        work.add_vertices((E + 1) * (E + 1), Plane::VERTEX_SPARE);
        Plasma heights;
        heights.init(int16_t(E), int16_t(E), 0);
        for (int32_t sy = 0; sy <= E; ++sy)
            for (int32_t sx = 0; sx <= E; ++sx) {
                // Detail points are stored x first, the work vertices y first. With E = 2, the
                // point sx = 1, sy = 2 is detail 5 but vertex 7. Points the list lacks become
                // black with height 0.
                const DetailPoint p =
                    size_t((E + 1) * sx + sy) < dp.size() ? dp[size_t((E + 1) * sx + sy)] : DetailPoint{};
                const float fx = float(sx) / float(E), fy = float(sy) / float(E);
                // Detail points carry no blend weight, so alpha is interpolated from the node's
                // weight grid.
                const auto alpha = uint8_t(int32_t(g.weights.height_linear(float(x) + fx, float(y) + fy, 0)));
                TerrainVertex v = {C * float(x) + float(sx * step),
                                   C * float(y) + float(sy * step),
                                   0,
                                   0,
                                   0,
                                   1,
                                   colour_of(p.red, p.green, p.blue, alpha),
                                   0,
                                   0,
                                   0,
                                   0};
                // The formula of `point_vertex` with the fraction of the cell taken off; at the
                // cell's corners the two agree.
                v.u0 = (float(ymax + 1 - y) - fy) / T;
                v.v0 = (float(xmax + 1 - x) - fx) / T;
                if (lightmap) {
                    v.u1 = (float(x) + fx - float(xmin)) / S;
                    v.v1 = 1 - (float(y) + fy - float(ymin)) / S;
                }
                put_vertex(work, (E + 1) * sy + sx, v);
                heights.set_height(sx, sy, p.height);
            }
        // One material serves all the parts. In a four-layer grid it covers the first two layers
        // only, as overlay passes are made for flat cells.
        const int32_t m = add_material(work, base_textures(x, y), 0);
        for (int32_t sy = 0; sy < E; ++sy)
            for (int32_t sx = 0; sx < E; ++sx) {
                const int32_t q0 = (E + 1) * sy + sx;
                // Corners in the order `add_cell_faces` expects. With E = 2 the first part has the
                // vertices 0, 3, 1 and 4.
                const int32_t c[4] = {q0, q0 + E + 1, q0 + 1, q0 + E + 2};
                // E is even, so the parity within the cell continues the alternating diagonals
                // into the next split cell.
                add_cell_faces(work, m, (sx + sy) % 2 != 0, c);
            }
        merge(work, &heights, E, x, y);
    }

    // The four-layer passes of one flat cell: the base material and one overlay per layer 3
    // and 4, with corner vertices of the pass's alpha shared within the cell.
    void add_layer_passes(Plane& p, int32_t x, int32_t y, const int32_t grid_corner[4]) {
        const TerrainCell4& cell = g.cells4[size_t(g.index(x, y))];
        int32_t cand[4][3];
        // For each corner, the vertices that differ only in alpha: the shared grid vertex first,
        // then the copies made here, with -1 marking a free place.
        for (int c = 0; c < 4; ++c)
            cand[c][0] = grid_corner[c], cand[c][1] = cand[c][2] = -1;
        const bool odd = (x + y) % 2 != 0;
        const auto corner = [&](int c, uint8_t wanted) {
            // Takes an existing vertex whose alpha is close enough before adding one, which keeps
            // the plane small.
            const int32_t found = find_alpha_vertex(p, cand[c], 3, wanted);
            if (found >= 0) return found;
            TerrainVertex v = get_vertex(p, grid_corner[c]);
            // Only alpha is replaced, so the copy keeps the position, colour and texture
            // coordinates of the grid vertex.
            v.colour = (v.colour & 0x00FFFFFF) | uint32_t(wanted) << 24;
            const int32_t i = p.add_vertices(1, Plane::VERTEX_SPARE);
            put_vertex(p, i, v);
            // With three entries already listed the copy is not recorded, but its index is still
            // returned and used for this pass.
            add_alpha_vertex(cand[c], 3, i);
            return i;
        };
        // Without a first layer the cell gets no faces, not even overlays.
        if (!cell.layer(0)) return;
        CellTextures base = base_textures(x, y);
        // Corner 0 keeps the grid vertex, whose alpha already comes from this cell's byte. The
        // other corners belong to neighbouring points, whose own alpha may differ from what this
        // cell stores for them, so they may need copies.
        int32_t c[4] = {grid_corner[0], grid_corner[1], grid_corner[2], grid_corner[3]};
        if (base.count == 2)
            for (int k = 1; k < 4; ++k)
                c[k] = corner(k, uint8_t(255 - cell.layer2_inverse(k)));
        add_cell_faces(p, add_material(p, base, 0), odd, c);
        for (int layer = 2; layer < 4; ++layer) {
            // A layer counts only while every lower layer exists.
            if (!cell.layer(1) || !cell.layer(2) || (layer == 3 && !cell.layer(3))) break;
            CellTextures t;
            // `layer` counts from 0, so 2 and 3 are the third and fourth layers. Their weights
            // serve as alpha unchanged, while the base pass inverts its own.
            t.t[0] = table_texture(cell.layer(layer));
            t.count = 1;
            int32_t oc[4];
            for (int k = 0; k < 4; ++k)
                oc[k] = corner(k, layer == 2 ? cell.layer3_weight(k) : cell.layer4_weight(k));
            add_cell_faces(p, add_material(p, t, BLEND_OVERLAY), odd, oc);
        }
    }

    // Appends a work plane to the sector plane: opaque materials first, overlays after;
    // vertices moved to the node's origin and given their heights and normals.
    void merge(Plane& work, const Plasma* detail_heights, int32_t E, int32_t cx, int32_t cy) {
        // Made by the first merge, so a null `sector_plane` means that the group has produced
        // nothing yet.
        if (!sector_plane) {
            sector_plane = Plane::make_new(lightmap ? 2 : work.vertex_format);
            terrain_plane_settings(*sector_plane, &node);
        }
        // Gives for each material of the work plane its number in the sector plane, used when the
        // faces are copied below.
        std::vector<int32_t> map(size_t(work.material_count), 0);
        for (int pass = 0; pass < 2; ++pass)
            for (int32_t m = 0; m < work.material_count; ++m) {
                // Pass 0 takes the base materials and pass 1 the overlays, so new overlays of this
                // work plane come after its base materials.
                if ((work.materials[m].blend_mode == BLEND_OVERLAY) != (pass == 1)) continue;
                int32_t found = -1;
                for (int32_t s = 0; s < sector_plane->material_count && found < 0; ++s)
                    if (sector_plane->materials[s].equals(work.materials[m])) found = s;
                if (found < 0) {
                    found = sector_plane->add_materials(1);
                    sector_plane->materials[found].copy_from(work.materials[m]);
                }
                map[size_t(m)] = found;
            }
        // Work vertex i becomes sector vertex base + i. Vertices of separate work planes are not
        // joined, even at the same position.
        const int32_t base = sector_plane->add_vertices(work.vertex_count, Plane::VERTEX_SPARE);
        const float bx = node.box.min.x, by = node.box.min.y;
        const int32_t W = g.heights.width, H = g.heights.height;
        for (int32_t i = 0; i < work.vertex_count; ++i) {
            TerrainVertex v = get_vertex(work, i);
            v.x += float(node.origin_x);
            v.y += float(node.origin_y);
            D3DVECTOR n;
            if (detail_heights) {
                // Gets the point back from the vertex number: with E = 2, vertex 7 is sx = 1, sy =
                // 2. This relies on the order in which `build_detail` writes its vertices.
                const int32_t sx = i % (E + 1), sy = i / (E + 1);
                v.z = float(detail_heights->get_height(sx, sy));
                n = slope_normal(detail_heights->slope_x(sx, sy) / C, detail_heights->slope_y(sx, sy) / C);
                (void)cx, (void)cy;
            } else {
                // Back from world units to grid units. The origin must have been added by now,
                // since the node's box is subtracted.
                const float gx = (v.x - bx) / C, gy = (v.y - by) / C;
                const auto ix = int32_t(std::lround(gx)), iy = int32_t(std::lround(gy));
                v.z = g.heights.height_linear(gx, gy, 0);
                // Points on or beyond the node's border take no slope and get a fixed upright
                // normal of length 0.7. The range test also keeps the slope lookups inside the
                // grid.
                if (gx == 0 || gy == 0 || gx == float(W) || gy == float(H) || ix < 0 || iy < 0 || ix > W ||
                    iy > H)
                    n = {0, 0, 0.7f};
                else
                    n = slope_normal(g.heights.slope_x(ix, iy) / C, g.heights.slope_y(ix, iy) / C);
            }
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
            put_vertex(*sector_plane, base + i, v);
            // Uses the final position, after the origin and the height are in, because the
            // sector's bounding sphere is made from this box.
            box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
            box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
        }
        sector_plane->world_space = 1;
        const int32_t f0 = sector_plane->add_faces(work.face_count, Plane::FACE_SPARE);
        for (int32_t f = 0; f < work.face_count; ++f) {
            // Vertex numbers move up by `base`: with base 81, the face 0, 9, 10 becomes 81, 90,
            // 91. Materials go through `map`.
            const PlaneFace& face = work.faces[f];
            sector_plane->set_face(f0 + f, map[size_t(work.face_materials[f])], base + face.v[0],
                                   base + face.v[1], base + face.v[2]);
        }
    }
};

} // namespace

int32_t compare_grid_node_sector(const GridNode* a, const GridNode* b) {
    // Compared as integers, because C++ does not define the order of pointers to unrelated
    // objects. Only equality matters to the caller, which needs the nodes of a sector side by
    // side.
    const auto pa = reinterpret_cast<uintptr_t>(a->sector), pb = reinterpret_cast<uintptr_t>(b->sector);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

int32_t find_alpha_vertex(const Plane& p, const int32_t* candidates, int32_t length, uint8_t wanted) {
    // Accepts a difference of up to 4 either way, cut to 0 to 255: wanted 100 takes 96 to 104,
    // wanted 2 takes 0 to 6. The first match in the list wins, even if a later one is closer.
    const int32_t lo = std::max(0, wanted - 4), hi = std::min(255, wanted + 4);
    for (int32_t i = 0; i < length && candidates[i] != -1; ++i) {
        const int32_t a = alpha_of(p, candidates[i]);
        if (a >= lo && a <= hi) return candidates[i];
    }
    return -1;
}

// Fills the first free place. A full list stays as it is, and the caller is not told.
void add_alpha_vertex(int32_t* candidates, int32_t length, int32_t index) {
    for (int32_t i = 0; i < length; ++i)
        if (candidates[i] == -1) {
            candidates[i] = index;
            return;
        }
}

void CityMapNode::build_terrain(TerrainGrid& grid, const char* cache_path) {
    // Reads the two-texture records, so `grid.cells` must be filled and the grid nodes allocated
    // beforehand.
    TerrainBuilder(*this, grid, false).run(cache_path);
}

void CityMapNode::build_terrain4(TerrainGrid& grid, const char* cache_path) {
    // The same build from the four-layer records in `grid.cells4`, with overlay passes on flat
    // cells.
    TerrainBuilder(*this, grid, true).run(cache_path);
}
