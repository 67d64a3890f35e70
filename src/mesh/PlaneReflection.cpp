// The plane's planar reflections: a mirror drawn in place through the stencil buffer and a
// reflection rendered into a render-target texture that the draw then projects onto its
// material. Both render the scene again through a temporary view whose camera is mirrored in
// the plane of the reflecting faces. Also the bump texture derived from a plane's texture.
//
// Matrices here are the device's (the view's device view and projection): the reflection is
// applied in front of the view matrix, so the device sees one more view transform.
#include "mesh/Plane.h"

#include "platform/TextureLoad.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/FormatTables.h"
#include "render/SavedRenderTarget.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexShaderManager.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t MIRROR_BLEND_MODE = 26;
constexpr int32_t BUMP_AGE_STAMP = -5000; // a derived texture is kept while the plane is
constexpr float CLIP_PLANE_MARGIN = 0.0001f;
constexpr uint32_t COLOUR_WRITE_ALL = 15;
constexpr uint32_t REFLECTION_CLEAR_COLOUR = 0xFF000000;

const GfxMatrix* gfx(const D3DMATRIX& m) {
    return reinterpret_cast<const GfxMatrix*>(&m);
}

// The view and projection handed to the device and kept in the device layer's cache.
void send_view(const D3DMATRIX& view) {
    std::memcpy(&sys3d.view_matrix, &view, sizeof view);
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= VertexShaderManager::CHANGED_VIEW;
    sys3d.device->set_transform(GFX_TS_VIEW, gfx(view));
}

void send_projection(const D3DMATRIX& projection) {
    std::memcpy(&sys3d.projection_matrix, &projection, sizeof projection);
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= VertexShaderManager::CHANGED_PROJECTION;
    sys3d.device->set_transform(GFX_TS_PROJECTION, gfx(projection));
}

// The plane that holds the faces and vertices: an instance reads its source's.
const Plane& geometry_of(const Plane& p) {
    return p.is_instance && p.source ? *p.source : p;
}

// Faces [first, end) of material m.
void material_run(const Plane& p, int32_t m, int32_t* first, int32_t* end) {
    const Plane& g = geometry_of(p);
    *first = *end = 0;
    if (g.material_face_end) {
        *first = m > 0 ? g.material_face_end[m - 1] : 0;
        *end = std::min<int32_t>(g.material_face_end[m], g.face_count);
    } else if (p.material_count == 1) {
        *end = g.face_count;
    } else if (g.face_materials) {
        for (int32_t f = 0; f < g.face_count; ++f)
            if (g.face_materials[f] == m) {
                if (*end == 0) *first = f;
                *end = f + 1;
            }
    }
}

// The three corners of face f in world space. False for vertex formats that do not reflect
// and for a face that is no triangle of the plane's vertices.
bool face_corners(const Plane& p, int32_t f, D3DVECTOR out[3]) {
    switch (p.vertex_format) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 8:
    case 9:
        break;
    default:
        return false;
    }
    const Plane& g = geometry_of(p);
    int32_t stride = 0;
    const uint8_t* data = static_cast<const uint8_t*>(g.get_vertices(&stride));
    if (!data || stride <= 0 || !g.faces || f < 0 || f >= g.face_count) return false;
    for (int i = 0; i < 3; ++i) {
        const int32_t v = g.faces[f].v[i];
        if (v >= g.vertex_count) return false; // also a line's or a point's missing corner
        std::memcpy(&out[i], data + size_t(v) * size_t(stride), sizeof(D3DVECTOR));
    }
    if (!p.world_space && p.bones) {
        p.bones[0].update(1);
        for (int i = 0; i < 3; ++i)
            point_transform(out[i], p.bones[0].world);
    }
    return true;
}

// The plane of the three corners; false for corners on one line, which span none.
bool corner_plane(const D3DVECTOR corner[3], PlaneEq& out) {
    plane_eq_from_points(out, corner[0], corner[1], corner[2]);
    return out.a != 0.0f || out.b != 0.0f || out.c != 0.0f;
}

