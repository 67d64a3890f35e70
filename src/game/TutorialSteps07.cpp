// The step checks of tutorial 7: hiring a performance group for a stage and booking its time.
#include "core/TxtRes.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/CampaignVarArray.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "item/PerfGRes.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"

#include <cmath>

namespace {

using Kit = TutorialStepKit;

// The item types whose double click the performer steps let through.
constexpr int32_t STAGE_TYPE_A = 73, STAGE_TYPE_B = 119;

// The performance group the tutorial's scripts chose, by the code its campaign variable holds.
int32_t performer_type() {
    // Looked up afresh on each call, so a changed campaign variable takes effect at once in the
    // hired check and the names.
    return perform_group_res.find(campaign_var_array.get_text("Tut7Performer"), false);
}

const char* performer_name() {
    // When the table has no such group, the variable's own text stands in, so the box text and the
    // row lookups still get a string.
    const PerformGroupType* group = perform_group_res.get(performer_type());
    return group ? group->name : campaign_var_array.get_text("Tut7Performer");
}

// In minutes, since format_box_text splits it by 60: 1230 reads as 20 and 30.
int32_t start_time() {
    return campaign_var_array.get_int("Tut7StartTime");
}

// In the same minutes as start_time; the length shown in the box is the difference of the two.
int32_t end_time() {
    return campaign_var_array.get_int("Tut7EndTime");
}

// Looks only at group 1, the player's, and answers false while that group does not exist.
bool performer_hired() {
    const Group* player = group_array.get(1);
    return player && player->find_hired_perform_group(performer_type());
}

bool start_booked() {
    // Rounded to the nearest whole minute before comparing, so a booked value of 1199.7 counts as
    // 1200. An exact comparison could leave step 8 waiting on a fraction.
    return std::lround(perf_detail_panel.booked_start) == start_time();
}

bool end_booked() {
    return std::lround(perf_detail_panel.booked_end) == end_time();
}

bool report_on(int16_t tab) {
    return report_panel.visible && report_panel.current_tab == tab;
}

// The report centre's button of that tab, or the bottom bar's report button while it is closed.
const ScreenRect* report_tab_target(const char* key) {
    return report_panel.visible ? report_panel.buttons.find(key) : bot_menu_bar.buttons.find("BReport");
}

// The key is looked up only while the panel is visible, so a closed panel yields no target.
const ScreenRect* detail_button(const char* key) {
    return perf_detail_panel.visible ? perf_detail_panel.buttons.find(key) : nullptr;
}

// Points at what the step asks for; false when its action is done (the next button then shows).
bool point_targets(int32_t step, bool draw) {
    // Lets one switch serve both uses: draw_before and step_done pass draw as false and take only
    // the result, while draw_after passes true for the pointers. A condition changed below
    // therefore alters the pointing, the next button and the advance together.
    auto at = [draw](const ScreenRect* r) {
        if (draw) Kit::point(r);
    };
    switch (step) {
    case 0:
        at(report_tab_target("RepoList"));
        return !report_on(ReportIn::TAB_LIST);
    case 1:
        // Steps 1 and 2 return false whatever the list shows, so their pointers are only hints and
        // the next button stays available.
        if (report_on(ReportIn::TAB_LIST) && report_list_panel.list_kind != RepoList::LIST_PERFORMERS)
            at(report_list_panel.buttons.find("RePfGLst"));
        return false;
    case 2:
        if (report_on(ReportIn::TAB_LIST) && report_list_panel.list_kind == RepoList::LIST_PERFORMERS)
            at(report_list_panel.rows.find(performer_name()));
        return false;
    case 4:
    case 7:
        // Nothing is pointed at here. The panel is expected to open from a double click on a
        // stage, which gate lets through for the two stage types.
        return !perf_detail_panel.visible;
    case 5:
        at(detail_button("PDPerfor"));
        return !performance_panel.visible;
    case 6:
        if (performance_panel.visible) {
            // The row and the confirm button are both pointed at while the panel is open; the step
            // ends on the hiring itself, not on a press.
            at(performance_panel.rows.find(performer_name()));
            at(performance_panel.buttons.find("okU"));
        }
        return !performer_hired();
    case 8:
        // Start and end are judged separately, so the pointers of one vanish once it matches while
        // the other's remain. Both buttons of a pair are shown because the booked time may lie on
        // either side of the wanted one.
        if (!start_booked()) {
            at(detail_button("PDStaLat"));
            at(detail_button("PDStaEar"));
        }
        if (!end_booked()) {
            at(detail_button("PDLonger"));
            at(detail_button("PDShorte"));
        }
        return !(start_booked() && end_booked());
    case 9:
        at(report_tab_target("RepoRepo"));
        return !report_on(ReportIn::TAB_REPORT);
    case 10:
        if (report_on(ReportIn::TAB_REPORT)) at(report_report_panel.buttons.find("ReResRt"));
        return false;
    default:
        return false;
    }
}

// The visible flag is tested first, so the rectangle of a closed panel lets nothing through.
bool over_open_window(uint8_t visible, const ScreenRect& window) {
    return visible && Kit::mouse_in(&window);
}

// Answers 0 to let the input through and 1 to keep it from the game. Outside steps 4 to 8 only the
// always-usable areas pass.
int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const int32_t step = Kit::step();
    if (step < 4 || step > 8) return 1;
    // Comes before the window test, so the top bar stays blocked even where an open panel overlaps
    // it.
    if (top_menu_bar.shown && Kit::mouse_in(&top_menu_bar.area)) return 1;
    if (over_open_window(perf_detail_panel.visible, perf_detail_panel.window) ||
        over_open_window(performance_panel.visible, performance_panel.window))
        return 0;
    return Kit::let_through(Kit::double_click_picks({STAGE_TYPE_A, STAGE_TYPE_B}));
}

// Runs on each step, so the next button hides again if the player undoes the action, for instance
// by closing the panel.
void draw_before(uint8_t) {
    Kit::show_next_when(!point_targets(Kit::step(), false));
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    point_targets(Kit::step(), true);
}

// Steps whose action can be seen in the game's state advance by themselves; those in the default
// branch wait for Next.
bool step_done(int32_t step) {
    switch (step) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
        return !point_targets(step, false);
    case 8:
        // Matching times alone do not advance the box: the player must also press Next, and a
        // press while either time is off does nothing.
        return !point_targets(step, false) && Kit::next_pressed();
    default:
        return Kit::next_pressed();
    }
}

// The new box names the performance group, and on the booking step its time of day and length.
void format_box_text() {
    switch (Kit::step()) {
    case 1:
    case 2:
    case 6:
    case 7: {
        const TextArg args[] = {TextArg(performer_name())};
        Kit::format_box_text(args, 1);
        break;
    }
    case 8: {
        // With start 1200 and end 1380 the three values are 20, 0 and 3. The length is in whole
        // hours, so 90 minutes would give 1.
        const int32_t start = start_time();
        const TextArg args[] = {TextArg(start / 60), TextArg(start % 60), TextArg((end_time() - start) / 60)};
        Kit::format_box_text(args, 3);
        break;
    }
    default:
        break;
    }
}

} // namespace

const TutorialStepSet tutorial_step_set_7 = {gate, draw_before, draw_after, Kit::process<step_done>,
                                             format_box_text};
