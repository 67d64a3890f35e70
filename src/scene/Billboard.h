#pragma once
// A camera-facing quad of a scene. What stands here: what the scene owns and draws of it:
// its kind (2 = sky billboard), its plane, its centre and size, its sort depth for the
// queue, and the per-frame turn toward the camera (counted).
#include "platform/math/MathTypes.h"

#include <cstdint>

class Plane;
class View3D;

class Billboard {
public:
    int32_t kind = 0;
    uint8_t initialised = 0;
    Plane* plane = nullptr; // owned
    D3DVECTOR centre = {};
    float width = 0, height = 0;
    float sort_depth = 0;
    int32_t updates = 0;

    Billboard() = default;
    Billboard(const Billboard&) = delete;
    Billboard& operator=(const Billboard&) = delete;
    virtual ~Billboard() { deinit(); }

    void init() { initialised = 1; }
    // Deletes the plane.
    void deinit();
    // Ends the billboard; with keep_plane set its plane belongs to someone else and stays.
    void release(int32_t keep_plane) {
        if (keep_plane) plane = nullptr;
        deinit();
    }
    void update(View3D*) { ++updates; }
    Plane* get_plane() const { return plane; }
    const D3DVECTOR& get_centre() const { return centre; }
};

// One entry of a scene's per-frame billboard queue; deleting a node deletes the rest of its chain.
struct BillboardQueueNode {
    Billboard* billboard = nullptr;
    BillboardQueueNode* next = nullptr;

    ~BillboardQueueNode() { delete next; }
};
