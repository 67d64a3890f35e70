// The staff screen's input: the order in which its controls are asked each frame, the views,
// pages, member and restaurant stepping and the camera follow of the shown member.
#include "screens/staff/ChefIn.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "people/UnitStaff.h"
#include "screens/TutorialGate.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstdio>

namespace chefin_input {
constexpr int32_t KEY_ESCAPE = 27, KEY_DEBUG = 'i';
constexpr float FOLLOW_DISTANCE = 200.0f, FOLLOW_V_DIR = 0.376f;

// Splits a restaurant's units between the two member pages: the chefs page takes one unit type,
// the staff page types 4 to 11. A unit of any other type fits neither page, so step_member()
// passes over it.
bool member_kind(const Unit* u, bool chefs) {
    return chefs ? u->unit_type == Unit::TYPE_CHEF : u->unit_type >= 4 && u->unit_type <= 11;
}
// The same split for staff records, whose type is in unit_id. The two ranges have to agree, or a
// record offered on one page would become a member shown on the other.
bool record_kind(const StaffInfo* r, bool chefs) {
    return chefs ? r->unit_id == Unit::TYPE_CHEF : r->unit_id >= 4 && r->unit_id <= 11;
}
} // namespace chefin_input
namespace cin_ = chefin_input;

// Works on the command that action still names, so a caller has to run it before it stores a new
// action. It does not change action itself. For the inventory and status views no row of the table
// matches, and nothing happens.
void ChefIn::close_open_command() {
    struct Open {
        int16_t code;
        Button* button;
        Button* ok;
        Button* cancel;
    };
    // Each row ties an action code to its command button and its OK and Cancel pair. A command
    // without a row here would keep its pair enabled when the player moves to the inventory view.
    const Open commands[] = {
        {HIRE_ACTION, &hire_button, &hire_ok_button, &hire_cancel_button},
        {FIRE_ACTION, &fire_button, &fire_ok_button, &fire_cancel_button},
        {TRANSFER_ACTION, &transfer_button, &transfer_ok_button, &transfer_cancel_button},
        {SALARY_ACTION, &raise_button, &raise_ok_button, &raise_cancel_button},
        {ATTACH_ACTION, &o_app_button, &o_app_ok_button, &o_app_cancel_button},
        {DETACH_ACTION, &t_app_button, &t_app_ok_button, &t_app_cancel_button},
        {MYSTERY_ACTION, &mystery_button, &mystery_ok_button, &mystery_cancel_button},
    };
    // With no command open there is no single pair to close, so all of them are disabled. The
    // pressed state of the command buttons is left as it is.
    if (action == NO_ACTION) {
        for (const Open& c : commands)
            c.ok->head.enabled = c.cancel->head.enabled = 0;
        return;
    }
    for (const Open& c : commands)
        if (c.code == action) {
            c.button->pressed = 0;
            c.ok->head.enabled = c.cancel->head.enabled = 0;
        }
}

