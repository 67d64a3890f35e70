/*
 * Turns a position in a range into thumb pixels and mouse input back into a position. init sets up
 * the geometry but leaves range and position alone, so set_range, and wheel settings other than
 * the defaults, come after it. disp runs the owner's callback and records in `drawn` that the bar
 * was painted; detect ignores input until then. Both directions measure along one axis in screen
 * pixels, which lets the same arithmetic serve vertical and horizontal bars.
 */
#include "ui/ScrollBar.h"

#include "core/Misc.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/View2D.h"

#include <algorithm>

namespace {
constexpr int32_t DEFAULT_WHEEL_STEP = 120;

void keep_extent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t& x1, int16_t& y1, int16_t& x2,
                 int16_t& y2) {
    // The extent is taken before x1 and y1 change: moving 10..30 to 50 with -1 for the end gives
    // 50..70.
    const int16_t w = int16_t(x2 - x1), h = int16_t(y2 - y1);
    x1 = a, y1 = b;
    x2 = c == -1 ? int16_t(a + w) : c;
    y2 = d == -1 ? int16_t(b + h) : d;
}
} // namespace

int32_t ScrollBar::init(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, int32_t page_size,
                        DrawCallback callback, uint8_t scale, uint8_t enabled, uint8_t visible) {
    x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2;
    thumb_size = 0;
    head.scale = scale, head.enabled = enabled, head.visible = visible;
    drawn = 0;
    wheel_enabled = 0;
    wheel_area_scale = scale;
    wheel_x1 = wheel_y1 = 0;
    // Until set_wheel_area narrows it, the wheel area covers the full 640 by 480 layout, or the
    // whole display mode when unscaled.
    wheel_x2 = int16_t(scale ? 639 : cur_display_mode.width - 1);
    wheel_y2 = int16_t(scale ? 479 : cur_display_mode.height - 1);
    item_extent = 1;
    page = page_size;
    dragging = 0;
    draw_callback = callback;
    created = 1;
    return 1;
}

int32_t ScrollBar::init_slider(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, int16_t thumb,
                               DrawCallback callback, uint8_t scale, uint8_t enabled, uint8_t visible) {
    init(ax1, ay1, ax2, ay2, 0, callback, scale, enabled, visible);
    // Must follow init, which sets thumb_size to 0 and item_extent to 1. With extent and page both
    // 0 the position can reach `maximum` itself.
    thumb_size = thumb;
    item_extent = 0;
    return 1;
}

int32_t ScrollBar::deinit() {
    draw_callback = nullptr;
    created = 0;
    return 1;
}

void ScrollBar::clamp_position() {
    // The last page stays full: rows 0..9 with a page of 4 stop at 9 + 1 - 4 = 6. The minimum is
    // applied second, so it wins when the page exceeds the range.
    position = std::min(position, maximum + item_extent - page);
    position = std::max(position, minimum);
}

void ScrollBar::set_range(int32_t min_value, int32_t max_value, int32_t pos) {
    set_min(min_value);
    set_max(max_value);
    // Set last, because both setters above clamp the old position against a half-updated range.
    set_position(pos);
}

void ScrollBar::set_min(int32_t v) {
    minimum = v;
    clamp_position();
}

void ScrollBar::set_max(int32_t v) {
    maximum = v;
    clamp_position();
}

int32_t ScrollBar::set_position(int32_t v) {
    position = v;
    clamp_position();
    return position;
}

int32_t ScrollBar::set_position_and_disp(int32_t v, uint8_t layer) {
    set_position(v);
    return disp(layer);
}

void ScrollBar::move(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2) {
    keep_extent(ax1, ay1, ax2, ay2, x1, y1, x2, y2);
}

void ScrollBar::set_wheel_area(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2) {
    keep_extent(ax1, ay1, ax2, ay2, wheel_x1, wheel_y1, wheel_x2, wheel_y2);
}

bool ScrollBar::is_empty() const {
    return span() <= 0;
}

int32_t ScrollBar::last_position() const {
    if (is_empty()) return minimum;
    // The upper bound keeps a list with page 0 from answering one past `maximum`.
    return std::clamp(maximum + item_extent - page, minimum, std::max(minimum, maximum));
}

void ScrollBar::axis(int32_t* start, int32_t* end, float* factor) const {
    int32_t a = x1, b = y1, c = x2, d = y2;
    float fx = 1.0f, fy = 1.0f;
    if (head.scale) View2D::scale_to_screen(x1, y1, x2, y2, &fx, &fy, &a, &b, &c, &d);
    *start = vertical ? b : a;
    *end = vertical ? d : c;
    *factor = vertical ? fy : fx;
}

