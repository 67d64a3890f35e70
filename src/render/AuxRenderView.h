#pragma once
// The auxiliary render-target view: an off-screen view of its own (render targets of 256 and
// 512 pixels) that a 3D view may keep beside it, made on first use and updated each frame.
// No more than its life with its owner is asked of it.
#include <cstdint>

class View3D;

class AuxRenderView {
public:
    static constexpr int32_t TARGET_SIZES[2] = {256, 512};

    AuxRenderView() = default;
    ~AuxRenderView() { deinit(); }
    AuxRenderView(const AuxRenderView&) = delete;
    AuxRenderView& operator=(const AuxRenderView&) = delete;

    View3D* owner = nullptr; // the view it renders for

    // Makes it ready to render for `view`.
    void init(View3D* view);
    // Brings its targets up to date with the owner's frame.
    void update();
    void deinit();
};