// Returns 1 when the screen used the input and 0 when it did not. Controls are asked in a fixed
// order and mostly the first one that reacts ends the call, even if its handler refuses and the
// result is 0.
int32_t ChefIn::detect(uint8_t already_handled) {
    if (already_handled) return 0;
    // Refreshed before the test for an open screen, so the pointer follows the group array while
    // the screen is closed too. It is null when group 1 is absent or is not a player group.
    player_group = group_array.get(1) && group_array.get(1)->as_player_group() ? group_array.get(1) : nullptr;
    if (!is_open || tutorial_gate_closed()) return 0;
    // The rows are asked before the scroll bar. If neither reacts, the call goes on to the
    // controls below, since the tabs and view buttons also work from the list page.
    if (page == STAFF_LIST_PAGE && (detect_staff_list() || staff_list_scroll.detect())) return 1;
    if (action == INVENTORY_ACTION && detect_inventory()) return 1;
    if (action == STATUS_ACTION && detect_status()) return 1;

    // An open pop-up takes all of the screen's input.
    for (PopUpWin* p : {&popup_1, &popup_2, &popup_3, &popup_4}) {
        // Only the first open pop-up in this order is asked. Results 1 and -1 close it, and
        // results from -1 to 4 count as used. Any other result returns 0, yet still keeps the
        // controls behind the pop-up from being asked.
        if (!(p->state & PopUpWin::OPEN)) continue;
        const int32_t r = p->detect();
        if (r == 1 || r == -1) p->state &= uint8_t(~PopUpWin::OPEN);
        if (r >= -1 && r <= 4) return 1;
        return 0;
    }
    // Escape closes the screen whether or not the close button saw it as its hot key.
    if (close_button.detect(cin_::KEY_ESCAPE) || input_device.event_char == cin_::KEY_ESCAPE) {
        // Not plain close(): this one also notes the time, which starts the delayed release of the
        // textures in update().
        close_by_player();
        return 1;
    }
    if (input_device.event_char == cin_::KEY_DEBUG) {
        debug_info = debug_info ? 0 : 1;
        return 1;
    }
    if (detect_applicants() || detect_mystery()) return 1;
    for (Button* b : {&all_skills_button, &menu_skills_button})
        if (b->detect()) {
            // The two skill buttons act only on the chefs page with no command open. Elsewhere the
            // click does nothing and ends the call as unused, without asking the controls below.
            if (page != CHEFS_PAGE || action != NO_ACTION) return 0;
            skill_list_mode = b == &all_skills_button ? 2 : 1;
            refresh_skill_list();
            transfer_button.pressed = 0;
            return 1;
        }
    if (detect_views()) return 1;
    // A result of -1 means the double click was not for the camera and the search goes on. Both 0
    // and 1 end the call with that value.
    if (const int32_t follow = detect_camera_follow(); follow >= 0) return follow;
    // For the seven command buttons a refused press gives 0 but still returns here, so the same
    // click cannot reach a control further down.
    if (hire_button.detect()) return press_hire() ? 1 : 0;
    if (fire_button.detect()) return press_fire() ? 1 : 0;
    if (raise_button.detect()) return press_raise() ? 1 : 0;
    if (transfer_button.detect()) return press_transfer() ? 1 : 0;
    if (o_app_button.detect()) return press_o_app() ? 1 : 0;
    if (t_app_button.detect()) return press_t_app() ? 1 : 0;
    if (mystery_button.detect()) return press_mystery() ? 1 : 0;
    if (detect_pages()) return 1;
    if (detect_stepping()) return 1;
    bool reacted = false, used = false;
    // Runs at most one handler per call. The first button that reacts sets reacted, and the later
    // calls then return before asking their button. If confirm_hire() refuses, for example,
    // reacted is true and used is false: no other button of this group is asked, but the checks
    // after the group still run.
    const auto ok = [&](Button& b, auto&& handler, int32_t repeat = 0) {
        if (reacted || !b.detect(0, 0, -1, 0, 0, repeat)) return;
        reacted = true;
        used = handler();
    };
    ok(salary_down_button, [&] { return step_salary_down(); }, 1);
    ok(salary_up_button, [&] { return step_salary_up(); }, 1);
    ok(hire_ok_button, [&] { return confirm_hire(); });
    ok(hire_cancel_button, [&] { return cancel_hire(); });
    ok(fire_ok_button, [&] { return confirm_fire(); });
    ok(o_app_ok_button, [&] { return confirm_attach(); });
    ok(t_app_ok_button, [&] { return confirm_detach(); });
    ok(mystery_ok_button, [&] { return confirm_mystery(); });
    ok(raise_ok_button, [&] { return confirm_raise(); });
    ok(raise_cancel_button, [&] { return cancel_command(SALARY_ACTION); });
    ok(transfer_cancel_button, [&] { return cancel_command(TRANSFER_ACTION); });
    ok(fire_cancel_button, [&] { return cancel_command(FIRE_ACTION); });
    ok(o_app_cancel_button, [&] { return cancel_command(ATTACH_ACTION); });
    ok(t_app_cancel_button, [&] { return cancel_command(DETACH_ACTION); });
    ok(mystery_cancel_button, [&] { return cancel_command(MYSTERY_ACTION); });
    // The three radios share one handler and differ by its argument: 0 for the automatic choice, 1
    // and 2 for the first and second kitchen.
    ok(assign_auto_radio, [&] { return assign_kitchen(0); });
    ok(assign_first_radio, [&] { return assign_kitchen(1); });
    ok(assign_second_radio, [&] { return assign_kitchen(2); });
    if (used) return 1;

    // Double clicks on the panel never reach the city behind it.
    if (input_device.is_double_pressed_in_area(8, 32, 215, 439, BUTTON_LEFT)) return 1;
    // What is left depends on the open action. With none, or while hiring, only the skill list of
    // the chefs page can still react.
    switch (action) {
    case NO_ACTION:
    case HIRE_ACTION:
        return page == CHEFS_PAGE && detect_skill_list() ? 1 : 0;
    case TRANSFER_ACTION:
        // Asked here and not through the helper above, because a refused transfer must not end the
        // call: the target list and its scroll bar are asked next.
        if (transfer_ok_button.detect() && confirm_transfer()) return 1;
        if (detect_transfer_list()) return 1;
        return city_scroll.detect() ? 1 : 0;
    default:
        return input_device.is_double_pressed_in_area(8, 32, 216, list_bottom_panel, BUTTON_LEFT) ? 1 : 0;
    }
}

