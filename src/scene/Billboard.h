#pragma once
// A textured, coloured quad that turns toward the camera of the view that draws it. Its
// plane is a fixed unit square; size, orientation and place go into the plane's own
// transform node at each update, so a billboard costs one matrix per view and frame and
// only a colour change touches its vertices. Game classes derive from it.
#include "platform/math/MathTypes.h"
#include "scene/Color.h"

#include <cstdint>

class Plane;
class View3D;

class Billboard {
public:
    enum : int32_t { FACING = 0, FLAT = 1, UPRIGHT = 2 };
    enum : uint32_t { KIND_ORDINARY = 0, KIND_SKY = 2 };

    uint8_t initialised = 0;
    uint32_t kind = 0;      // set by the owner after init; 2 draws it with the sky
    Plane* plane = nullptr; // owned, except after a deinit with the keep flag
    D3DVECTOR position = {};
    float sort_depth = 0; // read by the scene's far-to-near queue
    float width = 0, height = 0;
    int32_t orientation = 0;
    float camera_offset = 0;     // moved this far from position toward the eye
    float camera_follow[3] = {}; // per axis, the share of the eye position added

    Billboard() = default;
    Billboard(const Billboard&) = delete;
    Billboard& operator=(const Billboard&) = delete;
    virtual ~Billboard() { deinit(0); }

    // Does nothing at all when already initialised.
    void init(const D3DVECTOR& at, float new_width, float new_height, const char* texture_name,
              int32_t new_orientation, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, uint8_t flag,
              float offset, float follow_x, float follow_y, float follow_z, int32_t blend_mode,
              int32_t stage_mode, int32_t pass_kind, uint32_t lighting_mode);
    // With keep set the plane stays alive for its new owner.
    void deinit(uint8_t keep = 0);
    // Orients, sizes and places the quad for the view's camera.
    void update(View3D* view);
    // position plus the camera-follow part of the eye, without the camera offset.
    D3DVECTOR get_centre(View3D* view);

    void set_position(const D3DVECTOR& at) { position = at; }
    void set_width(float w) { width = w; }
    void set_height(float h) { height = h; }
    float get_width() const { return width; }
    float get_height() const { return height; }
    // A plane that shares its geometry first takes its own copy.
    void set_colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // The colour of vertex 0 in the order init takes it: bytes red, green, blue, alpha.
    void get_colour(Color* out) const;
    Plane* get_plane() const { return plane; }

private:
    void write_colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
};

// One entry of a scene's per-frame billboard queue; deleting a node deletes the rest of its chain.
struct BillboardQueueNode {
    Billboard* billboard = nullptr;
    BillboardQueueNode* next = nullptr;

    ~BillboardQueueNode() { delete next; }
};
