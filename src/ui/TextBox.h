#pragma once
// The one-line text entry of the interface: names of restaurants, titles, saved games. A
// plain member control of its screen. The text never grows wider than the box: a character
// that would make it wider is refused and texts set from outside are cut.
// `focused_text_box` is the last box that took the keyboard; while it is set, keys are text,
// not hot keys.
#include "ui/TextEntry.h"

#include <cstdint>

class TextBox : public TextEntry {
public:
    int16_t x1 = 0, y1 = 0, x2 = 0; // the bottom is y1 + the font's line height - 1

    TextBox() = default;
    ~TextBox() override { deinit(); }

    // alignment 1 left, 2 centred, 3 right.
    void init(int16_t ax1, int16_t ay1, int16_t ax2, const char* initial, int16_t maximum, Font2D* f,
              uint32_t c, int16_t sa, int16_t sb, int16_t flt, uint8_t align, uint8_t scale);
    // The alignment byte's high four bits place the line in (y1, y2): 0x10 top, 0x20 middle,
    // 0x30 bottom.
    void init_aligned(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, const char* initial,
                      int16_t maximum, Font2D* f, uint32_t c, int16_t sa, int16_t sb, int16_t flt,
                      uint8_t align, uint8_t scale);
    void deinit();
    void set_text(const char* s);
    void focus() override;
    void unfocus() override;
    // The caret after the last character, nothing selected.
    void caret_to_end() { caret = anchor = int16_t(text ? length() : 0); }
    int16_t bottom() const;
    int32_t caret_x(int32_t index) const;
    void caret_from_x(int32_t x);

    void disp(uint8_t draw_text, uint8_t draw_caret, uint8_t layer);
    // 0 nothing; the key's code when it took a key; 1 when it took the mouse.
    int32_t detect(uint8_t esc_clears);

private:
    void screen_rect(int32_t* a, int32_t* b, int32_t* c, int32_t* d, float* fx, float* fy) const override;
    bool fits(const char* s) const;
    int32_t key_input(uint8_t esc_clears);
    void place_caret(int32_t x, int32_t y) override;
};

extern TextBox* focused_text_box;
extern uint32_t text_box_blink_start;
