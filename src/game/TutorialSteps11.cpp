// The step checks of tutorial 11: attaching a chef to the main-character chef for training.
#include "game/TutorialPanel.h"
#include "core/TxtRes.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "people/UnitChef.h"
#include "screens/hud/BotBar.h"
#include "screens/staff/ChefIn.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include <cstdio>

namespace {

using Kit = TutorialStepKit;

constexpr int16_t CHEFS_PAGE = 0;
constexpr int16_t STAFF_LIST_PAGE = 3;
constexpr int16_t ATTACH_ACTION = 7;

// The chef the tutorial's start action remembered.
UnitChef* tutorial_chef() {
    // Looked up by number on each call, so a unit that has gone, or is no chef, gives null and the
    // callers handle it.
    Unit* unit = unit_array.get_unit(tutorial_panel.tutorial11_chef_unit);
    return unit ? unit->as_chef() : nullptr;
}

bool chef_attached() {
    const UnitChef* chef = tutorial_chef();
    // The popup must be closed as well, so the step does not advance while the player still has it
    // open.
    return chef && chef->is_apprentice && !chef_panel.popup_open;
}

const ScreenRect* chef_button(const char* key) {
    return chef_panel.is_open ? chef_panel.buttons.find(key) : nullptr;
}

// Finds how far the player has come, from the closed screen inward, and points at the next
// control. Each test relies on the ones before it having passed, so their order matters.
void point_step_1() {
    if (!chef_panel.is_open) {
        Kit::point(bot_menu_bar.buttons.find("BChef"));
        return;
    }
    const int32_t unit = tutorial_panel.tutorial11_chef_unit;
    if (chef_panel.page == STAFF_LIST_PAGE) {
        // The rows are keyed by the unit number in decimal. Sixteen characters hold the longest
        // 32-bit value, 11 with its sign, and the terminator.
        char key[16];
        std::snprintf(key, sizeof key, "%d", unit);
        Kit::point(chef_panel.list_rows.find(key));
    } else if (chef_panel.page != CHEFS_PAGE) {
        Kit::point(chef_button("ChefPane"));
    } else if (chef_panel.selected_chef != unit) {
        // The wanted chef may lie in either direction, so both browsing buttons are pointed at.
        Kit::point(chef_button("BackChef"));
        Kit::point(chef_button("NextChef"));
    } else if (chef_panel.action == ATTACH_ACTION || chef_panel.popup_open) {
        Kit::point(chef_button("okD"));
    } else if (!Kit::point(chef_button("OAppBut"))) {
        // Reached only when pointing at the first button failed, so at most one of the two is
        // marked.
        Kit::point(chef_button("TAppBut"));
    }
}

int32_t gate() {
    // Firing is kept from the player even where an always-usable area covers the button.
    if (Kit::mouse_in(chef_button("FIRE_U"))) return 1;
    if (Kit::always_usable()) return 0;
    return 1;
}

// Step 0 never shows the button because opening the screen advances it; step 1 shows it only once
// the chef is attached.
void draw_before(uint8_t) {
    if (!Kit::box()) return;
    const int32_t step = Kit::step();
    Kit::show_next(step != 0 && (step != 1 || chef_attached()));
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    switch (Kit::step()) {
    case 0:
        if (!chef_panel.is_open) Kit::point(bot_menu_bar.buttons.find("BChef"));
        break;
    case 1:
        if (!chef_attached()) point_step_1();
        break;
    default:
        break;
    }
}

// The first two steps advance by themselves when their state is reached, without Next.
bool step_done(int32_t step) {
    switch (step) {
    case 0:
        return chef_panel.is_open;
    case 1:
        return chef_attached();
    default:
        return Kit::next_pressed();
    }
}

// The box of step 1 shows two figures of the chef's staff record, as the chef screen's
// layout places them.
void format_box_text() {
    if (Kit::step() != 1) return;
    const UnitChef* chef = tutorial_chef();
    const StaffInfo* staff = chef ? staff_res.get_staff(chef->staff_id) : nullptr;
    if (!staff) {
        // Without a staff record there are no figures, so the text is formatted with no arguments.
        Kit::format_box_text(nullptr, 0);
        return;
    }
    // Each point of a figure moves the result by 40 from a base 20 above the list's top. With
    // list_top 120, skill 5 and instinct 3, the base is 100 and the values are 300 and 220.
    const int32_t base = chef_panel.list_top - 20;
    const TextArg args[] = {TextArg(base + staff->skill * 40), TextArg(base + staff->instinct * 40)};
    Kit::format_box_text(args, 2);
}

} // namespace

const TutorialStepSet tutorial_step_set_11 = {gate, draw_before, draw_after, Kit::process<step_done>,
                                              format_box_text};
