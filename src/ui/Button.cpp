/*
 * Sets up, draws and polls one button. An init method comes first: it fixes the rectangles and
 * sets `created`, which the setters, `detect` and `disp` check. Each frame `disp` picks a bitmap
 * from `head.enabled`, `pressed` and the mouse position and sets `drawn`, without which `detect`
 * reports nothing. `detect` in turn changes `pressed` and `last_input`, so a press shows at the
 * next drawing. The drawing rectangle and the hit area are separate, and both go through View2D
 * when `head.scale` is set.
 */
#include "ui/Button.h"

#include "audio/SoundMan.h"
#include "core/CodePageText.h"
#include "core/Misc.h"
#include "shell/InputDevice.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/UiHooks.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>

uint32_t (*Button::clock)() = Misc::get_time;

namespace {
// Copies when the text fits the field (at most `max` characters); longer ones are ignored.
void copy_if_fits(char* dest, const char* src, size_t max) {
    // `max` leaves out the terminator, so the field needs max + 1 bytes. A null or longer text
    // leaves the old content in place.
    if (src && std::strlen(src) <= max) std::strcpy(dest, src);
}
// Copies at most `max` characters, always terminated.
void copy_cut(char* dest, const char* src, size_t max) {
    if (!src) return;
    std::strncpy(dest, src, max);
    dest[max] = 0;
}
} // namespace

// Runs after x1 to y2 are set, because the hit rectangle is copied from them. A second init also
// loses any hit area or sound chosen earlier.
void Button::setup_common(uint8_t hold, uint8_t is_pressed, uint8_t scale, uint8_t enabled, uint8_t visible) {
    hit_x1 = x1, hit_y1 = y1, hit_x2 = x2, hit_y2 = y2;
    hold_mode = hold;
    pressed = is_pressed;
    head.scale = scale;
    head.enabled = enabled;
    head.visible = visible;
    drawn = 0;
    shape = 0;
    help_kind = 1;
    std::strcpy(sound_name, "I_BUTTON");
    created = 1;
}

int32_t Button::init(int16_t x, int16_t y, BmpRes* set, const char* up, const char* down, const char* over,
                     const char* disabled, uint8_t hold, uint8_t is_pressed, uint8_t scale, uint8_t enabled,
                     uint8_t visible, uint8_t is_panel, int16_t width, int16_t height) {
    if (!set) return 0;
    const char* names[4] = {up, down, over, disabled};
    const BmpEntry* found = nullptr;
    // The first name that is not null decides the size, found or not; later names are not tried.
    for (const char* n : names)
        if (n) {
            found = set->find(n); // null for a freed or empty set
            break;
        }
    // A panel takes its size from `width` and `height`, so it can do without an entry. A failure
    // here has changed no field.
    if (!is_panel && !found) return 0;
    x1 = x, y1 = y;
    if (is_panel) {
        x2 = int16_t(x + width - 1), y2 = int16_t(y + height - 1);
    } else {
        // Edges are inclusive: x = 10 and a width of 50 give x2 = 59.
        x2 = int16_t(x + found->width - 1), y2 = int16_t(y + found->height - 1);
    }
    bitmap_set = set;
    for (int i = 0; i < 4; ++i) {
        copy_if_fits(states[i].name, names[i], 8);
        states[i].filter = 0;
    }
    panel = is_panel;
    setup_common(hold, is_pressed, scale, enabled, visible);
    copy_if_fits(help_key, down, 8);
    return 1;
}

int32_t Button::init_custom(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, DrawCallback callback,
                            uint8_t hold, uint8_t is_pressed, uint8_t scale, uint8_t enabled,
                            uint8_t visible) {
    x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2;
    draw_callback = callback;
    setup_common(hold, is_pressed, scale, enabled, visible);
    return 1;
}

int32_t Button::init_area(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, uint8_t hold,
                          uint8_t is_pressed, uint8_t scale, uint8_t enabled, uint8_t visible) {
    return init_custom(ax1, ay1, ax2, ay2, nullptr, hold, is_pressed, scale, enabled, visible);
}

