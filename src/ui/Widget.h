#pragma once
// The base of every interface screen: a rectangle, four state bytes and the four operations
// each screen gives itself (init, deinit, detect, disp). The base gives every screen the
// same life cycle, the same draw entry per layer and the same input entry, which swallows
// left presses on the screen so that they never fall through to the world behind it.
#include <cstdint>

class Widget {
public:
    uint8_t created = 0;
    int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1; // inclusive
    int16_t w = 0, h = 0;
    uint8_t scale = 0;         // the rectangle is authored for 640 x 480
    uint8_t accepts_input = 0; // takes part in input
    uint8_t visible = 0;
    uint8_t drawn = 0; // the last layer call drew; input is taken only while set

    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    // Each screen that can still be created at exit writes its own `if (created) destroy();`
    // destructor: here the screen's own deinit is no longer reachable, the derived part is gone.
    virtual ~Widget() = default;

    // Non-zero: ready.
    virtual int32_t init() { return 1; }
    // Non-zero: released.
    virtual int32_t deinit() { return 1; }
    // Non-zero: the screen handled the input.
    virtual int32_t detect(uint8_t) { return 0; }
    // Non-zero: something of the layer was drawn.
    virtual int32_t disp(uint8_t) { return 0; }

    // Stores the rectangle and the options, runs init and marks the widget created when it
    // succeeded; returns whether it did.
    int32_t create(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t scale_flag,
                   uint8_t input_flag, uint8_t visible_flag);
    // Runs deinit; 1 (and no longer created) when it succeeded.
    int32_t destroy();
    int32_t disp_if_visible(uint8_t layer);
    // 1 when the input was taken by this widget.
    int32_t detect_if_active(uint8_t arg);
    bool is_visible() const { return created && visible; }
};
