// The shadow volume a plane casts from one light: the triangles turned toward the light as a
// cap, plus a quad along the light direction for every silhouette edge of that set. Faces split
// at texture seams share their edges through the weld map, which joins vertices of one position.
// The result lies in the device layer's scratch buffers, shared by all planes.
#include "core/Mem.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"

#include <algorithm>
#include <cstring>

namespace {
// Indices of the extruded copies are vertex + vertex count in 16 bits, and the compaction marks
// unseen entries with 0xFFFF: planes beyond this cast no volume.
constexpr int32_t MAX_VERTICES = 32767;
// Up to this many compaction entries live on the stack.
constexpr int32_t STACK_TABLE = 24576;
// Cap plus six indices for each of three silhouette edges: a selection of isolated triangles.
constexpr int32_t INDICES_PER_FACE = 21;
constexpr uint32_t SHADOW_DIFFUSE = 0xFF000000; // B, G, R, A = 0, 0, 0, 255

const D3DVECTOR& position(const uint8_t* base, int32_t stride, int32_t i) {
    return *reinterpret_cast<const D3DVECTOR*>(base + size_t(i) * size_t(stride));
}

// An edge used by an odd number of the selected triangles stays in the set: a second use, in
// either direction, takes it out again.
void toggle_edge(uint16_t a, uint16_t b) {
    uint32_t* begin = sys3d.shadow_edges;
    uint32_t* end = begin + sys3d.shadow_edge_count;
    for (const uint32_t key : {uint32_t(b) << 16 | a, uint32_t(a) << 16 | b}) {
        uint32_t* at = std::lower_bound(begin, end, key);
        if (at != end && *at == key) {
            std::memmove(at, at + 1, sizeof(uint32_t) * size_t(end - at - 1));
            --sys3d.shadow_edge_count;
            return;
        }
    }
    const uint32_t key = uint32_t(a) << 16 | b;
    uint32_t* at = std::lower_bound(begin, end, key);
    std::memmove(at + 1, at, sizeof(uint32_t) * size_t(end - at));
    *at = key;
    ++sys3d.shadow_edge_count;
}

D3DVECTOR light_position(const Light& light) {
    D3DVECTOR p{light.position[0], light.position[1], light.position[2]};
    if (light.node) matrix_get_position(p, light.node->world);
    return p;
}
} // namespace