// Drops the borrowed pointers without freeing anything. With `created` at 0 the setters, `detect`
// and `disp` return at once until another init; texts and rectangles keep their values.
int32_t Button::deinit() {
    bitmap_set = nullptr;
    caption_font = nullptr;
    draw_callback = nullptr;
    user_word_2 = 0;
    created = 0;
    return 1;
}

// ---- settings --------------------------------------------------------------------------------

void Button::set_state_bitmap(int32_t state, const char* name, uint32_t colour, int16_t stage_a,
                              int16_t stage_b, int16_t filter) {
    if (!created || state < 0 || state > 3) return;
    ButtonState& s = states[state];
    copy_if_fits(s.name, name, 8);
    s.colour = colour;
    s.stage_a = stage_a, s.stage_b = stage_b, s.filter = filter;
}

void Button::set_sound(const char* name) {
    if (created) copy_if_fits(sound_name, name, 32);
}

void Button::set_help_key(const char* key) {
    if (!created) return;
    copy_if_fits(help_key, key, 8);
    help_kind = 1;
}

// Longer texts are cut here, not ignored. Kind 2 makes `disp` register these texts instead of the
// key.
void Button::set_help_text(const char* title, const char* text) {
    if (!created) return;
    copy_cut(help_title, title, HELP_TITLE_SIZE);
    copy_cut(help_text, text, HELP_TEXT_SIZE);
    help_kind = 2;
}

void Button::set_disabled_help_key(const char* key) {
    if (!created) return;
    copy_if_fits(disabled_help_key, key, 8);
    disabled_help_kind = 1;
}

void Button::set_disabled_help_text(const char* title, const char* text) {
    if (!created) return;
    copy_cut(disabled_help_title, title, HELP_TITLE_SIZE);
    copy_cut(disabled_help_text, text, HELP_TEXT_SIZE);
    disabled_help_kind = 2;
}

void Button::set_text(const char* text, Font2D* font, uint32_t colour, int16_t stage_a, int16_t stage_b,
                      int16_t filter, int16_t shift_x, int16_t shift_y) {
    if (!created) return;
    copy_if_fits(caption, text, 256);
    caption_font = font;
    caption_colour = colour;
    caption_stage_a = stage_a, caption_stage_b = stage_b, caption_filter = filter;
    caption_shift_x = shift_x, caption_shift_y = shift_y;
}

void Button::set_hit_rect(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, uint8_t relative) {
    if (!created) return;
    shape = 0;
    // Relative corners count from the drawing rectangle's top-left: x1 = 100 and ax1 = 5 give
    // hit_x1 = 105.
    const int16_t dx = relative ? x1 : 0, dy = relative ? y1 : 0;
    hit_x1 = int16_t(ax1 + dx), hit_y1 = int16_t(ay1 + dy), hit_x2 = int16_t(ax2 + dx),
    hit_y2 = int16_t(ay2 + dy);
}

void Button::set_hit_triangle(const int16_t points[6], uint8_t relative) {
    if (!created) return;
    shape = 1;
    for (int i = 0; i < 6; ++i)
        triangle[i] = int16_t(points[i] + (relative ? (i % 2 ? y1 : x1) : 0));
}

