#pragma once
// The batching buffer of a view: static geometry of the frame grouped by material and light
// set before it is drawn. What stands here: the frame's steps, counted, and the light and
// light-set ids it hands out (each its previous id, or 1 for a new one).
#include <cstdint>

class Light;
class Scene;
class Sector;
class View3D;

class RenderBatch {
public:
    int32_t frames_begun = 0;
    int32_t flushes = 0;

    void begin_frame() { ++frames_begun; }
    void end_frame() {}
    void compact() {}
    void flush(Scene*, View3D*, int32_t) { ++flushes; }
    int32_t find_light(int32_t previous, Light*) { return previous ? previous : 1; }
    int32_t find_light_set(int32_t previous, Sector*) { return previous ? previous : 1; }
};
