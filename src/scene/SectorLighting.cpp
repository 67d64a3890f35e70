// Sector vertex lighting: the sector's lights baked into a plane's vertex colours on the
// processor, once per placement.
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// A light that passed the filter in light_plane, already moved into the space the vertices are
// compared in, so the vertex loop does no light transforms. For an ambient light v stays zero and
// is not read.
struct UsableLight {
    D3DVECTOR v; // position (point) or negated direction (directional), in the plane's space
    float range_sq;
    Light* light;
};

D3DVECTOR transform_point(const D3DVECTOR& p, const D3DMATRIX& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

D3DVECTOR rotate(const D3DVECTOR& p, const D3DMATRIX& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31, p.x * m._12 + p.y * m._22 + p.z * m._32,
            p.x * m._13 + p.y * m._23 + p.z * m._33};
}

float dot(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Colour bytes in memory order: blue, green, red, alpha.
void set_rgb(uint8_t* c, int32_t r, int32_t g, int32_t b) {
    // c[3] is not written, so the vertex keeps its alpha. The casts keep only the low 8 bits, so
    // values must already lie in 0 to 255.
    c[2] = uint8_t(r), c[1] = uint8_t(g), c[0] = uint8_t(b);
}

int32_t channel(uint32_t colour, int shift) {
    return int32_t((colour >> shift) & 0xFF);
}

// The first material whose vertex range holds the vertex, else that of the first face using it.
int32_t material_of(const Plane* plane, int32_t v) {
    if (plane->material_count <= 1) return 0;
    // When ranges exist they decide alone: both ends are inclusive, and a vertex outside them all
    // gets material 0 without a look at the faces.
    if (plane->material_vertex_range) {
        for (int32_t m = 0; m < plane->material_count; ++m)
            if (v >= plane->material_vertex_range[m].low && v <= plane->material_vertex_range[m].high)
                return m;
        return 0;
    }
    // Without ranges the faces are searched from the start for each vertex, so a plane with many
    // of both is slow here. A material index past the count falls back to 0.
    if (plane->faces && plane->face_materials)
        for (int32_t f = 0; f < plane->face_count; ++f)
            for (int k = 0; k < 3; ++k)
                if (plane->faces[f].v[k] == v)
                    return plane->face_materials[f] < plane->material_count ? plane->face_materials[f] : 0;
    return 0;
}
} // namespace

