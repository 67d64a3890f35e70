#pragma once
// The options dialog's input page: the mouse speed on a slider, the hover-help level in a
// drop-down list and whether the food-menu book turns its pages in 3D, an on/off pair.
#include "screens/front/OptionsTabPage.h"

class GameOptionInput : public OptionsTabPage {
public:
    static constexpr int32_t SPEED_MAX = 9;
    static constexpr int32_t HELP_LEVELS = 3;
    // The pair that turns the food-menu book's 3D page turns on or off, its row's y.
    static constexpr int32_t PAGE_TURN_PAIR = 0, PAGE_TURN_Y = 176;

    void init(int32_t button_total, int32_t list_total, int32_t slider_total) override;
    void leave() override {}
    void enter() override;
    // The list first (it ends the input when it handles it), then the slider.
    int32_t detect(int32_t key) override;
    void disp(uint8_t layer) override;
    void apply(uint8_t now) override;
    void reload() override;
    // Moves the controls; the slider keeps its position.
    void move() override;

    // The stored mouse speed for a slider position: positions 0 to 3 all give 1.
    static int32_t mouse_speed_for(int32_t position);
};