void Plane::build_shadow_volume(D3DVECTOR* reference, const Light& light, VertexLit** out_vertices,
                                int32_t* out_vertex_count, uint16_t** out_indices,
                                int32_t* out_triangle_count, int32_t* out_flag, D3DMATRIX* out_matrix,
                                float extrusion) {
    if (vertex_format != 1 && vertex_format != 2 && vertex_format != 5) return;
    // An instance without vertices of its own borrows its source's for the call.
    const Plane& geo = vertex_count < 3 && is_instance && source ? *source : *this;
    const int32_t n = geo.vertex_count;
    const auto* base = static_cast<const uint8_t*>(geo.vertices[vertex_format - 1]);
    if (n < 3 || !base) return;
    const int32_t stride = int32_t(vertex_format_info(vertex_format)->stride);

    // The direction the light shines in, pointing from the light toward the plane.
    D3DVECTOR d;
    if (light.node) {
        light.node->update(1);
        matrix_get_z_axis(d, light.node->world);
    } else {
        D3DMATRIX m;
        matrix_camera(m, light.heading, light.tilt, 0.0f, light.back_off);
        matrix_get_z_axis(d, m);
    }
    const bool has_bones = bones && bone_count > 0;
    if (has_bones) bones[0].update(1);
    if ((light.type == Light::SPOT || light.type == Light::POINT) && has_bones) {
        const D3DVECTOR from = light_position(light);
        D3DVECTOR to;
        matrix_get_position(to, bones[0].world);
        d = {to.x - from.x, to.y - from.y, to.z - from.z};
        vector_normalize(d);
    }

    // Into the plane's own space.
    if (!has_bones || world_space) {
        *out_matrix = identity_matrix();
    } else {
        D3DMATRIX inverse;
        matrix_inverse(inverse, bones[0].world);
        vector_transform(d, inverse);
        if (reference) point_transform(*reference, inverse);
        *out_matrix = bones[0].world;
    }

    *out_vertex_count = 0;
    *out_triangle_count = 0;
    *out_flag = 0;
    sys3d.shadow_edge_count = 0;
    if (n > MAX_VERTICES) {
        *out_vertices = sys3d.shadow_vertices;
        *out_indices = sys3d.shadow_indices;
        return;
    }
    sys3d.grow_shadow_scratch(2 * n, INDICES_PER_FACE * geo.face_count, 3 * geo.face_count);
    *out_vertices = sys3d.shadow_vertices;
    *out_indices = sys3d.shadow_indices;

    // Each vertex welded to the first one of exactly its position; rebuilt when the vertex
    // count changed since.
    if (weld_map && mem.get_mem_size(weld_map) != sizeof(uint16_t) * size_t(n)) mem_del(weld_map);
    if (!weld_map) {
        weld_map = static_cast<uint16_t*>(mem_alloc(sizeof(uint16_t) * size_t(n)));
        for (int32_t i = 0; i < n; ++i) {
            const D3DVECTOR& p = position(base, stride, i);
            int32_t j = 0;
            for (; j < i; ++j) {
                const D3DVECTOR& q = position(base, stride, j);
                if (p.x == q.x && p.y == q.y && p.z == q.z) break;
            }
            weld_map[i] = uint16_t(j);
        }
    }

    // The cap: faces turned toward the light, or edge-on. A spot light selects none.
    uint16_t* indices = sys3d.shadow_indices;
    int32_t index_count = 0, triangles = 0;
    const bool selects = light.type == Light::DIRECTIONAL || light.type == Light::POINT;
    for (int32_t f = 0; f < geo.face_count && selects; ++f) {
        const PlaneFace& face = geo.faces[f];
        if (face.v[0] >= n || face.v[1] >= n || face.v[2] >= n) continue; // lines and points
        const uint16_t h = weld_map[face.v[0]], l = weld_map[face.v[1]], m = weld_map[face.v[2]];
        if (h == l || l == m || h == m) continue;
        const D3DVECTOR &ph = position(base, stride, h), &pl = position(base, stride, l),
                        &pm = position(base, stride, m);
        const D3DVECTOR e1{pl.x - ph.x, pl.y - ph.y, pl.z - ph.z}, e2{pm.x - pl.x, pm.y - pl.y, pm.z - pl.z};
        D3DVECTOR normal;
        cross_product(normal, e1, e2);
        if (!(dot_product(normal, d) < 1e-7f)) continue;
        toggle_edge(l, h);
        toggle_edge(m, l);
        toggle_edge(h, m);
        indices[index_count++] = h;
        indices[index_count++] = l;
        indices[index_count++] = m;
        ++triangles;
    }
    if (sys3d.shadow_edge_count == 0) return;

    // The silhouette, each edge a quad reaching to the extruded copies (index + n).
    for (int32_t e = 0; e < sys3d.shadow_edge_count; ++e) {
        const uint16_t x = uint16_t(sys3d.shadow_edges[e] >> 16), y = uint16_t(sys3d.shadow_edges[e]);
        const uint16_t xn = uint16_t(x + n), yn = uint16_t(y + n);
        for (const uint16_t i : {x, y, xn, y, yn, xn})
            indices[index_count++] = i;
        triangles += 2;
    }
    *out_triangle_count = triangles;

    // Only the vertices the index list uses, in the order of first use.
    uint16_t stack_table[STACK_TABLE];
    uint16_t* table = 2 * n <= STACK_TABLE
                          ? stack_table
                          : static_cast<uint16_t*>(mem_alloc(sizeof(uint16_t) * size_t(2 * n)));
    std::fill(table, table + 2 * n, uint16_t(0xFFFF));
    const float reach = extrusion + 300.0f;
    VertexLit* out = sys3d.shadow_vertices;
    int32_t used = 0;
    for (int32_t k = 0; k < index_count; ++k) {
        const uint16_t u = indices[k];
        if (table[u] == 0xFFFF) {
            VertexLit& v = out[used];
            const D3DVECTOR& p = position(base, stride, u < n ? u : u - n);
            if (u < n) {
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
            } else {
                v.x = p.x + d.x * reach;
                v.y = p.y + d.y * reach;
                v.z = p.z + d.z * reach;
            }
            v.diffuse = SHADOW_DIFFUSE;
            table[u] = uint16_t(used++);
        }
        indices[k] = table[u];
    }
    if (table != stack_table) mem_del(table);
    *out_vertex_count = used;
}
