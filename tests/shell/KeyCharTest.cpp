#include "shell/KeyChar.h"

#include <gtest/gtest.h>

namespace {
constexpr uint16_t SHIFT = KEY_MOD_LEFT_SHIFT;
constexpr uint16_t CAPS = KEY_MOD_CAPS_LOCK;
constexpr uint16_t NUM = KEY_MOD_NUM_LOCK;
constexpr uint16_t CTRL = KEY_MOD_RIGHT_CTRL;
constexpr uint16_t ALT = KEY_MOD_LEFT_ALT;
} // namespace

TEST(KeyChar, TypedCharactersFollowShiftCapsLockAndTheRules) {
    struct Case {
        int scan;
        uint16_t mods, wanted, rules;
        uint16_t expected;
    };
    const Case cases[] = {
        // letters: Shift and Caps Lock cancel each other
        {0x1E, 0, 0, 0xE200, 'a'},
        {0x1E, SHIFT, 0, 0xE200, 'A'},
        {0x1E, KEY_MOD_RIGHT_SHIFT, 0, 0xE200, 'A'},
        {0x1E, CAPS | SHIFT, 0, 0xE200, 'a'},
        {0x1E, CAPS, 0, 0xE200, 'A'},
        // digits and punctuation: Caps Lock does nothing
        {0x02, SHIFT, 0, 0xE200, '!'},
        {0x02, CAPS, 0, 0xE200, '1'},
        {0x03, SHIFT, 0, 0xE200, '@'},
        {0x28, SHIFT, 0, 0xE200, '"'},
        {0x2B, SHIFT, 0, 0xE200, '|'},
        {0x35, SHIFT, 0, 0xE200, '?'},
        // without 0x8000 the plain character stands, whatever Shift does
        {0x1E, SHIFT, 0, 0x0200, 'a'},
        // Ctrl or Alt with a typed key gives nothing; asked for, they pass
        {0x2E, CTRL, 0, 0xE200, 0},
        {0x2E, ALT, 0, 0xE200, 0},
        {0x2E, CTRL, 0, 0xE204, 'c'},
        {0x2E, ALT, 0, 0xE208, 'c'},
        {0x2E, 0, 0, 0xE208, 0}, // Alt required but not held
        // Shift forbidden unless asked for or ignored
        {0x1E, SHIFT, 0, 0x0000, 0},
        {0x1E, 0, 0, 0x0002, 0},
        // the keypad gives its digits whatever Num Lock says, but only when keypad keys are allowed
        {0x47, 0, 0, 0xE200, '7'},
        {0x47, NUM, 0, 0xE200, '7'},
        {0x53, 0, 0, 0xE200, '.'},
        {0x9C, 0, 0, 0xE200, 13},
        {0xB5, 0, 0, 0xE200, '/'},
        {0x47, 0, 0, 0x0000, 0},
        {0x47, 0, 0, 0x0010, '7'},
        {0x08, 0, 0, 0x0010, 0}, // a main-row key where a keypad key is required
        // function and navigation keys type their scan code times 256
        {0x3F, 0, 0, 0xE200, 0x3F00},
        {0x58, 0, 0, 0xE200, 0x5800},
        {0xD3, 0, 0, 0xE200, 0xD300},
        {0xC8, SHIFT, 0, 0xE200, 0xC800},
        // unlisted keys
        {0x56, 0, 0, 0xE200, 0},
        {0x3A, 0, 0, 0xE200, 0},
        {300, 0, 0, 0xE200, 0},
        {-1, 0, 0, 0xE200, 0},
        // a wanted character: the answer is the key's character, not the wanted one
        {0x1E, 0, 'a', 0x0000, 'a'},
        {0x1E, 0, 'b', 0x0000, 0},
        {0x1E, 0, 'A', 0x0200, 'a'},           // Shift ignored: the shifted character matches
        {0x1E, 0, 'A', 0x0000, 0},             // ... and not without that rule
        {0x1E, 0, 'A', 0x0100, 'a'},           // lower-case comparison
        {0x1E, SHIFT | ALT, 'A', 0x010A, 'a'}, // Shift+Alt with a letter, compared without case
        {0x1E, 0, 'A', 0x2000, 'a'},           // the Caps Lock character matches
        {0x02, 0, '!', 0x2000, 0},             // ... which for a digit is the digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan 0x" << std::hex << c.scan << " mods 0x" << c.mods
                                        << " wanted 0x" << c.wanted << " rules 0x" << c.rules);
        EXPECT_EQ(key_to_char(c.scan, c.mods, c.wanted, c.rules), c.expected);
    }
}

TEST(KeyChar, KeyNamesFollowNumLockAndCase) {
    EXPECT_EQ(match_key_name(0x48, 0, "UP", 0x4000), 1);
    EXPECT_EQ(match_key_name(0x48, NUM, "UP", 0x4000), 0);
    EXPECT_EQ(match_key_name(0x48, NUM, "8", 0x4000), '8'); // one character: tested as a character
    EXPECT_EQ(match_key_name(0xC8, 0, "UP", 0), 1);
    EXPECT_EQ(match_key_name(0xC8, NUM, "UP", 0), 1);
    EXPECT_EQ(match_key_name(0xC8, 0, "up", 0), 0);
    EXPECT_EQ(match_key_name(0x48, 0, "UP", 0), 0); // a keypad key needs the keypad rule
    EXPECT_EQ(match_key_name(0x48, 0, "UP", 0x0010), 1);
    EXPECT_EQ(match_key_name(0x51, 0, "PAGE DOWN", 0x4000), 1);
    EXPECT_EQ(match_key_name(0x4C, NUM, "5", 0x4000), '5');
    EXPECT_EQ(match_key_name(0x3B, 0, "F1", 0), 1);
    EXPECT_EQ(match_key_name(0x44, 0, "F10", 0), 1);
    EXPECT_EQ(match_key_name(0x44, 0, "F1", 0), 0);
    EXPECT_EQ(match_key_name(0x3B, SHIFT, "F1", 0), 0);
    EXPECT_EQ(match_key_name(0x3B, SHIFT, "F1", 0x0002), 1);
    EXPECT_EQ(match_key_name(0xDB, 0, "LEFT WINDOW", 0), 1);
    EXPECT_EQ(match_key_name(0xDD, 0, "APP MENU", 0), 1);
    EXPECT_EQ(match_key_name(0x1E, 0, "A", 0), 0); // 'a' is not 'A'
    EXPECT_EQ(match_key_name(0x1E, 0, "a", 0), 'a');
    EXPECT_EQ(match_key_name(0x1E, 0, "SPACE", 0), 0); // no names for typing keys
    EXPECT_EQ(match_key_name(0x3B, 0, "", 0), 0);
    EXPECT_EQ(match_key_name(0x3B, 0, nullptr, 0), 0);
}