void Button::move(int16_t a, int16_t b, int16_t c, int16_t d, uint8_t relative) {
    // Taken before the edges change, so that -1 for c or d can keep the old size of a rectangle.
    const int16_t w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    // Here c and d are offsets for the right and bottom edges unless -1. From x1 = 10 and x2 = 59,
    // a = 5 with c = -1 gives 15 and 64; c = 0 gives 15 and 59, a narrower button.
    if (relative && shape == 0) {
        x1 = int16_t(x1 + a), y1 = int16_t(y1 + b);
        hit_x1 = int16_t(hit_x1 + a), hit_y1 = int16_t(hit_y1 + b);
        if (c == -1)
            x2 = int16_t(x1 + w - 1), hit_x2 = int16_t(hit_x1 + w - 1);
        else
            x2 = int16_t(x2 + c), hit_x2 = int16_t(hit_x2 + c);
        if (d == -1)
            y2 = int16_t(y1 + h - 1), hit_y2 = int16_t(hit_y1 + h - 1);
        else
            y2 = int16_t(y2 + d), hit_y2 = int16_t(hit_y2 + d);
    } else if (relative) {
        for (int i = 0; i < 6; ++i)
            triangle[i] = int16_t(triangle[i] + (i % 2 ? b : a));
        x1 = int16_t(x1 + a), y1 = int16_t(y1 + b), x2 = int16_t(x2 + c), y2 = int16_t(y2 + d);
    } else if (shape == 0) {
        // An absolute move makes the hit rectangle equal to the drawing one, so a separate area
        // has to be set again afterwards.
        x1 = hit_x1 = a, y1 = hit_y1 = b;
        x2 = hit_x2 = c == -1 ? int16_t(x1 + w - 1) : c;
        y2 = hit_y2 = d == -1 ? int16_t(y1 + h - 1) : d;
    } else {
        // The triangle keeps its place relative to the rectangle's top-left corner.
        const int16_t dx = int16_t(a - x1), dy = int16_t(b - y1);
        for (int i = 0; i < 6; ++i)
            triangle[i] = int16_t(triangle[i] + (i % 2 ? dy : dx));
        x1 = a, y1 = b, x2 = c, y2 = d;
    }
}

// ---- per frame -------------------------------------------------------------------------------

void Button::screen_hit(int32_t r[4], int32_t tri[6]) const {
    // Both outputs start as unscaled copies and only the one for the current shape is scaled, so
    // callers must read the one `shape` selects.
    r[0] = hit_x1, r[1] = hit_y1, r[2] = hit_x2, r[3] = hit_y2;
    for (int i = 0; i < 6; ++i)
        tri[i] = triangle[i];
    if (!head.scale) return;
    float fx, fy;
    if (shape == 0) {
        View2D::scale_to_screen(hit_x1, hit_y1, hit_x2, hit_y2, &fx, &fy, &r[0], &r[1], &r[2], &r[3]);
    } else {
        const int32_t in[6] = {triangle[0], triangle[1], triangle[2], triangle[3], triangle[4], triangle[5]};
        View2D::scale_triangle(in, &fx, &fy, tri);
    }
}

void Button::click_sound() const {
    if (sound_name[0]) sound_man.try_play_sound(sound_name, 0, 0, 0);
}

