#pragma once
// The modal message box of the interface: a framed panel with a message and an OK button,
// optionally a cancel button. Not a screen: its owner drives init, deinit, disp and detect.
// `rt_popup_window` is the general message box that event scripts open; `rt_popup_window_2`
// is set up the same way. Every pop-up draws its frame from `popup_win_res`.
#include "ui/Button.h"

#include <cstdint>

class BmpRes;
class Font2D;
class Texture;

class PopUpWin {
public:
    static constexpr uint8_t OPEN = 1; // bit of `state`
    static constexpr int16_t MIN_WIDTH = 269;
    static constexpr int16_t MIN_HEIGHT = 127;
    static constexpr int16_t GLOBAL_WIDTH = 311;
    static constexpr int16_t GLOBAL_HEIGHT = 150;
    static constexpr int16_t GLOBAL_TEXT_LENGTH = 200;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t width = 0, height = 0;
    int16_t text_length = 0;
    uint8_t state = 0; // OPEN
    uint8_t has_cancel = 0;
    uint8_t has_ok = 0;
    uint8_t option_menu_popup = 0; // set by the option menu for its own pop-ups
    BmpRes* bitmap_set = nullptr;
    Texture* frame_texture = nullptr; // one reference, keeps the frame's texture cached
    uint32_t frame_texture_lifetime = 0; // the texture cache's lifetime it was taken in
    Button ok_button;
    Button cancel_button;
    Font2D* font = nullptr;
    char* text = nullptr; // owned, text_length + 1 bytes

    PopUpWin() = default;
    PopUpWin(const PopUpWin&) = delete;
    PopUpWin& operator=(const PopUpWin&) = delete;
    ~PopUpWin() { deinit(); }

    void init(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t cancel, Font2D* text_font, uint8_t ok,
              int16_t length);
    void deinit();
    void set_text(const char* message);
    // Shown with both buttons up.
    void open() {
        state |= OPEN;
        ok_button.pressed = cancel_button.pressed = 0;
    }

    // 0 nothing; 1 OK and -1 cancel (closed); 3 Enter, 4 Esc not (yet) firing a button;
    // 2 a left press or release on the window.
    int32_t detect();
    void disp(uint8_t layer);

    void set_x(int16_t x);
    void set_y(int16_t y);
    void set_width_centred(int16_t w);
    void set_height_centred(int16_t h);
    void fit_height_to_text();
    void set_font(Font2D* f);

    // The frame of every pop-up and input box over (x1, y1) - (x2, y2): the nine-piece top
    // and the 50-pixel strip under it.
    static void draw_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The frame texture with one reference for the caller, and the texture cache's lifetime it
    // was taken in. Released through `release_frame_texture`, which lets a texture from a cache
    // torn down since (the engine shut down before its holder) go without touching it: the
    // teardown already dropped a reference, and a second holder's release would free it twice.
    static Texture* take_frame_texture(uint32_t* lifetime);
    static void release_frame_texture(Texture*& texture, uint32_t lifetime);
    // OK and cancel buttons of the pop-up look, in hold mode, unscaled.
    static void init_button(Button& button, int16_t x, int16_t y, const char* up, const char* down,
                            const char* over);

    // Both global pop-ups, centred on the current display mode.
    static void init_globals();
    static void deinit_globals();
    // After a display-mode change: the global pop-ups that were set up are set up again.
    static void reinit_globals();

private:
    // During a tutorial, pop-ups other than the option menu's stay out of its way.
    bool suppressed() const;
    void place_buttons();
};

extern BmpRes popup_win_res;
extern PopUpWin rt_popup_window;
extern PopUpWin rt_popup_window_2;
