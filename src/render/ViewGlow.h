#pragma once
// The glow of a 3D view, made when the view's glow is first switched. What stands here: the
// switch, the update interval the video options choose, the pass number the view asks about,
// and the frame entry, which draws the view's plain picture (no glow is added).
#include <cstdint>

class View3D;

class ViewGlow {
public:
    uint8_t enabled = 0;
    int32_t update_interval = 0; // frames between glow updates
    int32_t pass = 0;            // the glow's own pass while it draws (2 and 3 are its scene passes)
    // Set after a display change: every view glow rebuilds at its next update, at the back
    // buffer's new size.
    static inline uint8_t glow_rebuild_request = 0;

    static void request_rebuild(uint8_t flag) { glow_rebuild_request = flag; }

    void set_enabled(bool on) { enabled = on; }
    void set_update_interval(int32_t frames) { update_interval = frames; }
    // The view's frame: render or render_shadowed as the shadow option says.
    void render(View3D* view, int32_t flag);
};

// The blur kernel of the object glow's two passes, nine taps each way.
extern float glow_h_weights[9];
extern float glow_h_offsets[9];
extern float glow_v_weights[9];
extern float glow_v_offsets[9];
