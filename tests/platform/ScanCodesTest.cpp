/*
 * Checks scan_code_from_sdl from two sides. A table fixes the exact codes of chosen keys, and a
 * sweep over SDL's whole range makes sure that no two keys get the same code unless they are
 * listed as aliases. The sweep covers keys the table leaves out, but says nothing about which code
 * is the right one. In both, 0 means that a key has no code, so the table expects it for such keys
 * and the sweep skips it.
 */
#include "platform/ScanCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

TEST(ScanCodes, SdlKeysBecomeTheGameScanCodes) {
    // Many codes from 0x80 up are the code of a related key plus 0x80: keypad Enter is 0x1C + 0x80
    // = 0x9C, right Ctrl 0x1D + 0x80 = 0x9D, and Home is keypad 7's 0x47 + 0x80 = 0xC7.
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_9, 0x0A},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_4, 0x4B},
        {SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_EQUALS, 0x8D},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_COMMA, 0xB3},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_RGUI, 0xDC},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        // keys the game has no code for
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
        {SDL_SCANCODE_KP_HEXADECIMAL, 0},
    };
    for (const auto& [sdl, scan] : cases) {
        // Adds the key's name to a failure, which would otherwise show only two numbers.
        SCOPED_TRACE(SDL_GetScancodeName(sdl));
        EXPECT_EQ(scan_code_from_sdl(sdl), scan);
    }
    // numbers outside SDL's range
    EXPECT_EQ(scan_code_from_sdl(-1), 0);
    // SDL_NUM_SCANCODES is one past the last valid number, so this and -1 lie just outside the two
    // ends of the range.
    EXPECT_EQ(scan_code_from_sdl(SDL_NUM_SCANCODES), 0);
}

// Two keys with one code would make one key do another's work; only true aliases may share.
TEST(ScanCodes, NoTwoKeysShareACodeExceptAliases) {
    // From a game code to the lowest SDL number that has it, as the loop below counts upwards.
    std::map<int, int> first_key;
    // The lower SDL number comes first in each pair. The loop meets it first and compares in that
    // order only, so a swapped pair would not be recognised.
    const std::pair<int, int> aliases[] = {{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
                                           {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE}};
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        const int scan = scan_code_from_sdl(sdl);
        // Keys without a code all share 0, which is no clash.
        if (!scan) continue;
        // emplace leaves an existing entry alone, so `it` then points to the key that had the code
        // first, and a third key would be compared with that one too.
        auto [it, fresh] = first_key.emplace(scan, sdl);
        if (fresh) continue;
        bool alias = false;
        for (auto [a, b] : aliases)
            alias = alias || (it->second == a && sdl == b);
        EXPECT_TRUE(alias) << SDL_GetScancodeName(SDL_Scancode(it->second)) << " and "
                           << SDL_GetScancodeName(SDL_Scancode(sdl)) << " share 0x" << std::hex << scan;
    }
    // Without this a function returning 0 for every key would pass, as the loop would skip them
    // all.
    EXPECT_GT(first_key.size(), 100u);
}
