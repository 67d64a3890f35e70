// The step checks of tutorial 10: the list of furniture suppliers.
#include "game/CampaignVarArray.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "screens/hud/BotBar.h"
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"

#include <strings.h>

namespace {

using Kit = TutorialStepKit;

// Needs the panel, its tab and the kind of list together, since the list panel may hold this kind
// while another tab is current.
bool supplier_list_shown() {
    return report_panel.visible && report_panel.current_tab == ReportIn::TAB_LIST &&
           report_list_panel.list_kind == RepoList::LIST_FURNITURE_SUPPLIERS;
}

// The supplier the tutorial's scripts named.
const char* supplier_name() {
    return campaign_var_array.get_text("Tut10Supplier");
}

bool supplier_pressed() {
    // The name must not be empty: an unset variable would otherwise equal an empty pressed_row and
    // finish the step before a press. Case is ignored and at most KEY_LEN characters are compared,
    // so a longer name matches on its beginning.
    return supplier_list_shown() && supplier_name()[0] &&
           !strncasecmp(report_list_panel.pressed_row, supplier_name(), HelpKeyRects::KEY_LEN);
}

// Step 0 keeps the button hidden, since step_done moves on as soon as the list is shown.
void draw_before(uint8_t) {
    // The step 1 box is the last: its complete button waits for the supplier.
    Kit::show_next_when(Kit::step() == 1 ? supplier_pressed() : Kit::step() != 0);
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    switch (Kit::step()) {
    case 0:
        // The first condition not yet met decides the single pointer, so closing the panel leads
        // the player back to the start.
        if (!report_panel.visible)
            Kit::point(bot_menu_bar.buttons.find("BReport"));
        else if (report_panel.current_tab != ReportIn::TAB_LIST)
            Kit::point(report_panel.buttons.find("RepoList"));
        else if (!supplier_list_shown())
            Kit::point(report_list_panel.buttons.find("ReFSpLst"));
        break;
    case 1:
        if (supplier_list_shown() && !supplier_pressed())
            Kit::point(report_list_panel.rows.find(supplier_name()));
        break;
    default:
        break;
    }
}

bool step_done(int32_t step) {
    // Only Next is tested on step 1; the wait for the supplier lies in draw_before, so the two
    // must be changed together.
    return step == 0 ? supplier_list_shown() : Kit::next_pressed();
}

} // namespace

const TutorialStepSet tutorial_step_set_10 = {Kit::gate_always_usable_only, draw_before, draw_after,
                                              Kit::process<step_done>, nullptr};
