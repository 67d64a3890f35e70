// The step checks of tutorial 12: choosing a mysterious item on the staff screen.
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "screens/hud/BotBar.h"
#include "screens/staff/ChefIn.h"

namespace {

using Kit = TutorialStepKit;

constexpr int16_t STAFF_PAGE = 2;
constexpr int16_t MYSTERY_ACTION = 9;

bool mystery_choice_open() {
    return chef_panel.is_open && chef_panel.action == MYSTERY_ACTION;
}

// With no item to choose from the step cannot be done, so Next lets the player on.
bool can_go_on() {
    return mystery_choice_open() || chef_panel.mystery_row_count == 0;
}

void draw_before(uint8_t) {
    Kit::show_next_when(can_go_on());
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    if (!chef_panel.is_open) {
        Kit::point(bot_menu_bar.buttons.find("BChef"));
        return;
    }
    if (Kit::step() == 0) {
        if (chef_panel.page != STAFF_PAGE)
            Kit::point(chef_panel.buttons.find("WSPane"));
        else if (!mystery_choice_open())
            Kit::point(chef_panel.buttons.find("MysBut"));
    } else if (Kit::step() == 1) {
        Kit::point(chef_panel.buttons.find("HIRE_U"));
    }
}

bool step_done(int32_t step) {
    return (step == 0 && mystery_choice_open()) || (can_go_on() && Kit::next_pressed());
}

} // namespace

const TutorialStepSet tutorial_step_set_12 = {Kit::gate_always_usable_only, draw_before, draw_after,
                                              Kit::process<step_done>, nullptr};