D3DVECTOR row(const D3DMATRIX& m, int r) {
    return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

// The camera record seen in the mirror R: its frame and target reflected. A reflected frame is
// left-handed; the camera takes the right-handed one with its y axis turned back, which sees
// the same frustum.
ViewCamera mirrored_camera(const ViewCamera& c, const D3DMATRIX& reflect) {
    ViewCamera out = c;
    D3DMATRIX frame;
    matrix_camera(frame, c.heading, c.tilt, c.roll, 0.0f);
    D3DVECTOR x = row(frame, 0), y = row(frame, 1), z = row(frame, 2);
    vector_transform(x, reflect);
    vector_transform(y, reflect);
    vector_transform(z, reflect);
    vector_normalize(z);
    out.heading = std::atan2(z.y, z.x);
    const float s = -z.z;
    out.tilt = s >= 1.0f ? float(M_PI / 2) : s <= -1.0f ? float(-M_PI / 2) : std::asin(s);

    D3DMATRIX wanted = identity_matrix();
    const D3DVECTOR axes[3] = {x, vector_negate(y), z};
    for (int r = 0; r < 3; ++r) {
        wanted.m[r][0] = axes[r].x;
        wanted.m[r][1] = axes[r].y;
        wanted.m[r][2] = axes[r].z;
    }
    D3DMATRIX unrolled, inverse, rest;
    matrix_camera(unrolled, out.heading, out.tilt, 0.0f, 0.0f);
    matrix_inverse(inverse, unrolled);
    matrix_multiply(rest, wanted, inverse); // the roll about the viewing axis that remains
    D3DVECTOR axis;
    float angle = 0.0f;
    matrix_to_axis_angle(rest, axis, angle);
    out.roll = std::isfinite(angle) ? (axis.z < 0.0f ? -angle : angle) : 0.0f;

    point_transform(out.target, reflect);
    return out;
}

// The temporary view of a reflection: the current view's surfaces, viewport, ranges, clear
// and fog settings, scene and drawing limits, with the mirrored camera.
void build_temporary_view(View3D& t, View3D& v, const ViewCamera& camera) {
    t.init();
    t.set_viewport(v.target_surface, v.depth_surface, v.x1, v.y1, v.x2, v.y2);
    t.set_ranges(v.near_plane, v.far_perspective, v.far_orthographic);
    t.set_clear(v.clear_target, v.clear_depth, v.clear_colour);
    t.set_scene(v.scene);
    t.fog_colour = v.fog_colour;
    t.set_fog_method(v.get_fog_method());
    t.set_fog_enabled(v.get_fog_enabled());
    t.set_fog_range(v.fog_start, v.fog_end);
    t.set_height_fog(v.fog_density, v.fog_param2, v.fog_param1);
    t.time_value = v.time_value;
    t.lod_mode = v.lod_mode;
    t.forced_lod = v.forced_lod;
    t.distance_offset = v.distance_offset;
    t.set_distance_culling(v.distance_culling);
    t.set_kind_draw_distance(v.kind_draw_distance);
    t.set_draw_distance(v.draw_distance);
    t.reflection_levels[0] = v.reflection_levels[0];
    t.reflection_levels[1] = v.reflection_levels[1];
    t.set_camera(&camera);
    t.update_matrices();
}

// Scene::render through the temporary view with its reflection flag and height set.
void render_reflected_scene(View3D& t, float height) {
    if (!t.scene || !t.scene->can_render()) return;
    t.reflection_pass = 1;
    t.reflection_height = height;
    t.rendering = 1;
    t.scene->render(&t);
    t.rendering = 0;
    t.reflection_pass = 0;
}

// The shared depth-stencil surface, grown to cover a w x h target; false when none is there.
bool shared_depth_for(int32_t w, int32_t h) {
    const SurfaceRecord& d = sys3d.extra_depth;
    if (d.surface && w <= d.width && h <= d.height) return true;
    const int32_t width = std::max(w, d.width), height = std::max(h, d.height);
    sys3d.release_shared_depth_surface();
    sys3d.create_shared_depth_surface(width, height);
    return sys3d.extra_depth.surface != nullptr;
}

float dot4(const float a[4], const float b[4]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// The projection whose near plane is the clip plane c (view space, the kept side positive,
// the eye on the other): its depth column becomes c scaled so that the far corner of the
// frustum on the plane's side keeps depth 1. False when no such projection exists.
bool oblique_projection(D3DMATRIX& projection, const PlaneEq& c) {
    D3DMATRIX inverse;
    matrix_inverse(inverse, projection);
    const float corner[4] = {c.a > 0   ? 1.0f
                             : c.a < 0 ? -1.0f
                                       : 0.0f,
                             c.b > 0   ? 1.0f
                             : c.b < 0 ? -1.0f
                                       : 0.0f,
                             1.0f, 1.0f};
    float q[4];
    for (int j = 0; j < 4; ++j)
        q[j] = corner[0] * inverse.m[0][j] + corner[1] * inverse.m[1][j] + corner[2] * inverse.m[2][j] +
               corner[3] * inverse.m[3][j];
    const float plane[4] = {c.a, c.b, c.c, c.d};
    const float scale = dot4(plane, q);
    if (!(scale > 0.0f) || !std::isfinite(scale)) return false;
    for (int i = 0; i < 4; ++i)
        projection.m[i][2] = plane[i] / scale;
    return true;
}

// The plane (a, b, c, d) of a view-space plane in the clip space of a perspective projection.
PlaneEq clip_space_plane(const PlaneEq& v, const D3DMATRIX& p) {
    PlaneEq out;
    out.a = v.a / p._11;
    out.b = v.b / p._22;
    out.c = v.d / p._43;
    out.d = v.c - out.c * p._33;
    return out;
}

// Projected coordinates (-1 to 1, y up) to texture coordinates (0 to 1, v down).
D3DMATRIX projection_bias() {
    D3DMATRIX b = identity_matrix();
    b._11 = 0.5f;
    b._22 = -0.5f;
    b._41 = 0.5f;
    b._42 = 0.5f;
    return b;
}

void set_texture_aged(Material& material, int32_t slot, Texture* texture) {
    const int32_t stamp = texture_manager.age_stamp;
    texture_manager.age_stamp = BUMP_AGE_STAMP;
    material.set_texture(slot, texture);
    texture_manager.age_stamp = stamp;
}
} // namespace

void Plane::draw_mirror(View3D* view) {
    GfxDevice* dev = sys3d.device;
    if (!view || !dev) return;
    int32_t mirror = -1;
    for (int32_t m = 0; m < material_count; ++m)
        if (materials[m].blend_mode == MIRROR_BLEND_MODE) mirror = m;
    if (mirror < 0) return;
    int32_t first = 0, end = 0;
    material_run(*this, mirror, &first, &end);
    if (end <= first) return;
    D3DVECTOR corner[3];
    PlaneEq plane;
    if (!face_corners(*this, material_count == 1 ? 0 : end - 1, corner) || !corner_plane(corner, plane))
        return;
    D3DMATRIX reflect;
    matrix_reflect(reflect, plane);
    const D3DMATRIX own_view = *view->get_device_view_matrix();
    View3D mirrored;
    build_temporary_view(mirrored, *view, mirrored_camera(view->camera, reflect));

    // Pass one marks the mirror's pixels in the stencil without drawing colour.
    dev->clear(0, nullptr, GFX_CLEAR_STENCIL, 0, 1.0f, 0);
    sys3d.set_stencil_enable(1);
    dev->set_render_state(GFX_RS_STENCILREF, 1);
    dev->set_render_state(GFX_RS_STENCILFAIL, GFX_STENCILOP_KEEP);
    dev->set_render_state(GFX_RS_STENCILZFAIL, GFX_STENCILOP_KEEP);
    dev->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_ALWAYS);
    dev->set_render_state(GFX_RS_STENCILPASS, GFX_STENCILOP_REPLACE);
    sys3d.set_color_write_enable(0);
    if (gfx_failed(dev->begin_scene())) {
        // Left off, colour writes would blank every later draw (and come back after a reset).
        sys3d.set_color_write_enable(COLOUR_WRITE_ALL);
        sys3d.set_stencil_enable(0);
        return;
    }
    draw(view, 1);
    draw(view, 2);

    // Pass two draws the mirrored scene where the mark is.
    sys3d.set_color_write_enable(COLOUR_WRITE_ALL);
    dev->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_EQUAL);
    dev->set_render_state(GFX_RS_STENCILPASS, GFX_STENCILOP_KEEP);
    D3DMATRIX reflected_view;
    matrix_multiply(reflected_view, reflect, own_view);
    send_view(reflected_view);
    dev->clear(0, nullptr, GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
    mirrored.add_clip_plane(plane);
    // The mirror turns every face's winding round, for the materials' own cull modes too.
    sys3d.set_render_cached(RC_CULLMODE, GFX_CULL_CCW);
    sys3d.set_cull_reversed(1);
    render_reflected_scene(mirrored, corner[0].z);
    sys3d.set_cull_reversed(0);
    sys3d.set_render_cached(RC_CULLMODE, GFX_CULL_CW);
    send_view(own_view);
    sys3d.set_stencil_enable(0);
    dev->end_scene();
}

