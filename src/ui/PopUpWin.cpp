/*
 * Runs a modal-style message window: a framed panel with wrapped text and optional OK and Cancel
 * buttons, plus two shared global instances. An owner calls init, supplies text, then calls disp
 * to draw and detect to poll input; both do nothing unless the OPEN bit is set in state and the
 * window is not suppressed. Accepting or cancelling clears that bit. Corners are inclusive, so x2
 * and y2 must follow each change of position or size.
 */
#include "ui/PopUpWin.h"

#include "core/Mem.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/UiHooks.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr int32_t KEY_ENTER = 13;
constexpr int32_t KEY_ESC = 27;

void hide(Button& b) {
    b.head.visible = 0;
    b.drawn = 0;
}
} // namespace

void PopUpWin::init_button(Button& button, int16_t x, int16_t y, const char* up, const char* down,
                           const char* over) {
    button.init(x, y, &popup_win_res, up, down, over, nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
}

Texture* PopUpWin::take_frame_texture(uint32_t* lifetime) {
    *lifetime = texture_manager.lifetime;
    return texture_manager.get("POPUPWIN", Texture::KIND_2D);
}

void PopUpWin::release_frame_texture(Texture*& texture, uint32_t lifetime) {
    // A texture taken under an earlier manager lifetime is only forgotten, since the manager it
    // was counted in no longer holds it under that lifetime.
    if (texture && lifetime == texture_manager.lifetime) texture_manager.release(texture);
    texture = nullptr;
}

void PopUpWin::init(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t cancel, Font2D* text_font, uint8_t ok,
                    int16_t length) {
    // This runs on the first init too, so the pointers it frees must already be null or owned by
    // the window.
    deinit(); // set up again without a deinit, nothing it held stays taken
    state &= uint8_t(~OPEN);
    x1 = x, y1 = y;
    width = std::max<int16_t>(w, MIN_WIDTH);
    height = std::max<int16_t>(h, MIN_HEIGHT);
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    font = text_font;
    bitmap_set = &popup_win_res;
    frame_texture = take_frame_texture(&frame_texture_lifetime);

    // With Cancel present, OK moves 30 pixels left to leave it the corner place. Both buttons are
    // initialised even when hidden, so deinit and place_buttons can treat them alike.
    init_button(ok_button, int16_t(x2 - (cancel ? 75 : 45)), int16_t(y2 - 45), "OKU", "okD", "OKH");
    ok_button.set_help_key("okD");
    init_button(cancel_button, int16_t(x2 - 45), int16_t(y2 - 45), "cancelU", "cancelD", "cancelH");
    cancel_button.set_help_key("cancelD");

    has_ok = ok;
    if (!ok) hide(ok_button);
    has_cancel = cancel;
    if (!cancel) hide(cancel_button);

    // Each init resets this exemption from suppression, so an owner that needs it must set it
    // afterwards.
    option_menu_popup = 0;
    text_length = std::max<int16_t>(length, 0);
    // The extra byte holds the terminator, so even a length of 0 gives a valid empty string.
    text = static_cast<char*>(mem_alloc(size_t(text_length) + 1));
    text[0] = 0; // nothing is shown before the owner's first text
}

void PopUpWin::deinit() {
    cancel_button.deinit();
    ok_button.deinit();
    release_frame_texture(frame_texture, frame_texture_lifetime);
    mem_del(text);
    font = nullptr;
}

void PopUpWin::set_text(const char* message) {
    if (!text || !message) return;
    std::strncpy(text, message, size_t(text_length));
    // strncpy writes no terminator when the message fills the limit; with text_length 4, "Hello"
    // is stored as "Hell".
    text[text_length] = 0;
}

bool PopUpWin::suppressed() const {
    return !option_menu_popup && ui_hooks.are_popups_held();
}

void PopUpWin::draw_frame(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) {
    BmpRes* set = &popup_win_res;
    view_2d.draw_panel(ax1, ay1, ax2, ay2 - 50, "top", set, WHITE, 0, 0, 0, 0.0f);
    struct Piece {
        const char* name;
        int32_t x, y, to_x, to_y; // -1: the bitmap's own extent
    };
    // The strip covers the bottom 50 rows, ay2 - 49 to ay2, in two rows of three pieces; the
    // middle pieces stretch with the width.
    const Piece strip[6] = {
        {"panel_10", ax1, ay2 - 49, -1, ay2 - 24},      {"panel_11", ax1 + 16, ay2 - 49, ax2 - 24, ay2 - 24},
        {"panel_12", ax2 - 23, ay2 - 49, -1, ay2 - 24}, {"panel_13", ax1, ay2 - 24, -1, -1},
        {"panel_14", ax1 + 16, ay2 - 24, ax2 - 24, -1}, {"panel_15", ax2 - 23, ay2 - 24, -1, -1},
    };
    for (const Piece& p : strip)
        view_2d.draw_bitmap(p.x, p.y, p.name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, p.to_x, p.to_y, 0.0f);
}

void PopUpWin::disp(uint8_t layer) {
    if (!(state & OPEN) || suppressed()) return;
    if (layer & 1) draw_frame(x1, y1, x2, y2);
    // Nothing behind the window shows its tip while the mouse is over it.
    ui_hooks.set_help_area(x1, y1, x2, y2, "");
    ui_hooks.set_help_text(x1, y1, x2, y2, "", "");
    ok_button.disp(layer);
    cancel_button.disp(layer);
    if ((layer & 4) && font && text)
        font->put_in_box(int16_t(x1 + 20), int16_t(y1 + 20), int16_t(x2 - 20), int16_t(y2 - 60), text, BLACK,
                         2, 0, 1, 2, 0, 1.0f, 1.0f, 2);
}

// Returns 1 for OK and -1 for Cancel, closing the window; 3 for Enter, 4 for Esc and 2 for a left
// press or release inside leave it open for the owner to decide. The buttons are asked first,
// otherwise their own keys and clicks would be reported as 3, 4 or 2.
int32_t PopUpWin::detect() {
    if (!(state & OPEN) || suppressed()) return 0;
    if (ok_button.detect(KEY_ENTER, 0, -1, 0, 0, 0)) {
        state &= uint8_t(~OPEN);
        return 1;
    }
    if (input_device.event_char == KEY_ENTER) return 3;
    if (cancel_button.detect(KEY_ESC, 0, -1, 0, 0, 0)) {
        state &= uint8_t(~OPEN);
        return -1;
    }
    if (input_device.event_char == KEY_ESC) return 4;
    if (input_device.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) ||
        input_device.is_released_in_area(x1, y1, x2, y2, BUTTON_LEFT))
        return 2;
    return 0;
}

