/*
 * Translates SDL scancodes into the game's one-byte key codes by a plain array lookup. The pairs
 * are written as runs in RUNS, which the constructor of Table spreads into one entry per SDL
 * scancode while the program is compiled. At run time scan_code_from_sdl only checks the range and
 * reads the array, so there is nothing to set up before the first call.
 */
#include "platform/ScanCodes.h"

#include <SDL_scancode.h>

namespace {
// SDL numbers keys by their USB usage; runs of keys that sit in order on both sides are
// given as a first key and a count.
struct Run {
    SDL_Scancode sdl;
    uint8_t scan;
    // A count above 1 is right only where both numberings rise by one from key to key. The letters
    // fail this, A being 0x1E and B 0x30, so they are listed singly.
    uint8_t count;
};

// Two SDL keys may share a code, as the backslash and NONUSHASH do with 0x2B, so the table cannot
// be turned round to find a single SDL key. Keys with the extended prefix differ from their plain
// partner by 0x80: Enter is 0x1C and keypad Enter 0x9C.
constexpr Run RUNS[] = {
    // letters, in SDL's alphabetical order
    {SDL_SCANCODE_A, 0x1E, 1},
    {SDL_SCANCODE_B, 0x30, 1},
    {SDL_SCANCODE_C, 0x2E, 1},
    {SDL_SCANCODE_D, 0x20, 1},
    {SDL_SCANCODE_E, 0x12, 1},
    {SDL_SCANCODE_F, 0x21, 1},
    {SDL_SCANCODE_G, 0x22, 1},
    {SDL_SCANCODE_H, 0x23, 1},
    {SDL_SCANCODE_I, 0x17, 1},
    {SDL_SCANCODE_J, 0x24, 1},
    {SDL_SCANCODE_K, 0x25, 1},
    {SDL_SCANCODE_L, 0x26, 1},
    {SDL_SCANCODE_M, 0x32, 1},
    {SDL_SCANCODE_N, 0x31, 1},
    {SDL_SCANCODE_O, 0x18, 1},
    {SDL_SCANCODE_P, 0x19, 1},
    {SDL_SCANCODE_Q, 0x10, 1},
    {SDL_SCANCODE_R, 0x13, 1},
    {SDL_SCANCODE_S, 0x1F, 1},
    {SDL_SCANCODE_T, 0x14, 1},
    {SDL_SCANCODE_U, 0x16, 1},
    {SDL_SCANCODE_V, 0x2F, 1},
    {SDL_SCANCODE_W, 0x11, 1},
    {SDL_SCANCODE_X, 0x2D, 1},
    {SDL_SCANCODE_Y, 0x15, 1},
    {SDL_SCANCODE_Z, 0x2C, 1},
    // 1 ... 9 0, Enter, Escape, Backspace, Tab, Space, - =, [ ], backslash
    {SDL_SCANCODE_1, 0x02, 10},
    {SDL_SCANCODE_RETURN, 0x1C, 1},
    {SDL_SCANCODE_ESCAPE, 0x01, 1},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 1},
    {SDL_SCANCODE_TAB, 0x0F, 1},
    {SDL_SCANCODE_SPACE, 0x39, 1},
    {SDL_SCANCODE_MINUS, 0x0C, 2},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, 2},
    {SDL_SCANCODE_BACKSLASH, 0x2B, 1},
    {SDL_SCANCODE_NONUSHASH, 0x2B, 1}, // the key left of Enter on ISO boards
    {SDL_SCANCODE_SEMICOLON, 0x27, 3}, // ; ' `
    {SDL_SCANCODE_COMMA, 0x33, 3},     // , . /
    {SDL_SCANCODE_CAPSLOCK, 0x3A, 1},
    {SDL_SCANCODE_F1, 0x3B, 10},
    {SDL_SCANCODE_F11, 0x57, 2},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, 1},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, 1},
    {SDL_SCANCODE_PAUSE, 0xC5, 1},
    {SDL_SCANCODE_INSERT, 0xD2, 1},
    {SDL_SCANCODE_HOME, 0xC7, 1},
    {SDL_SCANCODE_PAGEUP, 0xC9, 1},
    {SDL_SCANCODE_DELETE, 0xD3, 1},
    {SDL_SCANCODE_END, 0xCF, 1},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, 1},
    {SDL_SCANCODE_RIGHT, 0xCD, 1},
    {SDL_SCANCODE_LEFT, 0xCB, 1},
    {SDL_SCANCODE_DOWN, 0xD0, 1},
    {SDL_SCANCODE_UP, 0xC8, 1},
    // the keypad
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, 1},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, 1},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 1},
    {SDL_SCANCODE_KP_MINUS, 0x4A, 1},
    {SDL_SCANCODE_KP_PLUS, 0x4E, 1},
    {SDL_SCANCODE_KP_ENTER, 0x9C, 1},
    {SDL_SCANCODE_KP_1, 0x4F, 3},
    {SDL_SCANCODE_KP_4, 0x4B, 3},
    {SDL_SCANCODE_KP_7, 0x47, 3},
    {SDL_SCANCODE_KP_0, 0x52, 1},
    {SDL_SCANCODE_KP_PERIOD, 0x53, 1},
    {SDL_SCANCODE_KP_EQUALS, 0x8D, 1},
    {SDL_SCANCODE_KP_COMMA, 0xB3, 1},
    // further keys
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 1},
    {SDL_SCANCODE_APPLICATION, 0xDD, 1},
    {SDL_SCANCODE_POWER, 0xDE, 1},
    {SDL_SCANCODE_F13, 0x64, 3},
    {SDL_SCANCODE_STOP, 0x95, 1},
    {SDL_SCANCODE_MUTE, 0xA0, 1},
    {SDL_SCANCODE_VOLUMEUP, 0xB0, 1},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE, 1},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, 1},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70, 1},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, 1},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79, 1},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, 1},
    {SDL_SCANCODE_LCTRL, 0x1D, 1},
    {SDL_SCANCODE_LSHIFT, 0x2A, 1},
    {SDL_SCANCODE_LALT, 0x38, 1},
    {SDL_SCANCODE_LGUI, 0xDB, 1},
    {SDL_SCANCODE_RCTRL, 0x9D, 1},
    {SDL_SCANCODE_RSHIFT, 0x36, 1},
    {SDL_SCANCODE_RALT, 0xB8, 1},
    {SDL_SCANCODE_RGUI, 0xDC, 1},
    {SDL_SCANCODE_AUDIONEXT, 0x99, 1},
    {SDL_SCANCODE_AUDIOPREV, 0x90, 1},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4, 1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2, 1},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0, 1},
    {SDL_SCANCODE_MEDIASELECT, 0xED, 1},
    {SDL_SCANCODE_MAIL, 0xEC, 1},
    {SDL_SCANCODE_CALCULATOR, 0xA1, 1},
    {SDL_SCANCODE_COMPUTER, 0xEB, 1},
    {SDL_SCANCODE_AC_SEARCH, 0xE5, 1},
    {SDL_SCANCODE_AC_HOME, 0xB2, 1},
    {SDL_SCANCODE_AC_BACK, 0xEA, 1},
    {SDL_SCANCODE_AC_FORWARD, 0xE9, 1},
    {SDL_SCANCODE_AC_STOP, 0xE8, 1},
    {SDL_SCANCODE_AC_REFRESH, 0xE7, 1},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6, 1},
    {SDL_SCANCODE_SLEEP, 0xDF, 1},
};

// Entries start at zero, and a key that no run names keeps that zero, which callers read as "no
// code".
struct Table {
    uint8_t scan[SDL_NUM_SCANCODES] = {};
    constexpr Table() {
        // The run of ten from SDL_SCANCODE_1 with 0x02 gives key 1 the code 0x02, key 2 the code
        // 0x03 and, at i = 9, key 0 the code 0x0B. If runs overlapped, the later one would win.
        for (const Run& r : RUNS)
            for (int i = 0; i < r.count; ++i)
                scan[r.sdl + i] = static_cast<uint8_t>(r.scan + i);
    }
};

// Being constexpr, a run that reached past the end of the array would stop the build instead of
// writing out of bounds.
constexpr Table TABLE;
} // namespace

uint8_t scan_code_from_sdl(int sdl_scancode) {
    // The argument is a plain int, so values outside the array, negative ones included, must be
    // turned away before it is used as an index.
    if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
    return TABLE.scan[sdl_scancode];
}
