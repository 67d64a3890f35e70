#pragma once
// The game names keys by the scan codes of the classic PC keyboard (set 1, with 0x80 added
// for the keys that send an extended prefix): Escape is 0x01, A is 0x1E, the Up arrow 0xC8.
// Key tables, hot keys and saved key bindings all use these numbers, so the SDL key events
// are turned into them here.
#include <cstdint>

// The scan codes the code refers to by name; every other key is only a number in tables.
enum KeyScanCode : uint8_t {
    KEY_ESCAPE = 0x01,
    KEY_1 = 0x02,
    KEY_0 = 0x0B,
    KEY_BACKSPACE = 0x0E,
    KEY_TAB = 0x0F,
    KEY_Q = 0x10,
    KEY_P = 0x19,
    KEY_ENTER = 0x1C,
    KEY_LEFT_CTRL = 0x1D,
    KEY_A = 0x1E,
    KEY_C = 0x2E,
    KEY_LEFT_SHIFT = 0x2A,
    KEY_Z = 0x2C,
    KEY_RIGHT_SHIFT = 0x36,
    KEY_PAD_MULTIPLY = 0x37,
    KEY_LEFT_ALT = 0x38,
    KEY_SPACE = 0x39,
    KEY_CAPS_LOCK = 0x3A,
    KEY_F1 = 0x3B,
    KEY_F10 = 0x44,
    KEY_NUM_LOCK = 0x45,
    KEY_SCROLL_LOCK = 0x46,
    KEY_PAD_7 = 0x47,
    KEY_PAD_8 = 0x48,
    KEY_PAD_0 = 0x52,
    KEY_PAD_POINT = 0x53,
    KEY_OEM_102 = 0x56,
    KEY_F11 = 0x57,
    KEY_F12 = 0x58,
    KEY_PAD_ENTER = 0x9C,
    KEY_RIGHT_CTRL = 0x9D,
    KEY_PAD_DIVIDE = 0xB5,
    KEY_RIGHT_ALT = 0xB8,
    KEY_HOME = 0xC7,
    KEY_UP = 0xC8,
    KEY_PAGE_UP = 0xC9,
    KEY_LEFT = 0xCB,
    KEY_RIGHT = 0xCD,
    KEY_END = 0xCF,
    KEY_DOWN = 0xD0,
    KEY_PAGE_DOWN = 0xD1,
    KEY_INSERT = 0xD2,
    KEY_DELETE = 0xD3,
    KEY_LEFT_WINDOW = 0xDB,
    KEY_RIGHT_WINDOW = 0xDC,
    KEY_APP_MENU = 0xDD,
};

// The game's scan code of an SDL scancode (an `SDL_Scancode` value); 0 for a key the game
// has no code for.
uint8_t scan_code_from_sdl(int sdl_scancode);