int32_t ScrollBar::track_length() const {
    int32_t start, end;
    float f;
    axis(&start, &end, &f);
    // The pixels the thumb's start can travel over; a list has thumb_size 0 and so gets the whole
    // track.
    return end - start + 1 - misc.round(double(thumb_size) * f);
}

int32_t ScrollBar::thumb_start() const {
    int32_t start, end;
    float f;
    axis(&start, &end, &f);
    if (is_empty()) return start;
    // Rows 0..9, page 4, position 3 on a track 100..199: 100 + 3 * 100 / 10 = 130, and thumb_end
    // gives 100 + 7 * 100 / 10 - 1 = 169. The product is 64-bit so that large ranges do not
    // overflow.
    const int64_t at = start + int64_t(position - minimum) * track_length() / span();
    return int32_t(std::clamp<int64_t>(at, start, end));
}

int32_t ScrollBar::thumb_end() const {
    int32_t start, end;
    float f;
    axis(&start, &end, &f);
    if (is_empty()) return end;
    const int64_t at = start + misc.round(double(thumb_size) * f) +
                       int64_t(position + page - minimum) * track_length() / span() - 1;
    return int32_t(std::clamp<int64_t>(at, start, end));
}

int32_t ScrollBar::position_from_pixel(int32_t p) const {
    int32_t start, end;
    float f;
    axis(&start, &end, &f);
    const int64_t track = track_length();
    const int64_t v = int64_t(p - start) * span();
    // Rounds to the nearest position, halves upward. With that track, pixel 134 gives (100 + 680)
    // / 100 / 2 = 3 and pixel 135 gives (100 + 700) / 100 / 2 = 4.
    const int64_t q = ((track + 2 * v) / track) / 2;
    return int32_t(std::clamp<int64_t>(minimum + q, minimum, last_position()));
}

int32_t ScrollBar::disp(uint8_t layer) {
    if (!created) return 0;
    if (!head.visible) {
        drawn = 0;
        return 0;
    }
    if (draw_callback && draw_callback(this, layer)) {
        drawn = 1;
        return 1;
    }
    // `drawn` keeps its value here, so a layer pass in which the callback paints nothing does not
    // switch off input.
    return 0;
}

int32_t ScrollBar::detect() {
    if (!created || !head.visible || !head.enabled || !drawn) return 0;
    const InputDevice& in = input_device;
    if (dragging) {
        if (!in.is_button_down(BUTTON_LEFT)) dragging = 0; // this call still moves the thumb
        drag_old_position = position;
        const int32_t mouse = vertical ? in.mouse_y : in.mouse_x;
        // Measured from the press, not from the last step, so rounding never accumulates: pressed
        // at 140 with the thumb at 130, a mouse at 160 asks for pixel 150.
        position = position_from_pixel(mouse - drag_mouse_start + drag_thumb_start);
        return position != drag_old_position ? 1 : 2;
    }
    int32_t a = x1, b = y1, c = x2, d = y2;
    float fx, fy;
    if (head.scale) View2D::scale_to_screen(x1, y1, x2, y2, &fx, &fy, &a, &b, &c, &d);
    const int32_t t1 = thumb_start(), t2 = thumb_end();
    if (in.is_pressed_in_area(a, b, c, d, BUTTON_LEFT)) {
        const int32_t p = vertical ? in.left_button.press_y : in.left_button.press_x;
        if (p < t1 || p > t2) position = position_from_pixel(p - (t2 - t1) / 2); // centred on the press
        dragging = 1;
        drag_mouse_start = int16_t(p);
        // Read after a press on the track has moved the thumb, so the drag starts from the new
        // place.
        drag_thumb_start = int16_t(thumb_start());
        drag_old_position = position;
        return 1;
    }
    const int32_t delta = in.delta_z;
    // A wheel movement against the direction of last_delta_z is ignored; a last_delta_z of 0 lets
    // either direction through.
    if (wheel_enabled && delta != 0 && int64_t(delta) * in.last_delta_z >= 0) {
        int32_t wa = wheel_x1, wb = wheel_y1, wc = wheel_x2, wd = wheel_y2;
        if (wheel_area_scale)
            View2D::scale_to_screen(wheel_x1, wheel_y1, wheel_x2, wheel_y2, &fx, &fy, &wa, &wb, &wc, &wd);
        if (in.is_mouse_in_area(wa, wb, wc, wd)) {
            const int32_t step = in.get_wheel_step() > 0 ? in.get_wheel_step() : DEFAULT_WHEEL_STEP;
            // Whole steps only: with a step of 120, a delta of 240 moves two positions, while 60
            // moves none yet still counts as taken.
            const int32_t steps = delta / step;
            set_position(vertical ? position - steps : position + steps);
            return 1;
        }
    }
    return 0;
}
