/*
 * Runs a small window with a prompt, one text entry, an OK button and an optional cancel button.
 * init places the parts and takes the frame texture; open and close then switch the OPEN bit
 * together with the entry's visibility and focus. While that bit is set, disp draws the parts and
 * detect polls them; otherwise both return at once. close also notes the time from which
 * release_idle_texture counts.
 */
#include "ui/InputBox.h"

#include "core/Mem.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/Font2D.h"
#include "ui/PopUpWin.h"
#include "ui/UiHooks.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t BLACK = 0xFF000000;
} // namespace

InputBox::InputBox() {
    // A constructed box is closed and its entry hidden and disabled.
    entry.head.enabled = entry.head.visible = 0;
    entry.head.scale = 0;
}

void InputBox::init(int16_t x, int16_t y, int16_t w, int16_t h, int16_t length, Font2D* f, uint8_t cancel) {
    deinit(); // set up again without a deinit, nothing it held stays taken
    state &= uint8_t(~OPEN);
    x1 = x, y1 = y;
    width = std::max<int16_t>(w, PopUpWin::MIN_WIDTH);
    height = std::max<int16_t>(h, PopUpWin::MIN_HEIGHT);
    // The corners are inclusive and follow from the widened size, so the button and entry
    // positions below must be worked out after this.
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    last_close_time = 0;
    prompt_length = std::max<int16_t>(length, 0);
    font = f;
    bitmap_set = &popup_win_res;
    frame_texture = PopUpWin::take_frame_texture(&frame_texture_lifetime);

    // The OK button keeps its place also without a cancel button.
    PopUpWin::init_button(ok_button, int16_t(x2 - 75), int16_t(y2 - 45), "OKU", "okD", "OKH");
    ok_button.set_help_key("PopUpOk");
    PopUpWin::init_button(cancel_button, int16_t(x2 - 45), int16_t(y2 - 45), "cancelU", "cancelD", "cancelH");
    cancel_button.set_help_key("PopUpCan");
    has_cancel = cancel;
    if (!cancel) cancel_button.head.visible = 0, cancel_button.drawn = 0;

    // One byte more than the prompt length, zeroed: the prompt starts empty and its terminator
    // always has room, even for length 0.
    prompt = static_cast<char*>(mem_alloc_zero(size_t(prompt_length) + 1));
    entry.init(int16_t(x1 + 20), int16_t(y1 + 70), int16_t(x2 - 20), nullptr, ENTRY_LENGTH, font, BLACK, 1, 2,
               0, 2, 0);
}

void InputBox::deinit() {
    cancel_button.deinit();
    ok_button.deinit();
    entry.deinit();
    PopUpWin::release_frame_texture(frame_texture, frame_texture_lifetime);
    mem_del(prompt);
    font = nullptr;
}

void InputBox::open() {
    state |= OPEN;
    entry.head.visible = entry.head.enabled = 1;
    entry.focus();
}

void InputBox::close() {
    state &= uint8_t(~OPEN);
    entry.head.visible = entry.head.enabled = 0;
    entry.unfocus();
    last_close_time = sys.frame_time_ms;
}

void InputBox::set_prompt(const char* s) {
    if (!prompt || !s) return;
    std::strncpy(prompt, s, size_t(prompt_length));
    // strncpy writes no terminator when the source fills the whole length.
    prompt[prompt_length] = 0;
    if (!font) return;
    // Drops characters from the end until the prompt is narrower than the box. disp centres it in
    // a span 20 pixels smaller on each side, where put_centre may still shorten it with dots.
    for (int32_t n = int32_t(std::strlen(prompt)) - 1;
         n >= 0 && font->text_width(prompt, -1, 0, 0, 1.0f) >= x2 - x1 + 1; --n)
        prompt[n] = 0;
}

void InputBox::set_text(const char* s) {
    entry.set_text(s);
}

// Null keeps the current font. The prompt is not trimmed again for the new one.
void InputBox::set_font(Font2D* f) {
    if (f) font = f;
}

void InputBox::release_idle_texture() {
    // A close time of 0 means there is nothing to wait for: the box was not closed since init, or
    // the texture was already let go.
    if ((state & OPEN) || !last_close_time) return;
    if (sys.frame_time_ms - last_close_time <= IDLE_TEXTURE_MS) return;
    PopUpWin::release_frame_texture(frame_texture, frame_texture_lifetime);
    last_close_time = 0;
}

// layer is a set of bits: 1 draws the frame and 4 the prompt, while the buttons and the entry get
// the whole value.
void InputBox::disp(uint8_t layer) {
    if (!(state & OPEN)) return;
    if (layer & 1) PopUpWin::draw_frame(x1, y1, x2, y2);
    ui_hooks.set_help_area(x1, y1, x2, y2, "");
    ok_button.disp(layer);
    cancel_button.disp(layer);
    if ((layer & 4) && font && prompt)
        font->put_centre(int16_t(x1 + 20), int16_t(y1 + 20), int16_t(x2 - 20), entry.y1, prompt, BLACK, 0, 1,
                         2, 0, 1.0f, 1.0f);
    entry.disp(1, 1, layer);
}

// The buttons are asked before the entry, with Enter and Esc as their keys. When one fires, the
// box is closed before the result is returned, so the caller need not close it.
int32_t InputBox::detect() {
    if (!(state & OPEN)) return 0;
    if (ok_button.detect(TextBox::KEY_ENTER, 0, -1, 0, 0, 0)) {
        close();
        return CONFIRMED;
    }
    if (input_device.event_char == TextBox::KEY_ENTER) return CANCELLED;
    if (cancel_button.detect(TextBox::KEY_ESC, 0, -1, 0, 0, 0)) {
        close();
        return CANCELLED;
    }
    if (input_device.event_char == TextBox::KEY_ESC) return CANCELLED;
    // Enter and Esc belong to the buttons also while held: their repeats never reach the entry.
    if (input_device.repeat_char == TextBox::KEY_ENTER || input_device.repeat_char == TextBox::KEY_ESC)
        return 0;
    return entry.detect(1);
}