bool Plane::render_reflection(int32_t m, View3D* view, Texture* target, D3DMATRIX* out_matrix) {
    GfxDevice* dev = sys3d.device;
    if (!dev || !view || !target || !target->base_texture || !out_matrix || m < 0 || m >= material_count)
        return false;
    int32_t first = 0, end = 0;
    material_run(*this, m, &first, &end);
    D3DVECTOR corner[3];
    PlaneEq plane;
    if (end <= first || !face_corners(*this, first, corner) || !corner_plane(corner, plane)) return false;
    D3DMATRIX reflect;
    matrix_reflect(reflect, plane);
    const D3DMATRIX camera = *view->get_camera_matrix();
    const D3DVECTOR eye = row(camera, 3);
    if (plane_eq_distance(plane, eye) < 0) return false;
    const ViewCamera mirrored_cam = mirrored_camera(view->camera, reflect);
    if (!shared_depth_for(target->width, target->height)) return false;

    GfxSurface* surface = nullptr;
    if (gfx_failed(target->base_texture->get_surface_level(0, &surface)) || !surface) return false;
    const D3DMATRIX own_view = *view->get_device_view_matrix();
    const D3DMATRIX own_projection = *view->get_device_projection_matrix();
    D3DMATRIX projection = own_projection;
    bool drawn = false;
    {
        SavedRenderTarget saved;
        dev->set_render_target(0, surface);
        dev->set_depth_stencil_surface(sys3d.extra_depth.surface);
        // The reflection is drawn without fog: the view's is off while the temporary view
        // copies it.
        const uint32_t fog_was = view->get_fog_enabled();
        view->set_fog_enabled(0);
        View3D mirrored;
        build_temporary_view(mirrored, *view, mirrored_cam);
        if (!gfx_failed(dev->begin_scene())) {
            D3DMATRIX reflected_view;
            matrix_multiply(reflected_view, reflect, own_view);
            if (sys3d.clip_planes <= 0) {
                // No clip plane: the projection's near plane is moved onto the mirror.
                D3DVECTOR direction = row(camera, 2);
                vector_transform(direction, reflect);
                D3DVECTOR normal, e1 = vector_subtract(corner[1], corner[0]),
                                  e2 = vector_subtract(corner[2], corner[0]);
                cross_product(normal, e1, e2);
                vector_normalize(normal);
                if (dot_product(normal, direction) > 0) {
                    D3DVECTOR n = normal, p0 = corner[0];
                    vector_transform(n, own_view);
                    point_transform(p0, own_view);
                    PlaneEq in_view;
                    plane_eq_from_point_normal(in_view, p0, n);
                    D3DMATRIX reflect_in_view;
                    matrix_reflect(reflect_in_view, in_view);
                    // The mirrored scene lies beyond the mirror, away from the eye.
                    PlaneEq keep = in_view;
                    if (in_view.d > 0) keep = {-in_view.a, -in_view.b, -in_view.c, -in_view.d};
                    D3DMATRIX oblique = own_projection;
                    if (in_view.d != 0 && oblique_projection(oblique, keep)) {
                        projection = oblique;
                        matrix_multiply(reflected_view, own_view, reflect_in_view);
                    }
                }
            } else {
                PlaneEq world = plane;
                world.d += CLIP_PLANE_MARGIN;
                PlaneEq clip = plane;
                if (sys3d.caps.max_user_clip_planes != 0) {
                    D3DVECTOR n = {plane.a, plane.b, plane.c}, p0 = corner[0];
                    vector_transform(n, reflected_view);
                    point_transform(p0, reflected_view);
                    PlaneEq in_view;
                    plane_eq_from_point_normal(in_view, p0, n);
                    clip = clip_space_plane(in_view, own_projection);
                }
                mirrored.set_user_clip_plane(0, true, world, clip);
            }
            send_view(reflected_view);
            send_projection(projection);
            const uint32_t stencil = sys3d.stencil_bits > 0 ? uint32_t(GFX_CLEAR_STENCIL) : 0u;
            dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | stencil, REFLECTION_CLEAR_COLOUR,
                       1.0f, 0);
            sys3d.set_cull_reversed(1);
            mirrored.reflection_levels[0] = reflection_limits[0];
            mirrored.reflection_levels[1] = reflection_limits[1];
            render_reflected_scene(mirrored, corner[0].z);
            sys3d.set_cull_reversed(0);
            dev->end_scene();
            drawn = true;
        }
        view->set_fog_enabled(fog_was);
        saved.restore();
    }
    send_view(own_view);
    send_projection(own_projection);
    surface->release();
    if (!drawn) return false;
    const D3DMATRIX bias = projection_bias();
    matrix_multiply(*out_matrix, projection, bias);
    return true;
}

