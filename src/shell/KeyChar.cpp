/*
 * Translates scan codes into characters and tests them against a wanted character or key name. A
 * table built at compile time gives each key its plain, shifted and Caps Lock characters, and a
 * rules word decides which modifiers must be held, released or ignored. key_to_char picks the
 * character, applies the rules and then compares; match_key_name hands one-character names to it
 * and looks longer ones up in NAMES. Both return 0 for no match.
 */
#include "shell/KeyChar.h"

#include <cctype>
#include <cstring>

namespace {
// `caps` equals `shifted` for letters and `plain` for the other keys; key_to_char relies on that
// difference to recognise a letter.
struct KeyChars {
    uint16_t plain = 0, shifted = 0, caps = 0;
    bool keypad = false;
};

struct CharTable {
    KeyChars key[256];

    constexpr void put(int scan, uint16_t plain, uint16_t shifted, uint16_t caps, bool keypad = false) {
        key[scan] = {plain, shifted, caps, keypad};
    }
    // A run of keys; `caps_shifted` says whether Caps Lock gives the shifted character.
    constexpr void row(int first, const char* plain, const char* shifted, bool caps_shifted) {
        // The loop ends with `plain`, so `shifted` must be at least as long. Scan codes run on
        // from `first`: in the digit row "1" is 0x02 and "=" is 0x0D.
        for (int i = 0; plain[i]; ++i)
            put(first + i, uint8_t(plain[i]), uint8_t(shifted[i]),
                uint8_t(caps_shifted ? shifted[i] : plain[i]));
    }
    constexpr void same(int scan, uint16_t c, bool keypad = false) { put(scan, c, c, c, keypad); }

    constexpr CharTable() {
        row(0x10, "qwertyuiop", "QWERTYUIOP", true);
        row(0x1E, "asdfghjkl", "ASDFGHJKL", true);
        row(0x2C, "zxcvbnm", "ZXCVBNM", true);
        row(0x02, "1234567890-=", "!@#$%^&*()_+", false);
        row(0x1A, "[]", "{}", false);
        row(0x27, ";'`", ":\"~", false);
        row(0x2B, "\\", "|", false);
        row(0x33, ",./", "<>?", false);
        same(0x01, 27);
        same(0x0E, 8);
        same(0x0F, 9);
        same(0x1C, 13);
        same(0x39, 32);
        // Follows the keypad's scan order from 0x47 ("7") to 0x53 ("."), with minus at 0x4A and
        // plus at 0x4E.
        const char pad_digits[] = "789-456+1230.";
        for (int i = 0; pad_digits[i]; ++i)
            same(0x47 + i, uint8_t(pad_digits[i]), true);
        same(0x37, '*', true);
        same(0x9C, 13, true);
        same(0xB5, '/', true);
        same(0x8D, '=');
        same(0x91, '@');
        same(0x92, ':');
        same(0x93, '_');
        same(0xB3, ',');
        // Shifting by 8 keeps these codes above the 8-bit characters: 0x3B becomes 0x3B00, which
        // no typed character equals.
        for (int scan = 0x3B; scan <= 0x44; ++scan)
            same(scan, uint16_t(scan << 8));
        const int nav[] = {0x57, 0x58, 0xC7, 0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3};
        for (int scan : nav)
            same(scan, uint16_t(scan << 8));
    }
};

constexpr CharTable CHARS;

struct KeyName {
    uint8_t scan;
    const char* name;
    const char* num_lock_name;
};

constexpr KeyName NAMES[] = {
    {0x3B, "F1", "F1"},
    {0x3C, "F2", "F2"},
    {0x3D, "F3", "F3"},
    {0x3E, "F4", "F4"},
    {0x3F, "F5", "F5"},
    {0x40, "F6", "F6"},
    {0x41, "F7", "F7"},
    {0x42, "F8", "F8"},
    {0x43, "F9", "F9"},
    {0x44, "F10", "F10"},
    {0x57, "F11", "F11"},
    {0x58, "F12", "F12"},
    {0x47, "HOME", "7"},
    {0x48, "UP", "8"},
    {0x49, "PAGE UP", "9"},
    {0x4B, "LEFT", "4"},
    {0x4C, "CENTER", "5"},
    {0x4D, "RIGHT", "6"},
    {0x4F, "END", "1"},
    {0x50, "DOWN", "2"},
    {0x51, "PAGE DOWN", "3"},
    {0x52, "INSERT", "0"},
    {0x53, "DELETE", "."},
    {0xC7, "HOME", "HOME"},
    {0xC8, "UP", "UP"},
    {0xC9, "PAGE UP", "PAGE UP"},
    {0xCB, "LEFT", "LEFT"},
    {0xCD, "RIGHT", "RIGHT"},
    {0xCF, "END", "END"},
    {0xD0, "DOWN", "DOWN"},
    {0xD1, "PAGE DOWN", "PAGE DOWN"},
    {0xD2, "INSERT", "INSERT"},
    {0xD3, "DELETE", "DELETE"},
    {0xDB, "LEFT WINDOW", "LEFT WINDOW"},
    {0xDC, "RIGHT WINDOW", "RIGHT WINDOW"},
    {0xDD, "APP MENU", "APP MENU"},
};

const KeyChars& chars_of(int32_t scan) {
    // Codes outside 0 to 255 get an all-zero entry, as do keys the table leaves unset, so they
    // yield character 0.
    static const KeyChars none;
    return scan >= 0 && scan < 256 ? CHARS.key[scan] : none;
}

// One modifier rule: `ignore` set passes; else `required` set needs the modifier held and
// clear needs it released.
bool modifier_rule(uint16_t rules, uint16_t ignore, uint16_t required, bool held) {
    if (rules & ignore) return true;
    return (rules & required) ? held : !held;
}

bool rules_pass(uint16_t mods, uint16_t rules, bool keypad) {
    // Either side's Shift, Ctrl or Alt counts as held. A rules word of 0 therefore passes only
    // with all three released and a key off the keypad.
    return modifier_rule(rules, KEY_RULE_ANY_SHIFT, KEY_RULE_SHIFT, mods & KEY_MOD_SHIFT) &&
           modifier_rule(rules, KEY_RULE_ANY_CTRL, KEY_RULE_CTRL, mods & KEY_MOD_CTRL) &&
           modifier_rule(rules, KEY_RULE_ANY_ALT, KEY_RULE_ALT, mods & KEY_MOD_ALT) &&
           modifier_rule(rules, KEY_RULE_ANY_KEYPAD, KEY_RULE_KEYPAD, keypad);
}
} // namespace