// The views and the commands share the one field action, so choosing a view also ends whatever
// command was open.
bool ChefIn::detect_views() {
    // Disables the OK and Cancel buttons of all seven commands without looking at action. Unlike
    // close_open_command() it can therefore run after action has been changed.
    const auto clear_all = [&] {
        for (Button* b : {&hire_ok_button, &hire_cancel_button, &fire_ok_button, &fire_cancel_button,
                          &raise_ok_button, &raise_cancel_button, &transfer_ok_button, &transfer_cancel_button,
                          &o_app_ok_button, &o_app_cancel_button, &t_app_ok_button, &t_app_cancel_button,
                          &mystery_ok_button, &mystery_cancel_button})
            b->head.enabled = 0;
        for (Button* b : {&hire_button, &fire_button, &raise_button, &o_app_button, &t_app_button, &mystery_button})
            b->pressed = 0;
    };
    if (inventory_view_button.detect()) {
        if (action == INVENTORY_ACTION) {
            refresh_skill_list();
            build_trash_buttons();
            action = STATUS_ACTION;
            clear_all();
        } else {
            // Must come before the assignment below, because it reads the old action to find the
            // pair to close.
            close_open_command();
            action = INVENTORY_ACTION;
        }
        return true;
    }
    if (status_view_button.detect()) {
        refresh_skill_list();
        action = NO_ACTION;
        clear_all();
        return true;
    }
    if (skill_view_button.detect()) {
        refresh_skill_list();
        build_trash_buttons();
        action = INVENTORY_ACTION;
        clear_all();
        return true;
    }
    return false;
}

// Toggles the camera follow by a double click on a fixed area of the panel. Returns -1 when the
// input is not meant for it, 0 while hiring, when the panel is about an applicant and not a unit
// to follow, and 1 otherwise.
int32_t ChefIn::detect_camera_follow() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm || (firm->opening_state != 0 && firm->opening_state != 3)) return -1;
    if (!input_device.is_double_pressed_in_area(24, 128, 80, 208, BUTTON_LEFT)) return -1;
    if (action == HIRE_ACTION) return 0;
    // On the staff list page no single member is shown, so this is 0. The double click is then
    // still used, but no follow starts.
    const int32_t member = page == CHEFS_PAGE ? selected_chef : page == STAFF_PAGE ? selected_staff : 0;
    if (!follow_unit) {
        if (Unit* u = member ? unit_array.get_unit(member) : nullptr) {
            // With a member on storey 2 while storey 1 is shown, the view changes to storey 2
            // before the camera starts to follow.
            Floor* floor = u->get_floor();
            // One on the outdoor floor is followed from the storey shown: no storey shows it.
            if (floor && floor->storey >= 1 && static_cast<const Floor*>(city_view.get_place()) != floor)
                city_view.select_occupier(city_view.selected_occupier, floor->storey);
            city_view.camera_follow_unit(u->recno, cin_::FOLLOW_DISTANCE, cin_::FOLLOW_V_DIR);
            follow_unit = 1;
        }
    } else {
        // A second double click stops the follow whichever member is shown by then.
        city_view.stop_camera_follow(false);
        follow_unit = 0;
    }
    return 1;
}

