#pragma once
// What the horizontal and the vertical scroll bar share: an integer position within a range,
// shown as a thumb on a track, moved by a press on the track, a drag of the thumb and the
// wheel over an area of the owner's choice. The bar draws nothing itself: the owner's draw
// callback paints it, asking where the thumb lies. Lists use the scroll-bar form (item
// extent 1, a page of visible rows), options the slider form (a thumb of fixed size).
#include "ui/Widget2D.h"

#include <cstdint>

class ScrollBar {
public:
    using DrawCallback = int32_t (*)(ScrollBar* bar, uint8_t layer);

    Widget2D head;
    uint8_t created = 0;
    int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1; // the track, inclusive
    int16_t thumb_size = 0;                     // layout pixels
    uint8_t drawn = 0;
    uint8_t wheel_enabled = 0;
    uint8_t wheel_area_scale = 1;
    int16_t wheel_x1 = 1, wheel_y1 = 1, wheel_x2 = 0, wheel_y2 = 0;
    int8_t item_extent = -1; // 1 lists, 0 sliders
    int32_t minimum = 0, maximum = 0;
    int32_t page = 0;
    int32_t position = 0;
    uint8_t dragging = 0;
    int16_t drag_mouse_start = 0;
    int16_t drag_thumb_start = 0;
    int32_t drag_old_position = 0;
    DrawCallback draw_callback = nullptr;

    int32_t init(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, int32_t page_size, DrawCallback callback,
                 uint8_t scale, uint8_t enabled, uint8_t visible);
    int32_t init_slider(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, int16_t thumb,
                        DrawCallback callback, uint8_t scale, uint8_t enabled, uint8_t visible);
    int32_t deinit();

    void set_range(int32_t min_value, int32_t max_value, int32_t pos);
    void set_min(int32_t v);
    void set_max(int32_t v);
    int32_t set_position(int32_t v);
    int32_t set_position_and_disp(int32_t v, uint8_t layer);
    // -1 for the right or bottom keeps the width or height.
    void move(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2);
    void set_wheel_area(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2);
    bool is_empty() const;
    int32_t last_position() const;

    int32_t disp(uint8_t layer);
    // 0 nothing; 1 taken (the position may have moved); 2 a drag step that left it.
    int32_t detect();

protected:
    explicit ScrollBar(bool is_vertical) : vertical(is_vertical) {}
    ~ScrollBar() = default;

    // Along the bar's axis, in screen pixels.
    int32_t thumb_start() const;
    int32_t thumb_end() const;
    int32_t position_from_pixel(int32_t p) const;

private:
    bool vertical;

    int32_t span() const { return maximum - minimum + item_extent; }
    void clamp_position();
    // The track's start and end on the axis and the axis's scale factor.
    void axis(int32_t* start, int32_t* end, float* factor) const;
    int32_t track_length() const;
};