uint16_t key_to_char(int32_t scan, uint16_t mods, uint16_t wanted, uint16_t rules) {
    const KeyChars& k = chars_of(scan);
    const bool shift = mods & KEY_MOD_SHIFT;

    uint16_t r = k.plain;
    // Without this rule the plain character stands whatever is held. With it, Caps Lock alone
    // turns "a" into "A" and Caps Lock with Shift gives "a" again, while "1" reacts to Shift only.
    if (rules & KEY_RULE_FOLLOW_SHIFT) {
        if (k.plain != k.caps) // a letter: Shift undoes Caps Lock
            r = (mods & KEY_MOD_CAPS_LOCK) ? (shift ? k.plain : k.caps) : (shift ? k.shifted : k.plain);
        else
            r = shift ? k.shifted : k.plain;
    }
    if (!rules_pass(mods, rules, k.keypad)) return 0;

    // An accepted alternative still returns the key's own character, not `wanted`. With
    // KEY_RULES_TYPED and nothing held, key 0x1E tested for "A" has r = "a", passes through its
    // shifted character and returns "a". The limit of 256 keeps tolower within its valid range.
    if (wanted != 0 && r != wanted) {
        const bool accepted = ((rules & KEY_RULE_ANY_SHIFT) && k.shifted == wanted) ||
                              ((rules & KEY_RULE_CAPS_MATCH) && k.caps == wanted) ||
                              ((rules & KEY_RULE_LOWER_CASE) && wanted < 256 && r == std::tolower(wanted));
        if (!accepted) return 0;
    }
    return r;
}

int32_t match_key_name(int32_t scan, uint16_t mods, const char* name, uint16_t rules) {
    if (!name || !name[0]) return 0;
    if (!name[1]) return key_to_char(scan, mods, uint8_t(name[0]), rules);

    for (const KeyName& n : NAMES) {
        if (n.scan != scan) continue;
        // With Num Lock on, key 0x47 is compared as "7", so "HOME" no longer matches it; 0xC7
        // answers to "HOME" in both states.
        const char* key_name = (mods & KEY_MOD_NUM_LOCK) ? n.num_lock_name : n.name;
        if (!rules_pass(mods, rules, chars_of(scan).keypad)) return 0;
        return std::strcmp(key_name, name) == 0;
    }
    return 0;
}