// Filters the lights and moves them into vertex space once, then starts each vertex from the
// ambient colour and adds the remaining lights. The old red, green and blue are overwritten, so
// calling again does not build up light.
void Sector::light_plane(Plane* plane, uint32_t ambient) {
    if (!plane) return;
    D3DMATRIX world = identity_matrix(), inverse = identity_matrix();
    if (plane->bones) {
        plane->bones[0].update(1);
        world = plane->bones[0].world;
        matrix_inverse(inverse, world);
    }
    const int32_t format = plane->vertex_format;
    // Format 7 vertices are blended into world space by their bones below, and world-space planes
    // are there already, so for both the lights stay in world space. For other planes the lights
    // are moved by the inverse instead of moving each vertex.
    const bool local = !plane->world_space && format != 7;
    std::vector<UsableLight> usable;
    for (int32_t i = 0; i < light_count; ++i) {
        Light* light = lights[i];
        // A forced-state light is never switched on as a device light (its "is active" answer
        // is the forced one); what counts here is whether it is enabled and its type is.
        if (!(light->intensity > 0) || !light->override || !light->enabled || light->type > 4 ||
            !light_type_enabled[light->type])
            continue;
        // The working tables hold 256 lights; the rest add nothing.
        if (usable.size() >= MAX_BAKED_LIGHTS) break;
        light->update();
        UsableLight u = {{0, 0, 0}, light->range * light->range, light};
        if (light->type == Light::POINT) {
            D3DVECTOR pos = {light->d3d_light.position.x, light->d3d_light.position.y,
                             light->d3d_light.position.z};
            if (light->node) matrix_get_position(pos, light->node->world);
            // A point light is dropped when its sphere cannot reach the bounding sphere of the
            // owning actor: with range 10 and radius 2, a centre 12.5 away is skipped and one 12
            // away is kept.
            if (plane->owner_kind == 4 && plane->owner) {
                D3DVECTOR centre;
                float radius = 0;
                static_cast<const Actor*>(plane->owner)->get_bound_sphere(&centre, &radius, 1);
                const D3DVECTOR d = {centre.x - pos.x, centre.y - pos.y, centre.z - pos.z};
                if (std::sqrt(dot(d, d)) > light->range + radius) continue;
            }
            u.v = local ? transform_point(pos, inverse) : pos;
        } else if (light->type == Light::DIRECTIONAL) {
            // Negated to point towards the light, so a normal facing it gives a positive dot
            // product.
            const D3DVECTOR dir = {-light->d3d_light.direction.x, -light->d3d_light.direction.y,
                                   -light->d3d_light.direction.z};
            u.v = local ? rotate(dir, inverse) : dir;
        } else if (light->type != Light::AMBIENT) {
            continue;
        }
        usable.push_back(u);
    }

    // Red sits in the low byte here, while the material colours read through channel have it at
    // bit 16: ambient 0x00102030 gives red 48, green 32, blue 16.
    const int32_t ar = int32_t(ambient & 0xFF), ag = int32_t((ambient >> 8) & 0xFF),
                  ab = int32_t((ambient >> 16) & 0xFF);
    int32_t stride = 0;
    auto* base = static_cast<uint8_t*>(plane->get_vertices(&stride));
    const VertexFormatInfo* info = vertex_format_info(format);
    const bool lit_format =
        format == 1 || format == 2 || format == 4 || format == 5 || format == 7 || format == 8;
    // This test must stay ahead of the colour_offsets lookup: it limits format to entries that
    // exist and hold a colour offset.
    if (!base || plane->vertex_count <= 0 || !lit_format) {
        plane->set_changed(Plane::CHANGED_VERTICES);
        return;
    }
    // The colour's offset: after position and normal (or position alone).
    static constexpr uint32_t colour_offsets[10] = {
        0, offsetof(VertexLit, diffuse),     offsetof(VertexFiveSet, diffuse),
        0, offsetof(VertexUnlit, diffuse),   offsetof(VertexBump, diffuse),
        0, offsetof(VertexSkinned, diffuse), offsetof(VertexBlend1, diffuse),
        0};
    const uint32_t colour_offset = colour_offsets[format];
    if (usable.empty()) {
        for (int32_t v = 0; v < plane->vertex_count; ++v)
            set_rgb(base + int64_t(v) * stride + colour_offset, ar, ag, ab);
        plane->set_changed(Plane::CHANGED_VERTICES);
        return;
    }
    const bool has_normal = format != 4;
    Material fallback;
    fallback.init();
    for (int32_t v = 0; v < plane->vertex_count; ++v) {
        uint8_t* vert = base + int64_t(v) * stride;
        D3DVECTOR p{}, n{};
        if (format == 7) {
            const auto* s = reinterpret_cast<const VertexSkinned*>(vert);
            // Integer division turns a register number into a bone index: 6, 7 and 8 all give bone
            // 2. An index past bone_count, or a plane without bones, takes the identity matrix,
            // leaving that position as stored.
            const int32_t ba = s->bone_register_a / 3, bb = s->bone_register_b / 3;
            const D3DMATRIX ma =
                plane->bones && ba < plane->bone_count ? plane->bones[ba].world : identity_matrix();
            const D3DMATRIX mb =
                plane->bones && bb < plane->bone_count ? plane->bones[bb].world : identity_matrix();
            const D3DVECTOR pa = transform_point({s->pos_a[0], s->pos_a[1], s->pos_a[2]}, ma);
            const D3DVECTOR pb = transform_point({s->pos_b[0], s->pos_b[1], s->pos_b[2]}, mb);
            const D3DVECTOR na = rotate({s->normal_a[0], s->normal_a[1], s->normal_a[2]}, ma);
            const D3DVECTOR nb = rotate({s->normal_b[0], s->normal_b[1], s->normal_b[2]}, mb);
            p = {s->weight_a * pa.x + s->weight_b * pb.x, s->weight_a * pa.y + s->weight_b * pb.y,
                 s->weight_a * pa.z + s->weight_b * pb.z};
            n = {s->weight_a * na.x + s->weight_b * nb.x, s->weight_a * na.y + s->weight_b * nb.y,
                 s->weight_a * na.z + s->weight_b * nb.z};
            // The weighted sum of two normals is usually not of unit length. A zero sum is left as
            // zero, and then directional and point lights add nothing.
            const float len = std::sqrt(dot(n, n));
            if (len > 0) n = {n.x / len, n.y / len, n.z / len};
        } else {
            std::memcpy(&p, vert, sizeof p);
            if (has_normal && info->normal_offset) std::memcpy(&n, vert + info->normal_offset, sizeof n);
        }
        const int32_t m = material_of(plane, v);
        const Material& mat = plane->material_count > 0 ? plane->materials[m] : fallback;
        int32_t rgb[3] = {ar, ag, ab};
        for (const UsableLight& u : usable) {
            const Light* light = u.light;
            float L = 0;
            uint32_t scale = mat.ambient;
            if (light->type == Light::AMBIENT) {
                L = light->intensity;
                scale = mat.diffuse;
            } else if (!has_normal) {
                continue;
            } else if (light->type == Light::DIRECTIONAL) {
                L = dot(n, u.v) * light->intensity;
            } else {
                const D3DVECTOR d = {u.v.x - p.x, u.v.y - p.y, u.v.z - p.z};
                const float dist_sq = dot(d, d);
                if (dist_sq <= u.range_sq) {
                    // The sign of the cosine is that of the dot product: no length needed.
                    const bool facing = dist_sq > 0 && dot(n, d) > 0;
                    // Facing is a plain yes or no, so the angle does not dim a point light, but
                    // distance does: at 5 units with range 10 the factor is 1 - 25 / 100 = 0.75.
                    L = (facing ? 1.0f : 0.0f) * (1.0f - dist_sq / u.range_sq) * light->intensity;
                }
            }
            // Drops surfaces turned away from a directional light. The negated test drops NaN too:
            // range 0 with the light exactly on the vertex gives 0 / 0.
            if (!(L > 0)) continue;
            const int32_t scaled[3] = {light->colour[0] * channel(scale, 16) / 255,
                                       light->colour[1] * channel(scale, 8) / 255,
                                       light->colour[2] * channel(scale, 0) / 255};
            for (int k = 0; k < 3; ++k) {
                // Clamped after each light and cut to a whole number: 40 + 0.75 * 100 gives 115,
                // and 200 + 0.75 * 100 gives 255.
                const float sum = float(rgb[k]) + L * float(scaled[k]);
                rgb[k] = sum >= 255.0f ? 255 : int32_t(sum);
            }
        }
        set_rgb(vert + colour_offset, rgb[0], rgb[1], rgb[2]);
    }
    fallback.clear();
    plane->set_changed(Plane::CHANGED_VERTICES);
}