bool Plane::make_bump_texture(int32_t slot) {
    if (material_count < 1 || slot < 0 || slot >= Material::TEXTURE_SLOTS) return false;
    Texture* source = materials[0].textures[0];
    if (!source) return false;
    // A long name gives way to the suffix, which makes the derived texture's name.
    char name[Texture::NAME_LEN + 1];
    const size_t kept = std::min(std::strlen(source->name), size_t(Texture::NAME_LEN) - 3);
    std::memcpy(name, source->name, kept);
    std::memcpy(name + kept, "-EB", 4);
    if (Texture* known = texture_manager.find(name)) {
        set_texture_aged(materials[0], slot, known);
        return true;
    }

    // The heights are the first byte of 32-bit texels; a source of another layout has none.
    GfxTexture* heights = source->base_texture;
    GfxSurfaceDesc desc;
    if (!sys3d.device || !heights || gfx_failed(heights->get_level_desc(0, &desc)) ||
        format_bytes_per_pixel(desc.format) != 4 || desc.width == 0 || desc.height == 0)
        return false;
    GfxTexture* slopes = nullptr;
    if (gfx_failed(texture_create(sys3d.device, desc.width, desc.height, 1, 0, GFX_FMT_V8U8, GFX_POOL_MANAGED,
                                  &slopes)) ||
        !slopes)
        return false;
    GfxLockedRect src = {}, dst = {};
    if (gfx_failed(heights->lock_rect(0, &src, nullptr, GFX_LOCK_READONLY))) {
        slopes->release();
        return false;
    }
    if (gfx_failed(slopes->lock_rect(0, &dst, nullptr, 0))) {
        heights->unlock_rect(0);
        slopes->release();
        return false;
    }
    const int32_t w = int32_t(desc.width), h = int32_t(desc.height);
    const uint8_t* texels = static_cast<const uint8_t*>(src.bits);
    const auto height = [&](int32_t x, int32_t y) -> int32_t {
        return texels[size_t((y + h) % h) * size_t(src.pitch) + size_t((x + w) % w) * 4];
    };
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* out = static_cast<uint8_t*>(dst.bits) + size_t(y) * size_t(dst.pitch);
        for (int32_t x = 0; x < w; ++x) {
            out[2 * x] = uint8_t(height(x - 1, y) - height(x + 1, y));
            out[2 * x + 1] = uint8_t(height(x, y - 1) - height(x, y + 1));
        }
    }
    slopes->unlock_rect(0);
    heights->unlock_rect(0);

    Texture* bump = texture_manager.new_bump_texture();
    bump->attach_d3d_texture(slopes, Texture::KIND_BUMP);
    slopes->release();
    bump->set_name(name);
    set_texture_aged(materials[0], slot, bump);
    texture_manager.release(bump);
    return true;
}
