// The step checks of tutorial 9: the research page of the management report.
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "screens/hud/BotBar.h"
#include "screens/report/RepoMana.h"
#include "screens/report/ReportIn.h"

namespace {

using Kit = TutorialStepKit;

constexpr int16_t RESEARCH_PAGE = 4;

bool management_open() {
    return report_panel.visible && report_panel.current_tab == ReportIn::TAB_MANAGE;
}

// The page number counts only while the management tab is the current one, so a page left selected
// behind another tab does not pass.
bool research_shown() {
    return management_open() && report_management_panel.page == RESEARCH_PAGE;
}

// Applies to every step, so leaving the research page later hides the next button until the player
// returns.
void draw_before(uint8_t) {
    Kit::show_next_when(research_shown());
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags) || Kit::step() != 0) return;
    // Points at one control at a time, along the way in: the report button, the management tab,
    // then the research page.
    if (!report_panel.visible)
        Kit::point(bot_menu_bar.buttons.find("BReport"));
    else if (!management_open())
        Kit::point(report_panel.buttons.find("RepoMana"));
    else if (!research_shown())
        Kit::point(report_management_panel.buttons.find("ReRcrsh"));
}

bool step_done(int32_t step) {
    // Step 0 advances by itself once the page is shown.
    return step == 0 ? research_shown() : Kit::next_pressed();
}

} // namespace

const TutorialStepSet tutorial_step_set_9 = {Kit::gate_always_usable_only, draw_before, draw_after,
                                             Kit::process<step_done>, nullptr};
