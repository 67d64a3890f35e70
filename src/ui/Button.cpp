#include "ui/Button.h"

#include <cstring>

void Button::init(int32_t at_x, int32_t at_y, const char* up, const char* down, const char* over) {
    x = at_x;
    y = at_y;
    bitmap_up = up;
    bitmap_down = down;
    bitmap_over = over;
}

void Button::deinit() {
    bitmap_up = bitmap_down = bitmap_over = nullptr;
}

void Button::set_help_text(const char* title, const char* text) {
    std::strncpy(help_title, title, HELP_TITLE_SIZE);
    help_title[HELP_TITLE_SIZE] = 0;
    std::strncpy(help_text, text, HELP_TEXT_SIZE);
    help_text[HELP_TEXT_SIZE] = 0;
}
