#pragma once
// The clickable control of every screen: a rectangle (or a triangle) showing one of four
// state bitmaps of its screen's bitmap set, an optional caption and a hover tip. It reports
// left and right clicks, hot keys and a game-controller button, plays its click, and either
// fires on the press or, in hold mode, on the release with optional auto-repeat.
#include "ui/Widget2D.h"

#include <cstdint>
#include <cstring>

class BmpRes;
class Font2D;

struct ButtonState {
    char name[9];
    uint32_t colour;
    int16_t stage_a, stage_b, filter;
};

// A button's state bitmaps and texts. Made, the states are zeroed as one block and each text
// is made empty: a screen makes many buttons at a time (a long menu's lines carry five each),
// and zeroing every text's whole field cost more than all the rest of making a button. A text
// is only ever read up to its end.
struct ButtonTexts {
    static constexpr int HELP_TITLE_SIZE = 80;
    static constexpr int HELP_TEXT_SIZE = 200;

    ButtonState states[4];  // up, pressed, mouse-over, disabled
    char sound_name[33];
    char help_key[9];
    char help_title[HELP_TITLE_SIZE + 1];
    char help_text[HELP_TEXT_SIZE + 1];
    char disabled_help_key[9];
    char disabled_help_title[HELP_TITLE_SIZE + 1];
    char disabled_help_text[HELP_TEXT_SIZE + 1];
    char caption[257];

    ButtonTexts() {
        std::memset(static_cast<void*>(states), 0, sizeof states);
        sound_name[0] = help_key[0] = help_title[0] = help_text[0] = 0;
        disabled_help_key[0] = disabled_help_title[0] = disabled_help_text[0] = caption[0] = 0;
    }
};

class Button : public ButtonTexts {
public:
    using DrawCallback = int32_t (*)(Button* button, uint8_t layer);
    static constexpr uint32_t REPEAT_DELAY = 400; // the first repeat comes 100 ms after it
    static constexpr uint32_t REPEAT_RATE = 100;

    Widget2D head;
    int32_t last_input = 0; // 0 left, 1 right, 3 controller, else the hot key's character
    uint8_t created = 0;
    int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    int16_t triangle[6] = {-1, -1, -1, -1, -1, -1};
    int16_t hit_x1 = -1, hit_y1 = -1, hit_x2 = -1, hit_y2 = -1;
    uint8_t hold_mode = 0;
    uint8_t pressed = 0;
    uint8_t drawn = 0;
    uint8_t shape = 0; // 0 rectangle, 1 triangle
    uint8_t panel = 0;
    uint8_t help_kind = 0;          // 1 by help key, 2 literal tip
    uint8_t disabled_help_kind = 0; // the same for the disabled state; 0 none
    uint32_t press_time = 0;
    uint16_t hot_key = 0;
    BmpRes* bitmap_set = nullptr; // not owned
    Font2D* caption_font = nullptr;
    uint32_t caption_colour = 0;
    int16_t caption_stage_a = 0, caption_stage_b = 0, caption_filter = 0;
    int16_t caption_shift_x = 0, caption_shift_y = 0;
    DrawCallback draw_callback = nullptr;
    uint32_t user_word_1 = 0, user_word_2 = 0;

    // The button's clock; tests may replace it.
    static uint32_t (*clock)();

    int32_t init(int16_t x, int16_t y, BmpRes* set, const char* up, const char* down, const char* over,
                 const char* disabled, uint8_t hold, uint8_t is_pressed, uint8_t scale, uint8_t enabled,
                 uint8_t visible, uint8_t is_panel, int16_t width, int16_t height);
    int32_t init_custom(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, DrawCallback callback,
                        uint8_t hold, uint8_t is_pressed, uint8_t scale, uint8_t enabled, uint8_t visible);
    int32_t init_area(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, uint8_t hold, uint8_t is_pressed,
                      uint8_t scale, uint8_t enabled, uint8_t visible);
    int32_t deinit();

    void set_state_bitmap(int32_t state, const char* name, uint32_t colour, int16_t stage_a, int16_t stage_b,
                          int16_t filter);
    void set_sound(const char* name);
    void set_help_key(const char* key);
    void set_help_text(const char* title, const char* text);
    void set_disabled_help_key(const char* key);
    void set_disabled_help_text(const char* title, const char* text);
    void set_text(const char* text, Font2D* font, uint32_t colour, int16_t stage_a, int16_t stage_b,
                  int16_t filter, int16_t shift_x, int16_t shift_y);
    void set_hit_rect(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, uint8_t relative);
    void set_hit_triangle(const int16_t points[6], uint8_t relative);
    void move(int16_t a, int16_t b, int16_t c, int16_t d, uint8_t relative);

    int32_t disp(uint8_t layer);
    // The result code: 0 nothing, 1 left, 2 right, 3 hot key, 4 controller, negative a repeat.
    int32_t detect(int32_t hot_key_1 = 0, int32_t hot_key_2 = 0, int8_t controller_button = -1,
                   uint8_t allow_right = 0, uint8_t latch = 0, int32_t repeat = 0);
    int32_t detect_double_click(uint8_t allow_right);

private:
    void setup_common(uint8_t hold, uint8_t is_pressed, uint8_t scale, uint8_t enabled, uint8_t visible);
    // The hit area on the screen: a rectangle, or a triangle for shape 1.
    void screen_hit(int32_t r[4], int32_t tri[6]) const;
    void click_sound() const;
};