// Without hold mode a press is reported at once. In hold mode the press only arms the button and
// returns 0; later calls report the release or repeats. `latch` matters only without hold mode,
// `repeat` only in it.
int32_t Button::detect(int32_t hot_key_1, int32_t hot_key_2, int8_t controller_button, uint8_t allow_right,
                       uint8_t latch, int32_t repeat) {
    if (!created || !head.enabled || !head.visible || !drawn) return 0;
    int32_t r[4], t[6];
    screen_hit(r, t);
    const InputDevice& in = input_device;
    auto pressed_in = [&](int32_t b) {
        return shape == 0 ? in.get_press_count_in_area(r[0], r[1], r[2], r[3], b) != 0
                          : in.get_press_count_in_triangle(t[0], t[1], t[2], t[3], t[4], t[5], b) != 0;
    };
    auto released_in = [&](int32_t b) {
        return shape == 0 ? in.is_released_in_area(r[0], r[1], r[2], r[3], b) != 0
                          : in.is_released_in_triangle(t[0], t[1], t[2], t[3], t[4], t[5], b) != 0;
    };
    auto mouse_in = [&] {
        return shape == 0 ? in.is_mouse_in_area(r[0], r[1], r[2], r[3]) != 0
                          : in.is_mouse_in_triangle(t[0], t[1], t[2], t[3], t[4], t[5]) != 0;
    };
    auto controller_down = [&] {
        return controller_button >= 0 && in.controller_state[0].is_pressed(controller_button) != 0;
    };
    // The first match wins. Each return stores the source in `last_input`, then yields the code
    // after the comma; hold mode watches that source for its release.
    auto press = [&]() -> int32_t {
        if (pressed_in(BUTTON_LEFT)) return last_input = 0, 1;
        if (allow_right && pressed_in(BUTTON_RIGHT)) return last_input = 1, 2;
        if (controller_down()) return last_input = 3, 4;
        const int32_t ch = in.event_char;
        // Only the typed character is upper-cased, so hot keys must be given in upper case.
        // `last_input` keeps the raw character, which is compared with `repeat_char` below.
        const int32_t up = ch ? CodePageText::upper_char(uint16_t(ch)) : 0;
        if (up && (up == hot_key_1 || up == hot_key_2 || (hot_key && up == hot_key)))
            return last_input = ch, 3;
        return 0;
    };

    if (!hold_mode) {
        const int32_t result = press();
        if (result) {
            click_sound();
            // With `latch` further presses leave the button down; without it each press toggles
            // it.
            pressed = latch ? 1 : !pressed;
        }
        return result;
    }
    if (!pressed) {
        if (press()) {
            pressed = 1;
            click_sound();
            press_time = clock();
        }
        return 0;
    }
    int32_t result = 0, repeat_value = 0;
    bool cancel = false;
    if (last_input == 0 || last_input == 1) {
        const int32_t b = last_input == 0 ? BUTTON_LEFT : BUTTON_RIGHT;
        // A release inside the area is the click. A release elsewhere, or a button found up,
        // cancels. Dragging off with the button still down does neither: the control stays pressed
        // and repeats pause until the mouse returns.
        if (released_in(b))
            result = last_input == 0 ? 1 : 2;
        else if (in.is_released(b) || !in.is_button_down(b))
            cancel = true;
        else if (mouse_in())
            repeat_value = last_input == 0 ? repeat : 2 * repeat;
    } else if (last_input == 3) {
        if (!controller_down()) result = 4;
    } else if (in.repeat_char != last_input) {
        result = 3;
    }
    // Right-button repeats count double: `repeat` = 5 returns -5 for left and -10 for right. With
    // `repeat` = 0 there are none.
    if (repeat_value) {
        const uint32_t now = clock();
        // Signed: within the first 400 ms the unsigned difference would wrap and repeat at once.
        const int64_t held = int64_t(uint32_t(now - press_time)) - int64_t(REPEAT_DELAY);
        if (held < int64_t(REPEAT_RATE)) return 0;
        // Leaves exactly 100 ms to the next repeat. Pressed at 1000, the button repeats at 1500,
        // sets `press_time` to 1100 and repeats again at 1600.
        press_time = now - REPEAT_DELAY;
        return -repeat_value;
    }
    if (result || cancel) pressed = 0;
    return result;
}

int32_t Button::detect_double_click(uint8_t allow_right) {
    if (!created || !head.enabled || !head.visible || !drawn) return 0;
    int32_t r[4], t[6];
    screen_hit(r, t);
    const InputDevice& in = input_device;
    auto double_in = [&](int32_t b) {
        return shape == 0 ? in.is_double_pressed_in_area(r[0], r[1], r[2], r[3], b) != 0
                          : in.is_double_pressed_in_triangle(t[0], t[1], t[2], t[3], t[4], t[5], b) != 0;
    };
    int32_t result = 0;
    if (double_in(BUTTON_LEFT))
        result = 1, last_input = 0;
    else if (allow_right && double_in(BUTTON_RIGHT))
        result = 2, last_input = 1;
    // `last_input` was set along with the result, so a hold-mode `detect` can follow the release
    // of the same mouse button.
    if (result) {
        pressed = 1;
        click_sound();
    }
    return result;
}

