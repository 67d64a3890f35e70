#pragma once
// The glow of a 3D view, made when the view's glow mode is first set. Only the update
// interval the video options choose stands here until the glow effect is built.
#include <cstdint>

class ViewGlow {
public:
    int32_t update_interval = 0; // frames between glow updates
    // Set after a display change: every view glow rebuilds at its next update, at the back
    // buffer's new size.
    static inline uint8_t glow_rebuild_request = 0;

    static void request_rebuild(uint8_t flag) { glow_rebuild_request = flag; }

    void set_update_interval(int32_t frames) { update_interval = frames; }
};

// The blur kernel of the object glow's two passes, nine taps each way.
extern float glow_h_weights[9];
extern float glow_h_offsets[9];
extern float glow_v_weights[9];
extern float glow_v_offsets[9];