// ---- layout helpers ----------------------------------------------------------------------------

void PopUpWin::set_x(int16_t x) {
    x1 = x;
    x2 = int16_t(x + width - 1);
}

void PopUpWin::set_y(int16_t y) {
    y1 = y;
    y2 = int16_t(y + height - 1);
}

void PopUpWin::place_buttons() {
    ok_button.move(int16_t(x2 - 75), int16_t(y2 - 45), -1, -1, 0);
    cancel_button.move(int16_t(x2 - 45), int16_t(y2 - 45), -1, -1, 0);
}

void PopUpWin::set_width_centred(int16_t w) {
    // On an 800 pixel wide display, w = 300 gives x1 = 250 and x2 = 549. MIN_WIDTH is not applied
    // here.
    x1 = int16_t((cur_display_mode.width - w) / 2);
    width = w;
    x2 = int16_t(x1 + w - 1);
    place_buttons();
}

void PopUpWin::set_height_centred(int16_t h) {
    y1 = int16_t((cur_display_mode.height - h) / 2);
    height = h;
    y2 = int16_t(y1 + h - 1);
    place_buttons();
}

void PopUpWin::fit_height_to_text() {
    if (!font || !text) return;
    // The result is dropped: the call is made for the line layout that text_height then measures.
    // The limit width - 40 matches the 20 pixel side margins in disp.
    font->text_width(text, -1, int16_t(width - 40), 0, 1.0f);
    // The 80 is the 20 rows above and 60 below the text box in disp: text 100 high gives a height
    // of 180 and a box of exactly 100 rows. Set the width first, as it decides the wrapping.
    set_height_centred(int16_t(font->text_height(2, 1.0f) + 80));
}

void PopUpWin::set_font(Font2D* f) {
    if (f) font = f;
}

// ---- the global pop-ups ------------------------------------------------------------------------

void PopUpWin::init_globals() {
    const int16_t x = int16_t((cur_display_mode.width - GLOBAL_WIDTH) / 2);
    const int16_t y = int16_t((cur_display_mode.height - GLOBAL_HEIGHT) / 2);
    for (PopUpWin* p : {&rt_popup_window, &rt_popup_window_2})
        p->init(x, y, GLOBAL_WIDTH, GLOBAL_HEIGHT, 0, &font_verdana_12_bold, 1, GLOBAL_TEXT_LENGTH);
}

void PopUpWin::deinit_globals() {
    rt_popup_window.deinit();
    rt_popup_window_2.deinit();
}

void PopUpWin::reinit_globals() {
    // The text buffer marks a window as set up, because init allocates at least one byte.
    // Rebuilding recentres both windows on the current display mode, closes them and empties their
    // text.
    if (!rt_popup_window.text) return; // the game has not set them up
    deinit_globals();
    init_globals();
}
