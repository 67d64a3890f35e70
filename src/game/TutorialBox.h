#pragma once
// One message box (step) of a tutorial: its text, with paragraphs separated by a blank line,
// and its place and size on the 800 x 600 reference screen.
#include <cstdint>

struct TutorialBox {
    static constexpr int32_t TEXT_SIZE = 1500;

    char text[TEXT_SIZE] = {};
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0; // the height follows the text
    int32_t hint[4] = {};          // read from the file; nothing uses them
};
