#pragma once
// The sky: a plane drawn around the camera before everything else (the scene moves it to
// the eye every frame). It builds its own geometry: one cube-mapped box of a single
// material, or up to six separately textured faces. A scene's second sky layer, usually a
// model read from a file, is destroyed the same way.
//
// Skies live in blocks of the memory manager like every plane, so that the scene that owns
// them frees them as planes.
#include "mesh/Plane.h"

#include <cstdint>

class Scene;

class SkyBox : public Plane {
public:
    static constexpr int32_t ALL_FACES = 63;
    static constexpr float WORLD_SKY_SIZE = 1000.0f;

    uint8_t cube_mapped = 0; // 1: a single cube-mapped box, 0: six faces
    uint8_t reserved[3] = {};
    float size = 0; // half the edge of the box

    SkyBox() : Plane(1, 0) {}
    ~SkyBox() { clear(); }

    static SkyBox* new_sky_box();

    // An empty plane with its own node, in vertex format 3 when cube-mapped.
    void init(uint8_t cube);
    // Appends the box's geometry; the caller has added the materials and afterwards marks the
    // plane changed and groups its faces. A cube-mapped box ignores the face mask.
    void build(float half_edge, int32_t first_material, int32_t face_mask);
    void clear() { Plane::clear(); }

    // The scene's sky layers from a sky model name: the model and its "a.smo" overlay on the
    // shader path, else a box of the cube texture "SKY1" or of the six textures "SKY11" to
    // "SKY16". An empty name or "none" gives the scene no sky.
    static void load_sky(Scene* scene, const char* sky_name);
    // A six-face box of the given size whose faces of the mask carry the named textures in
    // face order, ready to be handed to a scene.
    static Plane* create_box(float half_edge, int32_t face_mask, const char (*names)[8]);

private:
    static SkyBox* load_model(const char* path, int32_t stage_mode, int32_t blend_mode);
};
