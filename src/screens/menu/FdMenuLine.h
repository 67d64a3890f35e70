#pragma once
// One line of the food-menu book: a dish, a beverage or an entry of one of the two set menus,
// with the buttons it carries and, while it is selected, the box in which its price is typed.
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <cstdint>

class FdMenuLine {
public:
    enum : int32_t { DISH = 0, BEVERAGE = 1, SET1 = 2, SET2 = 3 };
    static constexpr int16_t PRICE_LENGTH = 10;

    int32_t kind = DISH;
    Button item_button; // the whole line; down while the line is selected
    // Position of the item in the menu's dish list, beverage list or set menu.
    int32_t index = 0;
    FdMenuLine* self = this; // the painter reaches the line through its button
    int32_t page = 0;
    Button chef_button;
    Button spare_button;
    Button price_up_button;
    Button price_down_button;
    TextBox price_box;
    // The font the price box was made with; another text style makes it again.
    const class Font2D* price_box_font = nullptr;

    FdMenuLine() = default;
    FdMenuLine(const FdMenuLine&) = delete;
    FdMenuLine& operator=(const FdMenuLine&) = delete;

    bool is_selected() const { return item_button.pressed != 0; }
    bool has_price_box() const { return price_box.text != nullptr; }
    // The line whose `item_button` this is.
    static FdMenuLine* of(const Button* button) {
        return button ? reinterpret_cast<FdMenuLine*>(uintptr_t(button->user_word_1) |
                                                      (uintptr_t(button->user_word_2) << 32))
                      : nullptr;
    }
    void bind_button() {
        const uintptr_t p = reinterpret_cast<uintptr_t>(self);
        item_button.user_word_1 = uint32_t(p & 0xFFFFFFFFu);
        item_button.user_word_2 = uint32_t(uint64_t(p) >> 32);
    }
};
