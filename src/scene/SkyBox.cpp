/*
 * Builds the layers of a scene's sky and hands them to the scene. The main layer comes from a
 * model file when vertex shaders are usable, else from a box whose triangles are made here, with
 * one cube-mapped material or six textured faces. A hand-made box goes through a fixed order:
 * init, the materials, build, then finish, because build numbers its faces' materials by the order
 * in which they were added. The overlay is looked up under a name derived from the sky's and is
 * handed over separately.
 */
#include "scene/SkyBox.h"

#include "core/Mem.h"
#include "core/FileMem.h"
#include "mesh/ModelDir.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t HALF_WHITE = 0x80FFFFFF; // the overlay's colour factor
// The view's clear_frame looks for this stage mode on the sky's first material and then clears to
// the fog colour, so the two numbers have to change together.
constexpr int32_t SKY_STAGE_MODE = 23;
constexpr int32_t SKY_BLEND_MODE = 2;
constexpr int32_t OVERLAY_STAGE_MODE = 0x20022;
constexpr int32_t OVERLAY_BLEND_MODE = 9;

// Corners of the cube-mapped box in units of the size, and their triangles.
constexpr float CUBE_CORNERS[8][3] = {{-1, 1, 1}, {1, 1, 1},   {-1, -1, 1}, {1, -1, 1},
                                      {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
// Two triangles a side share the eight corners, which works because a cube-map direction depends
// on the position alone. The cross product of a triangle's first two edges points into the box,
// where the camera is; keep that winding when editing.
constexpr uint16_t CUBE_FACES[12][3] = {{1, 4, 3}, {3, 4, 6}, {0, 5, 1}, {1, 5, 4}, {2, 7, 0}, {0, 7, 5},
                                        {3, 6, 2}, {2, 6, 7}, {0, 1, 2}, {2, 1, 3}, {4, 5, 6}, {6, 5, 7}};
// The six faces' corners v0 to v3: y = -s, x = s, y = s, x = -s, top, bottom.
constexpr float FACE_CORNERS[6][4][3] = {
    {{1, -1, 1}, {1, -1, -1}, {-1, -1, 1}, {-1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}},
    {{-1, 1, 1}, {-1, 1, -1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
};
// On the four upright sides v0 and v1 are the top and bottom of one edge and v2 and v3 those of
// the other, so v runs downwards there.
constexpr float FACE_UV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

void finish(Plane* plane) {
    plane->set_changed(Plane::CHANGED_ALL);
    plane->group_faces_by_material(1);
}

// Appends one material, so the order of the calls fixes the indices that build later gives to the
// faces.
void add_textured_material(Plane* plane, const char* texture_name, int32_t kind) {
    const int32_t m = plane->add_materials(1);
    plane->materials[m].blend_mode = SKY_BLEND_MODE;
    Texture* texture = texture_manager.get(texture_name, kind, false, false);
    plane->materials[m].set_texture(0, texture);
    // Ends the hold that get took, once the material has been given the texture.
    texture_manager.release(texture);
}

// The overlay's name: the first ".smo" becomes "a.smo" and whatever followed it is dropped;
// empty when the name has none.
std::string overlay_name(const char* sky_name) {
    // The match ignores case: "day.smo" gives "daya.smo", and "DAY.SMO.x" gives "DAYa.smo".
    for (const char* p = sky_name; *p; ++p)
        if (!strncasecmp(p, ".smo", 4)) return std::string(sky_name, p) + "a.smo";
    return {};
}
} // namespace

// Placement new in a block from mem_alloc, so a plain delete does not match it; load_model's
// failure path shows the release that does, Plane::free_plane.
SkyBox* SkyBox::new_sky_box() {
    return new (mem_alloc(sizeof(SkyBox))) SkyBox;
}

void SkyBox::init(uint8_t cube) {
    create(0, 0, 0, 1);
    cube_mapped = cube;
    if (cube) convert_vertex_format(3, nullptr);
}

// Appends after whatever the plane already holds: 8 vertices and 12 triangles for a cube-mapped
// box, or 4 vertices and 2 triangles for each face in the mask.
void SkyBox::build(float half_edge, int32_t first_material, int32_t face_mask) {
    size = half_edge;
    const float s = half_edge;
    // The vertices below are written through VertexUnlit3 pointers, so the format has to be set
    // before they are added; init does it only for a cube-mapped box.
    convert_vertex_format(3, nullptr);
    if (cube_mapped) {
        const int32_t first = add_vertices(8, VERTEX_SPARE);
        auto* v = static_cast<VertexUnlit3*>(own_vertices()) + first;
        // With s = 1000, corner 0 lies at (-1000, 1000, 1000) and looks up the direction (-1000,
        // 1000, -1000). It needs no normalising, as a cube map uses only the direction.
        for (int i = 0; i < 8; ++i) {
            const float x = CUBE_CORNERS[i][0] * s, y = CUBE_CORNERS[i][1] * s, z = CUBE_CORNERS[i][2] * s;
            // The cube map is y-up: the direction of a world point (x, y, z) is (-y, z, x).
            v[i] = {x, y, z, WHITE, -y, z, x};
        }
        const int32_t f = add_faces(12, FACE_SPARE);
        for (int i = 0; i < 12; ++i)
            set_face(f + i, first_material, first + CUBE_FACES[i][0], first + CUBE_FACES[i][1],
                     first + CUBE_FACES[i][2]);
        return;
    }
    int32_t k = 0;
    for (int face = 0; face < 6; ++face) {
        if (!(face_mask & (1 << face))) continue;
        const int32_t first = add_vertices(4, VERTEX_SPARE);
        // Fetched again after each add_vertices, so nothing here relies on the array staying in
        // place as it grows.
        auto* v = static_cast<VertexUnlit3*>(own_vertices()) + first;
        for (int i = 0; i < 4; ++i)
            v[i] = {FACE_CORNERS[face][i][0] * s,
                    FACE_CORNERS[face][i][1] * s,
                    FACE_CORNERS[face][i][2] * s,
                    WHITE,
                    FACE_UV[i][0],
                    FACE_UV[i][1],
                    1.0f};
        const int32_t f = add_faces(2, FACE_SPARE);
        set_face(f, first_material + k, first, first + 1, first + 2);
        set_face(f + 1, first_material + k, first + 2, first + 1, first + 3);
        // Counts the faces built, not the face number: mask 5 gives face 0 the first material and
        // face 2 the second, matching create_box, which adds materials for masked faces only.
        ++k;
    }
}

// The names are indexed by face number: mask 5 reads names[0] and names[2], so a skipped face
// still needs its place in the array.
Plane* SkyBox::create_box(float half_edge, int32_t face_mask, const char (*names)[8]) {
    SkyBox* sky = new_sky_box();
    sky->init(0);
    for (int face = 0; face < 6; ++face)
        if (face_mask & (1 << face)) add_textured_material(sky, names[face], 1);
    sky->build(half_edge, 0, face_mask);
    finish(sky);
    return sky;
}

SkyBox* SkyBox::load_model(const char* path, int32_t stage_mode, int32_t blend_mode) {
    SkyBox* sky = new_sky_box();
    FileMem file;
    if (!model_dir.open_file(file, path, 0) || !sky->load_static(file, 0)) {
        Plane* p = sky;
        Plane::free_plane(p);
        return nullptr;
    }
    // Replaces the modes of every material the file brought, so one loader serves both the sky and
    // the overlay.
    for (int32_t m = 0; m < sky->material_count; ++m) {
        sky->materials[m].stage_mode = stage_mode;
        sky->materials[m].blend_mode = blend_mode;
    }
    return sky;
}

void SkyBox::load_sky(Scene* scene, const char* sky_name) {
    if (!sky_name || !*sky_name || !strcasecmp(sky_name, "none")) {
        scene->set_sky(nullptr);
        return;
    }
    const bool shader_path = sys3d.vs_usable != 0;
    SkyBox* sky = nullptr;
    if (shader_path) {
        sky = load_model(sky_name, SKY_STAGE_MODE, SKY_BLEND_MODE);
        if (sky) sky->flags_a |= A_SCATTERING;
    } else if (sys3d.has_cube_maps) {
        sky = new_sky_box();
        sky->init(1);
        add_textured_material(sky, "SKY1", 2);
        sky->build(WORLD_SKY_SIZE, 0, ALL_FACES);
    } else {
        sky = new_sky_box();
        sky->init(0);
        char name[8] = "SKY11";
        for (int face = 0; face < 6; ++face) {
            // Only the last digit changes: face 0 gives "SKY11" and face 5 "SKY16", in the order
            // of FACE_CORNERS.
            name[4] = char('1' + face);
            add_textured_material(sky, name, 1);
        }
        sky->build(WORLD_SKY_SIZE, 0, ALL_FACES);
    }
    // A model that failed to load leaves sky null; the scene then gets no main layer, but the
    // overlay is still tried.
    if (sky) finish(sky);
    scene->set_sky(sky);

    const std::string overlay = overlay_name(sky_name);
    if (overlay.empty() || !model_dir.file_exists(overlay.c_str())) {
        scene->set_sky_overlay(nullptr);
        return;
    }
    SkyBox* layer =
        shader_path ? load_model(overlay.c_str(), OVERLAY_STAGE_MODE, OVERLAY_BLEND_MODE) : nullptr;
    if (!layer) layer = new_sky_box(); // off the shader path it stays empty and is never drawn
    layer->flags_a |= A_TINT;
    layer->color = HALF_WHITE;
    finish(layer);
    scene->set_sky_overlay(layer);
}
