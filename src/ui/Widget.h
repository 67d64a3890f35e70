#pragma once
// The base of every screen element of the interface: a rectangle, three option bytes and
// four operations each element gives itself (init, deinit, detect, disp).
#include <cstdint>

class Widget {
public:
    int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    uint8_t created = 0;
    uint8_t scale = 0; // the rectangle is authored for 640 x 480
    uint8_t accepts_input = 0;
    uint8_t visible = 0;

    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    virtual ~Widget() = default;

    virtual int32_t init() { return 1; }
    virtual int32_t deinit() { return 1; }
    virtual int32_t detect() { return 0; }
    virtual void disp(int32_t) {}

    // Stores the rectangle and the options, runs init and marks the widget created when it
    // succeeded; returns whether it did.
    int32_t create(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t scale_flag,
                   uint8_t input_flag, uint8_t visible_flag);
    // Runs deinit of a created widget; it stays created when deinit fails.
    void destroy();
    void disp_if_visible(int32_t layer);
    bool is_visible() const { return created && visible; }
};
