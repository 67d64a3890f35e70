#pragma once
// One post-effect frame's switching of render targets: the device's render target and
// depth-stencil surface are taken at the start and put back at the end, the level-0 surface
// of each target texture is taken once, and every reference taken is released at the end.
#include <cstdint>

class GfxSurface;
class Texture;

class TargetSwitch {
public:
    static constexpr int MAX_SURFACES = 16;

    GfxSurface* saved_target = nullptr;
    GfxSurface* saved_depth = nullptr;
    GfxSurface* taken[MAX_SURFACES] = {};
    int32_t taken_count = 0;

    TargetSwitch() = default;
    TargetSwitch(const TargetSwitch&) = delete;
    TargetSwitch& operator=(const TargetSwitch&) = delete;
    ~TargetSwitch() { end(); }

    // Takes the current render target 0 and depth-stencil surface.
    void begin();
    // Level 0 of a target texture, kept until `end`; null without one.
    GfxSurface* surface_of(Texture* texture);
    // Makes the surface render target 0. The depth-stencil surface goes to none when the
    // target is smaller than it, unless the pass keeps it for depth testing; a depth surface
    // smaller than the target is never left attached.
    void set_target(GfxSurface* target, bool keep_depth = false);
    // Clears render target 0 (colour only).
    static void clear(uint32_t colour);
    // Puts the saved surfaces back and releases every reference taken.
    void end();

    // A fresh target cleared to the colour, with no depth surface meanwhile; the surfaces
    // current before are put back.
    static void clear_fresh(Texture* texture, uint32_t colour);
};
