#pragma once
// The device's render target 0, depth-stencil surface and viewport at the moment of
// construction, held (one reference each) until destruction, for a pass that draws into a
// texture of its own and then puts the frame's surfaces back with `restore`.
#include "platform/gfx/GfxTypes.h"

class GfxSurface;

class SavedRenderTarget {
public:
    GfxSurface* target = nullptr;
    GfxSurface* depth = nullptr;
    GfxViewport viewport = {};

    SavedRenderTarget();
    ~SavedRenderTarget();
    SavedRenderTarget(const SavedRenderTarget&) = delete;
    SavedRenderTarget& operator=(const SavedRenderTarget&) = delete;

    void restore() const;
};
