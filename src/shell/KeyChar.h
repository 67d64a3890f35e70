#pragma once
// Characters and names of keys. A key is its scan code (platform/ScanCodes.h); what it
// types depends on the modifier and lock bits held with it and on a rules word that says
// which modifiers a caller requires, forbids or ignores. Function and navigation keys
// "type" their scan code times 256, so hot keys compare them like characters.
#include <cstdint>

// Bits of `InputDevice::key_mods`.
enum KeyModBits : uint16_t {
    KEY_MOD_LEFT_SHIFT = 0x0001,
    KEY_MOD_RIGHT_SHIFT = 0x0002,
    KEY_MOD_LEFT_CTRL = 0x0004,
    KEY_MOD_RIGHT_CTRL = 0x0008,
    KEY_MOD_LEFT_ALT = 0x0010,
    KEY_MOD_RIGHT_ALT = 0x0020,
    KEY_MOD_NUM_LOCK = 0x0040,
    KEY_MOD_CAPS_LOCK = 0x0080,
    KEY_MOD_SCROLL_LOCK = 0x0100,
    KEY_MOD_INSERT = 0x0200,
    KEY_MOD_SHIFT = 0x0003,
    KEY_MOD_CTRL = 0x000C,
    KEY_MOD_ALT = 0x0030,
};

// Bits of `InputDevice::arrow_keys`.
enum ArrowKeyBits : uint16_t {
    ARROW_LEFT = 0x0001,
    ARROW_RIGHT = 0x0002,
    ARROW_UP = 0x0004,
    ARROW_DOWN = 0x0008,
};

// Bits of the rules word of `key_to_char` and `match_key_name`.
enum KeyRuleBits : uint16_t {
    KEY_RULE_SHIFT = 0x0002,        // Shift must be held (clear: must not be)
    KEY_RULE_CTRL = 0x0004,         // Ctrl must be held (clear: must not be)
    KEY_RULE_ALT = 0x0008,          // Alt must be held (clear: must not be)
    KEY_RULE_KEYPAD = 0x0010,       // the key must be on the keypad (clear: must not be)
    KEY_RULE_LOWER_CASE = 0x0100,   // a wanted character also matches in lower case
    KEY_RULE_ANY_SHIFT = 0x0200,    // Shift is ignored; the shifted character also matches
    KEY_RULE_ANY_CTRL = 0x0400,     // Ctrl is ignored
    KEY_RULE_ANY_ALT = 0x0800,      // Alt is ignored
    KEY_RULE_CAPS_MATCH = 0x2000,   // the Caps Lock character also matches
    KEY_RULE_ANY_KEYPAD = 0x4000,   // the keypad test is ignored
    KEY_RULE_FOLLOW_SHIFT = 0x8000, // the character follows Shift and Caps Lock
    // What the event dispatcher uses for the character of a key press.
    KEY_RULES_TYPED = 0xE200,
};

// The character of key `scan` with modifiers `mods` when the rules pass and, when `wanted`
// is not 0, the key matches it; otherwise 0.
uint16_t key_to_char(int32_t scan, uint16_t mods, uint16_t wanted, uint16_t rules);

// Non-zero when the key matches `name`: a one-character name is tested as a character with
// `key_to_char`, a longer one against the key-name table ("F1", "PAGE UP", "LEFT WINDOW" ...,
// upper case; the keypad keys answer to their digits while Num Lock is on).
int32_t match_key_name(int32_t scan, uint16_t mods, const char* name, uint16_t rules);
