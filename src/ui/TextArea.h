#pragma once
// The multi-line sibling of the text box: word-wrapped text in a rectangle, with a caret, a
// selection, line breaks typed with Enter, up and down movement between lines, the same
// mouse handling and blink. The rectangle's height limits the lines; an edit that would need
// more is undone (the area never scrolls). `focused_text_area` is the area that has the keys.
#include "ui/TextEntry.h"

#include <cstdint>

class TextArea : public TextEntry {
public:
    // The line-break count is 8 bits: a text that would wrap into more lines is cut there.
    static constexpr int32_t MAX_LINE_BREAKS = 127;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t* line_starts = nullptr; // owned; entry i starts line i + 1; null for one line
    int8_t line_breaks = 0;
    int16_t max_lines = 0;

    // alignment: low four bits 1 left, 2 centred, 3 right; high four bits 0x10 top, 0x20
    // middle, 0x30 bottom.
    TextArea() { alignment = 0x11; }
    ~TextArea() override { deinit(); }

    void init(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, const char* initial, int16_t maximum,
              Font2D* f, uint32_t c, int16_t sa, int16_t sb, int16_t flt, uint8_t align, uint8_t scale);
    void deinit();
    void set_text(const char* s);
    // Rebuilds the line table; false when the text had to be cut at the line-break limit.
    bool wrap();
    void focus() override;
    void unfocus() override;
    int32_t char_x(int32_t index) const;
    int32_t line_y(int32_t index) const;
    void caret_from_point(int32_t x, int32_t y);

    void disp(uint8_t draw_text, uint8_t draw_caret, uint8_t layer);
    int32_t detect(uint8_t esc_clears);

private:
    bool wrap_whole = true; // the last wrap kept the whole text

    int32_t line_of(int32_t index) const;
    int32_t line_start(int32_t line) const;
    // One past the line's last shown character (a closing line feed is not shown).
    int32_t line_end(int32_t line) const;
    void screen_rect(int32_t* a, int32_t* b, int32_t* c, int32_t* d, float* fx, float* fy) const override;
    int32_t pitch() const;
    int32_t width_of(int32_t from, int32_t count, float scale) const;
    int32_t key_input(uint8_t esc_clears);
    void place_caret(int32_t x, int32_t y) override;
};

extern TextArea* focused_text_area;
extern uint32_t text_area_blink_start;
