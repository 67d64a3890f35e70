#pragma once
// What the one-line text box and the multi-line text area share: the text buffer with its
// caret and selection, the editing keys that work the same in both, the mouse rules (a first
// click focuses, a click on a focused entry starts a drag selection, a double click selects
// all), the key acquisition with repeat steps and the caret's blink.
#include "ui/Widget2D.h"

#include <cstdint>

class Font2D;

class TextEntry {
public:
    // The translated codes of the editing keys: the navigation keys type their scan code
    // times 256.
    static constexpr int32_t KEY_DELETE = 0xD300;
    static constexpr int32_t KEY_LEFT = 0xCB00;
    static constexpr int32_t KEY_RIGHT = 0xCD00;
    static constexpr int32_t KEY_HOME = 0xC700;
    static constexpr int32_t KEY_END = 0xCF00;
    static constexpr int32_t KEY_UP = 0xC800;
    static constexpr int32_t KEY_DOWN = 0xD000;
    static constexpr int32_t KEY_BACKSPACE = 8;
    static constexpr int32_t KEY_ENTER = 13;
    static constexpr int32_t KEY_ESC = 27;
    static constexpr uint32_t BLINK_PERIOD = 400; // the caret shows in its second half

    Widget2D head;
    char* text = nullptr; // owned, maximum length + 1 bytes
    Font2D* font = nullptr;
    uint32_t colour = 0;
    int16_t stage_a = 0, stage_b = 0, filter = 0;
    uint8_t alignment = 1;
    uint8_t focused = 0;
    uint8_t dragging = 0;
    int16_t max_length = 0;
    int16_t caret = 0;
    uint32_t caret_colour = 0;
    int16_t anchor = 0;
    int16_t repeat_counter = 0;

    // The millisecond clock of the caret's blink; tests may replace it.
    static uint32_t (*clock)();

    void clear();
    void select_all();
    void clamp_positions();
    virtual void focus() = 0;
    virtual void unfocus() = 0;

    // The next key of an entry: the press of this frame, else one step of the held key's
    // repeat, each step delivered once; 0 when there is none.
    static int32_t next_key(int16_t& repeat_counter, bool& shift);
    // The shared blink: true in the second 200 ms of every 400 ms; a phase out of range
    // restarts the period at `now`.
    static bool blink_shows(uint32_t& blink_start, uint32_t now);

protected:
    TextEntry() = default;
    TextEntry(const TextEntry&) = delete;
    TextEntry& operator=(const TextEntry&) = delete;
    virtual ~TextEntry() = default;

    int32_t length() const;
    // Takes the characters [from, to) out of the text.
    void remove(int32_t from, int32_t to);
    // The selection [lo, hi) replaced by one character (the caller checked the length).
    void replace(int32_t lo, int32_t hi, char c);
    // Delete, Backspace, Left and Right, the same in both entries; false for other keys.
    bool edit_key(int32_t key, bool shift);
    // The key of this frame while focused (next_key), else 0.
    int32_t focused_key(bool& shift);
    // The mouse rules when no key was taken (`r` 0), then the blink restarted by any input
    // so that the caret shows at once; the result.
    int32_t finish_input(int32_t r, uint32_t& blink_start);
    // The entry on the screen and the scale factors of its font.
    virtual void screen_rect(int32_t* a, int32_t* b, int32_t* c, int32_t* d, float* fx, float* fy) const = 0;
    // The caret at the screen point, as a click there puts it.
    virtual void place_caret(int32_t x, int32_t y) = 0;

private:
    // A first click focuses, a click on a focused entry starts a drag selection that follows
    // the mouse until the button is released, a double click selects all; 1 when taken.
    int32_t mouse_input();
};