// `layer` is a set of bits: 1 draws the bitmap, 4 the caption. Values with bit 2 draw nothing
// here, except 7, which draws both; a callback gets the value as it is.
int32_t Button::disp(uint8_t layer) {
    if (!created) return 0;
    if (!head.visible) {
        drawn = 0;
        return 0;
    }
    int32_t a = x1, b = y1, c = x2, d = y2;
    float fx = 1.0f, fy = 1.0f;
    if (head.scale) View2D::scale_to_screen(x1, y1, x2, y2, &fx, &fy, &a, &b, &c, &d);

    // The tip is registered every frame, over the drawing rectangle or the triangle.
    const bool on = head.enabled != 0;
    const uint8_t kind = on ? help_kind : disabled_help_kind;
    int32_t hr[4] = {a, b, c, d}, t[6];
    // The tip calls take a rectangle, so a triangle is registered by its bounding box: (10,40),
    // (30,10), (50,40) gives 10, 10, 50, 40.
    if (shape == 1) {
        int32_t unused[4];
        screen_hit(unused, t);
        hr[0] = std::min({t[0], t[2], t[4]}), hr[1] = std::min({t[1], t[3], t[5]});
        hr[2] = std::max({t[0], t[2], t[4]}), hr[3] = std::max({t[1], t[3], t[5]});
    }
    if (kind == 1)
        ui_hooks.set_help_area(hr[0], hr[1], hr[2], hr[3], on ? help_key : disabled_help_key);
    else if (kind == 2)
        ui_hooks.set_help_text(hr[0], hr[1], hr[2], hr[3], on ? help_title : disabled_help_title,
                               on ? help_text : disabled_help_text);

    if (draw_callback) {
        // A callback that returns 0 leaves `drawn` as it was.
        if (!draw_callback(this, layer)) return 0;
        drawn = 1;
        return 1;
    }
    if ((layer & 2) && layer != 7) return 0;
    int32_t state = 0;
    // Disabled wins over pressed and pressed over mouse-over, so a latched button keeps its
    // pressed bitmap under the mouse.
    if (!on) {
        state = 3;
    } else if (pressed) {
        state = 1;
    } else {
        int32_t r[4], tt[6];
        screen_hit(r, tt);
        const bool over =
            shape == 0 ? input_device.is_mouse_in_area(r[0], r[1], r[2], r[3]) != 0
                       : input_device.is_mouse_in_triangle(tt[0], tt[1], tt[2], tt[3], tt[4], tt[5]) != 0;
        state = over ? 2 : 0;
    }
    const ButtonState& s = states[state];
    // With no bitmap for the state the caption is skipped too, and `drawn` keeps its earlier
    // value.
    if (!s.name[0] || !bitmap_set) return 0;
    if (layer & 1) {
        if (!panel)
            view_2d.draw_bitmap(a, b, s.name, bitmap_set, s.colour, s.stage_a, s.stage_b, s.filter, -1, -1,
                                -1, -1, 0, c, d, 0.0f);
        else
            view_2d.draw_panel(a, b, c, d, s.name, bitmap_set, s.colour, s.stage_a, s.stage_b, s.filter,
                               0.0f);
    }
    drawn = 1;
    if ((layer & 4) && caption[0] && caption_font) {
        // The shift is in unscaled pixels: 2 at fx = 1.5 moves the box's left edge by 3. Its right
        // and bottom edges stay put.
        const int32_t sx = pressed ? misc.round(double(caption_shift_x) * fx) : 0;
        const int32_t sy = pressed ? misc.round(double(caption_shift_y) * fy) : 0;
        caption_font->put_in_box(int16_t(a + sx), int16_t(b + sy), int16_t(c), int16_t(d), caption,
                                 caption_colour, 2, 0, caption_stage_a, caption_stage_b, caption_filter, fx,
                                 fy, 2);
    }
    return 1;
}
