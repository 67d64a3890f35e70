#pragma once
// The modal text-entry box: the pop-up frame with a prompt line, a one-line entry and the OK
// and cancel buttons. Not a screen: its owner drives init, deinit, disp and detect, and
// reads the typed text from the entry's buffer after a confirmation (-2).
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <cstdint>

class BmpRes;
class Font2D;
class Texture;

class InputBox {
public:
    static constexpr uint8_t OPEN = 1; // bit of `state`
    static constexpr int16_t ENTRY_LENGTH = 100;
    static constexpr uint32_t IDLE_TEXTURE_MS = 10000;
    static constexpr int32_t CONFIRMED = -2;
    static constexpr int32_t CANCELLED = -1; // also Enter or Esc going down

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t width = 0, height = 0;
    int16_t prompt_length = 0;
    uint8_t state = 0;
    uint8_t has_cancel = 0;
    BmpRes* bitmap_set = nullptr;
    Texture* frame_texture = nullptr;
    uint32_t frame_texture_lifetime = 0; // the texture cache's lifetime it was taken in
    Button ok_button;
    Button cancel_button;
    TextBox entry;
    Font2D* font = nullptr;
    char* prompt = nullptr; // owned, prompt_length + 1 bytes
    uint32_t last_close_time = 0;

    InputBox();
    InputBox(const InputBox&) = delete;
    InputBox& operator=(const InputBox&) = delete;
    ~InputBox() { deinit(); }

    void init(int16_t x, int16_t y, int16_t w, int16_t h, int16_t length, Font2D* f, uint8_t cancel);
    void deinit();
    void open();
    void close();
    void set_prompt(const char* s);
    void set_text(const char* s);
    void set_font(Font2D* f);
    void set_x(int16_t v) { x1 = v; }
    void set_y(int16_t v) { y1 = v; }
    void set_width(int16_t v) { width = v; }
    void set_height(int16_t v) { height = v; }
    void release_idle_texture();

    void disp(uint8_t layer);
    // -2 confirmed (closed); -1 cancelled (closed) or Enter / Esc going down; else what the
    // entry took: a key code, 1 for the mouse, 0 nothing.
    int32_t detect();
};