// Handles the switch to the staff list and the two member tabs. True means that one of them was
// clicked, even if the page did not change.
bool ChefIn::detect_pages() {
    if (switch_button.detect()) {
        page = STAFF_LIST_PAGE;
        // An open command is dropped on the way to the list, while the inventory and status views
        // stay chosen for the next chef opened from it.
        if (action != INVENTORY_ACTION && action != STATUS_ACTION) action = NO_ACTION;
        hire_button.pressed = 0;
        build_staff_list();
        remove_preview_actors();
        reset_preview_scene();
        return true;
    }
    for (Button* tab : {&chef_tab_button, &staff_tab_button}) {
        if (!tab->detect()) continue;
        const bool chefs = tab == &chef_tab_button;
        // A click on the tab of the page already shown keeps the tab pressed and rebuilds nothing,
        // so the shown member and an open command stay.
        if (page == (chefs ? CHEFS_PAGE : STAFF_PAGE)) {
            tab->pressed = 1;
            return true;
        }
        // Inventory and status belong to a chef, so going from the chefs page to the staff page
        // ends them. Other actions stay open across the change.
        if (!chefs && page == CHEFS_PAGE && (action == INVENTORY_ACTION || action == STATUS_ACTION)) {
            action = NO_ACTION;
        }
        (chefs ? staff_tab_button : chef_tab_button).pressed = 0;
        tab->pressed = 1;
        page = chefs ? CHEFS_PAGE : STAFF_PAGE;
        for (Button* b : {&hire_button, &fire_button, &raise_button, &transfer_button, &o_app_button,
                          &t_app_button, &mystery_button})
            b->pressed = 0;
        (chefs ? chef_choice_valid : staff_choice_valid) = 0;
        refresh_skill_list();
        // The order matters from here: the flags are set before the members and applicants are
        // chosen, and the preview is built last, from the result.
        chef_applicant_wanted = staff_applicant_wanted = 1;
        choose_shown_members();
        choose_applicants();
        build_preview();
        Firm* firm = city_view.get_selected_firm();
        // Read only after choose_shown_members(), so that the salary below belongs to the member
        // now shown and not to an earlier choice.
        const int32_t shown = chefs ? selected_chef : selected_staff;
        // The salary command stays open across the page change, so its figure has to be loaded
        // again from the new member.
        if (action == SALARY_ACTION && firm && firm->get_unit_count() >= 1 && shown >= 1)
            if (Unit* u = unit_array.get_unit(shown); u && u->as_staff()) salary_choice = u->as_staff()->salary;
        if (action == MYSTERY_ACTION && unit_array.get_unit(shown)) update_mystery_usable();
        return true;
    }
    return false;
}

// One loop serves all four arrows. The member arrows step applicants while hiring and members
// otherwise, and on the staff list page they only use up the click.
bool ChefIn::detect_stepping() {
    struct Step {
        Button* button;
        int32_t direction;
        bool restaurant;
    };
    const Step steps[] = {{&back_chef_button, -1, false},
                          {&next_chef_button, 1, false},
                          {&back_rest_button, -1, true},
                          {&next_rest_button, 1, true}};
    for (const Step& s : steps) {
        if (!s.button->detect(0, 0, -1, 0, 0, 1)) continue;
        // The follow is tied to the member shown before the step, so it ends first, for the
        // restaurant arrows as well.
        city_view.stop_camera_follow(false);
        follow_unit = 0;
        if (s.restaurant)
            step_restaurant(s.direction);
        else if (page != STAFF_LIST_PAGE) {
            if (page == STAFF_PAGE) refresh_skill_list();
            if (action == HIRE_ACTION)
                step_applicant(s.direction);
            else
                step_member(s.direction);
            if (page == CHEFS_PAGE) {
                build_preview();
                // There is one trash button for each entry of the shown chef's inventory, so a new
                // chef needs a new set.
                build_trash_buttons();
                refresh_skill_list();
            } else {
                build_preview();
            }
            if (action == MYSTERY_ACTION) update_mystery_usable();
        }
        return true;
    }
    return false;
}

// Searches the restaurant's units as a ring, starting beside the stored row, for the next visible
// member of the page's kind. Positions run from 1 to the unit count.
void ChefIn::step_member(int32_t direction) {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    const bool chefs = page == CHEFS_PAGE;
    // The row and the shown id of a page are written together: the row is the position to step
    // from, the id is what the rest of the screen looks up.
    int16_t& row = chefs ? chef_row : staff_row;
    int16_t& shown = chefs ? selected_chef : selected_staff;
    const int32_t count = firm->get_unit_count();
    if (count == 0) {
        shown = 0;
        return;
    }
    int32_t pos = row;
    // One move more than there are units closes the ring. With 3 units and row 2, going forward
    // visits 3, 1, 2 and 3, so a sole fitting member finds itself again. A row left beyond a
    // shorter list also comes back: 7 in a list of 4 becomes 1 in either direction.
    for (int32_t moves = 0; moves < count + 1; ++moves) {
        pos += direction;
        if (pos > count) pos = 1;
        if (pos < 1) pos = count;
        const Unit* u = firm->get_unit(pos);
        if (u && cin_::member_kind(u, chefs) && !(u->flags & Unit::FLAG_HIDDEN)) {
            row = int16_t(pos);
            shown = int16_t(u->recno);
            if (Unit* unit = unit_array.get_unit(shown); unit && unit->as_staff())
                salary_choice = unit->as_staff()->salary;
            return;
        }
    }
    // No unit fits, so 0 stands for no member. The row is kept as the place where the next step
    // starts.
    shown = 0;
}

// The same ring search over the staff records. A record fits when the player's group knows it, it
// is of the page's kind and it is not taken. The last test is skipped when no restaurant is
// selected.
void ChefIn::step_applicant(int32_t direction) {
    const bool chefs = page == CHEFS_PAGE;
    int16_t& index = chefs ? chef_applicant : staff_applicant;
    const int32_t count = staff_res.get_count();
    const GroupPlayer* g = player_group ? player_group->as_player_group() : nullptr;
    const bool firm = city_view.get_selected_firm() != nullptr;
    int32_t moves = 0;
    bool found = false;
    for (; moves < count + 1 && count > 0;) {
        int32_t r = index + direction;
        if (r > count) r = 1;
        if (r < 1) r = count;
        // Stored on each move, so a failed search leaves the index changed: with 4 records and
        // index 2, going forward ends at 3. The flag set after the loop tells that this index is
        // no valid applicant, and update() looks again while it is set.
        index = int16_t(r);
        ++moves;
        const StaffInfo* rec = staff_res.get_staff(r);
        if (rec && g && g->knows_staff(r) && cin_::record_kind(rec, chefs) &&
            !(firm && is_applicant_taken(r, page))) {
            found = true;
            break;
        }
    }
    (chefs ? no_chef_applicant : no_staff_applicant) = found ? 0 : 1;
    // Coming back to the same applicant takes exactly count moves, so a smaller number means that
    // another chef was found. Only then is a new picture drawn by lot.
    if (chefs && found && moves < count) {
        int32_t digit = misc.random(8);
        // Turns 0 into 1, so the name CHEFP0 is never asked for.
        if (digit == 0) digit = 1;
        char picture[8];
        std::snprintf(picture, sizeof picture, "CHEFP%d", int(digit));
        chef_picture = picture;
    }
}

// Changes the restaurant through the top bar, so the city view's selection stays the one source.
// The applicants and the staff list follow in update(), which sees that the selected restaurant
// differs from shown_firm.
void ChefIn::step_restaurant(int32_t direction) {
    if (direction < 0)
        top_menu_bar.select_prev_firm();
    else
        top_menu_bar.select_next_firm();
    chef_choice_valid = staff_choice_valid = 0;
    build_trash_buttons();
    refresh_skill_list();
    choose_shown_members();
    build_preview();
}
