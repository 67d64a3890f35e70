// The staff screen's drawing: what each draw works out first (the main-character chef, the
// shown members chosen again when their choice lapsed, the highlighted applicants), the
// controls with their enabled states and the reasons a disabled one gives, and the panels of
// each page and command: the gauge, the skill table, the ok and cancel buttons, the salary
// panel and the transfer target list.
#include "screens/staff/ChefIn.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/Help.h"
#include "item/MysItemArray.h"
#include "people/UnitCaptain.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "tables/T_HELP.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "screens/TutorialGate.h"
#include "tables/StaffRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstdio>

namespace chefin_draw {
constexpr uint32_t COLOUR_WHITE = 0xFFFFFFFF;
// Both ends count: types 4 to 11 are staff. Chefs are tested separately, against Unit::TYPE_CHEF.
constexpr int32_t STAFF_TYPE_LOW = 4, STAFF_TYPE_HIGH = 11;

// The first four -1 arguments stand where draw_gauge_bar passes a source rectangle, and the last
// two where draw_controls passes the far corner of the stretched panel. Here neither is given.
void put_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set = &chef_panel_res) {
    view_2d.draw_bitmap(x, y, name, set, COLOUR_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}
// Shown: enabled and drawn. Hidden: disabled and not drawn.
void show(Button& b, uint8_t layer) {
    b.head.enabled = 1;
    b.disp(layer);
}
void hide(Button& b) {
    b.head.enabled = 0;
    b.drawn = 0;
}
// Unlike hide, this leaves drawn alone, so the button can still be put on the screen by disp and
// give its reason. A null key keeps the help key that was set before.
void disable(Button& b, const char* key) {
    b.head.enabled = 0;
    if (key) b.set_disabled_help_key(key);
}
bool hidden_unit(const Unit* u) {
    return (u->flags & Unit::FLAG_HIDDEN) != 0;
}
bool staff_type(int32_t t) {
    return t >= STAFF_TYPE_LOW && t <= STAFF_TYPE_HIGH;
}
// Null without a player group, or when the group is not a player's one, so callers test the result
// before use.
const GroupPlayer* player_of(const ChefIn& s) {
    return s.player_group ? s.player_group->as_player_group() : nullptr;
}

// The first unit of the restaurant's list (from position 1) of the page's kind that is not
// hidden; its position, 0 when none.
int32_t first_member(const Firm* firm, bool chefs, int16_t& unit_id) {
    // Positions run from 1, which leaves 0 free to mean "none". The position is returned and the
    // unit's number goes out through unit_id; both are 0 on failure, and choose_for_draw tests the
    // number to decide whether its choice became valid.
    for (int32_t i = 1; i <= firm->get_unit_count(); ++i) {
        const Unit* u = firm->get_unit(i);
        if (!u || hidden_unit(u)) continue;
        if (chefs ? u->unit_type == Unit::TYPE_CHEF : staff_type(u->unit_type)) {
            unit_id = int16_t(u->recno);
            return i;
        }
    }
    unit_id = 0;
    return 0;
}

// The first record of the pool of the page's kind (free, when the restaurant has units).
int32_t first_applicant(const ChefIn& s, const Firm* firm, bool chefs) {
    // Without a player group each record is skipped and the result is 0, the same answer as an
    // empty pool.
    const GroupPlayer* g = player_of(s);
    for (int32_t r = 1; r <= staff_res.get_count(); ++r) {
        const StaffInfo* rec = staff_res.get_staff(r);
        if (!rec || !g || !g->knows_staff(r)) continue;
        if (chefs ? rec->unit_id != Unit::TYPE_CHEF : !staff_type(rec->unit_id)) continue;
        // Hired records are passed over once the restaurant has a unit. With an empty restaurant
        // the first known record of the kind is returned, hired or not.
        if (firm->get_unit_count() >= 1 && rec->hired_unit) continue;
        return r;
    }
    return 0;
}

// The line geometry of the transfer list: k is 1 for the lines after the city shown when it
// holds only the restaurant being left.
struct TransferLine {
    int32_t city;
    int32_t line; // L - s - k
};
} // namespace chefin_draw
namespace cdr = chefin_draw;

// ---- what a draw works out first

ChefIn::DrawFacts ChefIn::work_out_facts() {
    // Must run after choose_for_draw, because it resolves selected_chef and selected_staff into
    // pointers. The result is a snapshot for one draw; the drawing methods test its pointers for
    // null rather than look the units up again.
    DrawFacts f;
    f.firm = city_view.get_selected_firm();
    f.main_chef = find_main_chef();
    if (f.firm)
        for (int32_t i = 1; i <= f.firm->get_unit_count(); ++i)
            if (const Unit* u = f.firm->get_unit(i)) {
                // These counts include hidden units, which first_member passes over, so a count
                // above zero does not promise that a member is chosen.
                if (u->unit_type == Unit::TYPE_CHEF)
                    ++f.chef_count;
                else if (cdr::staff_type(u->unit_type))
                    ++f.staff_count;
            }
    const GroupPlayer* g = cdr::player_of(*this);
    // The test of g sits in the loop condition, so without a player group no applicant is counted.
    for (int32_t r = 1; g && r <= staff_res.get_count(); ++r) {
        const StaffInfo* rec = staff_res.get_staff(r);
        if (!rec || !g->knows_staff(r)) continue;
        if (rec->unit_id == Unit::TYPE_CHEF) {
            ++f.chef_applicants;
            if (!rec->hired_unit) ++f.free_chef_applicants;
        } else {
            ++f.staff_applicants;
            if (!rec->hired_unit || !cdr::staff_type(rec->unit_id)) ++f.free_staff_applicants;
        }
    }
    Unit* chef = unit_array.get_unit(selected_chef);
    f.chef = chef ? chef->as_chef() : nullptr;
    Unit* member = unit_array.get_unit(selected_staff);
    f.member = member ? member->as_staff() : nullptr;
    // On the list page this is null, which keeps the salary, transfer and mystery item controls
    // that test f.shown from being drawn there.
    f.shown = page == CHEFS_PAGE ? static_cast<UnitStaff*>(f.chef) : page == STAFF_PAGE ? f.member : nullptr;
    return f;
}

void ChefIn::choose_for_draw(Firm* firm) {
    // A member that left (its unit gone, or no longer of the page's kind) is chosen again.
    const Unit* chef = unit_array.get_unit(selected_chef);
    // A number of 0 means nobody is chosen and is not a lapse. Clearing the flag here makes the
    // block below pick again in the same call.
    if (selected_chef && (!chef || chef->unit_type != Unit::TYPE_CHEF)) chef_choice_valid = 0;
    const Unit* member = unit_array.get_unit(selected_staff);
    if (selected_staff && (!member || !cdr::staff_type(member->unit_type))) staff_choice_valid = 0;
    // When the search finds nobody, the number becomes 0 and the flag stays 0, so the search is
    // repeated on the next draw and picks up a member who joins later.
    if (!chef_choice_valid && firm) {
        chef_row = int16_t(cdr::first_member(firm, true, selected_chef));
        if (selected_chef) chef_choice_valid = 1;
    }
    if (!staff_choice_valid && firm) {
        staff_row = int16_t(cdr::first_member(firm, false, selected_staff));
        if (selected_staff) staff_choice_valid = 1;
    }
    // With a restaurant the request is used up whether or not an applicant turns up, and
    // no_chef_applicant keeps the outcome. Without one the request stays set, so the choice is
    // made on a later draw; until then the number is 1 but marked as no applicant.
    if (chef_applicant_wanted) {
        no_chef_applicant = 1;
        if (firm) {
            if (const int32_t r = cdr::first_applicant(*this, firm, true)) {
                chef_applicant = int16_t(r);
                no_chef_applicant = 0;
            }
            chef_applicant_wanted = 0;
        } else {
            chef_applicant = 1;
        }
    }
    // Same rule as for chefs, with its own flag, so the two pages keep separate applicants.
    if (staff_applicant_wanted) {
        no_staff_applicant = 1;
        if (firm) {
            if (const int32_t r = cdr::first_applicant(*this, firm, false)) {
                staff_applicant = int16_t(r);
                no_staff_applicant = 0;
            }
            staff_applicant_wanted = 0;
        } else {
            staff_applicant = 1;
        }
    }
}

// ---- the drawing pass

void ChefIn::disp(uint8_t layer) {
    // Leaves before any state is changed, so the buttons and choices stay as the last full draw
    // left them.
    if (tutorial_gate_closed()) return;
    // A step other than 1 survives a draw only while its button is held down; letting go starts
    // the next press at 1 again.
    if (!salary_down_button.pressed) salary_down_step = 1;
    if (!salary_up_button.pressed) salary_up_step = 1;
    Firm* firm = city_view.get_selected_firm();
    if (page != STAFF_LIST_PAGE) help.set_help_area(24, 128, 80, 208, follow_unit ? "ChInPoFN" : "ChInPoFo");
    // Ends as the shown restaurant's position in the player's group, from 1. If the group does not
    // hold it, the loop runs off the end: with three restaurants the index becomes 4, which
    // matches no transfer line. Without a group it stays 0.
    player_firm_index = 0;
    if (player_group) {
        const int32_t n = player_group->firm_count();
        int32_t i = 1;
        while (i <= n && player_group->get_firm(i) != firm)
            ++i;
        player_firm_index = int16_t(i);
    }
    // The rows are built once and kept with their buttons until lists_ready is cleared;
    // build_transfer_list frees the old buttons itself.
    if (!lists_ready) {
        build_transfer_list();
        lists_ready = 1;
    }
    // Choosing comes first: the facts turn the chosen numbers into pointers, and with the order
    // reversed they would still describe a member who has left.
    choose_for_draw(firm);
    const DrawFacts f = work_out_facts();

    // layer is a set of bits: 2 draws the divider line, 1 the controls and panels, 4 the texts.
    // One call may carry several bits.
    if (layer & 2) {
        if (page == STAFF_LIST_PAGE)
            view_2d.draw_line(24, 104, 192, 104, cdr::COLOUR_WHITE, cdr::COLOUR_WHITE);
        else
            view_2d.draw_line(88, 144, 188, 144, cdr::COLOUR_WHITE, cdr::COLOUR_WHITE);
    }
    if (layer & 1) {
        // Controls go before panels because draw_controls may drop an attach or detach command
        // back to NO_ACTION. The panels, and the skill-list buttons below, must see the command as
        // it stands after that.
        draw_controls(f, layer);
        draw_panels(f, layer);
    }
    if (layer & 4) draw_texts(f);

    // The skill-list buttons and the pop-ups, in every pass.
    if (page == CHEFS_PAGE && action == NO_ACTION) {
        // The two buttons occupy one place, as move_skill_controls puts them at the same corner,
        // so the one not in use is hidden to keep it from taking input.
        Button& on = skill_list_mode == 1 ? all_skills_button : menu_skills_button;
        Button& off = skill_list_mode == 1 ? menu_skills_button : all_skills_button;
        cdr::show(on, layer);
        cdr::hide(off);
    } else if (page == CHEFS_PAGE && action == HIRE_ACTION) {
        // While hiring, the button is still drawn but takes no input, since it is disabled before
        // disp.
        all_skills_button.head.enabled = 0;
        all_skills_button.disp(layer);
        cdr::hide(menu_skills_button);
    } else {
        cdr::hide(all_skills_button);
        cdr::hide(menu_skills_button);
    }
    for (PopUpWin* p : {&popup_1, &popup_2, &popup_3, &popup_4})
        if (p->state & PopUpWin::OPEN) p->disp(layer);
    // Worked out after the pop-ups had their turn to draw; & binds tighter than ?:, so the result
    // is 1 if at least one of the four has its OPEN bit set.
    popup_open = (popup_1.state | popup_2.state | popup_3.state | popup_4.state) & PopUpWin::OPEN ? 1 : 0;
    if (layer & 1) place_help_keys();
}

// Sets enabled, pressed and help keys first and draws afterwards, so what is shown matches what
// takes input. It also corrects action when an attach or detach command no longer fits the shown
// chef.
void ChefIn::draw_controls(const DrawFacts& f, uint8_t layer) {
    // The second test overrides the first, so the result is 0, 22 or 44, not a sum. The same two
    // conditions decide below whether the attach or detach button and the mystery item button are
    // drawn.
    int16_t stretch = 0;
    if (cur_game.is_past_campaign2_scenario5()) stretch = 22;
    if (cur_game.is_not_campaign1()) stretch = 44;
    draw_panel_frame(stretch);
    // The middle piece is stretched down to the row just above list_bottom_panel, where the bottom
    // piece starts, so the two meet without a gap or overlap.
    view_2d.draw_bitmap(8, 344 + stretch, "panelCt", &chef_panel_res, cdr::COLOUR_WHITE, 0, 0, 0, -1, -1, -1, -1,
                        0, 214, list_bottom_panel - 1, 0.0f);
    cdr::put_bitmap(8, list_bottom_panel, "panelBt");
    cdr::put_bitmap(24, 80, "NAMEDISP");
    window = {panel_x1, panel_y1, panel_x2, panel_y2};

    // This array and codes are matched by index; a command added to one needs its code at the same
    // position in the other, and the loop bound of 7 raised.
    Button* const commands[] = {&hire_button,  &fire_button,   &transfer_button, &raise_button,
                                &o_app_button, &t_app_button, &mystery_button};
    const int16_t codes[] = {HIRE_ACTION,   FIRE_ACTION,   TRANSFER_ACTION, SALARY_ACTION,
                             ATTACH_ACTION, DETACH_ACTION, MYSTERY_ACTION};
    // The pressed look is derived from action on each draw, so changing action is enough to
    // release one button and press another.
    for (int32_t i = 0; i < 7; ++i)
        commands[i]->pressed = action == codes[i] ? 1 : 0;

    const bool hiring = action == HIRE_ACTION;
    // The list page has no single member to act on, so the member commands are disabled with their
    // own reasons, while hiring stays open. The tabs need a restaurant to show.
    if (page == STAFF_LIST_PAGE) {
        cdr::hide(back_chef_button);
        cdr::hide(next_chef_button);
        staff_list_scroll.disp(layer);
        draw_staff_list();
        cdr::disable(fire_button, "FireDisL");
        cdr::disable(raise_button, "RaisDisL");
        cdr::disable(transfer_button, "TranDisL");
        cdr::disable(o_app_button, "OAppDisL");
        cdr::disable(t_app_button, "TAppDisL");
        cdr::disable(mystery_button, "MysDisL");
        switch_button.head.enabled = 0;
        if (f.firm) {
            chef_tab_button.pressed = staff_tab_button.pressed = 0;
            chef_tab_button.head.enabled = staff_tab_button.head.enabled = 1;
        } else {
            chef_tab_button.head.enabled = staff_tab_button.head.enabled = 0;
        }
        hire_button.head.enabled = 1;
    } else {
        cdr::put_bitmap(24, 104, "NAMEDISP");
        cdr::put_bitmap(24, 232, "LINE");
        chef_tab_button.head.enabled = staff_tab_button.head.enabled = 1;
        hire_button.head.enabled = switch_button.head.enabled = 1;
        const bool chefs = page == CHEFS_PAGE;
        const int32_t members = chefs ? f.chef_count : f.staff_count;
        // Stepping needs two to choose between: members normally, unhired applicants while hiring.
        // With three known chefs of whom two are hired, one is free and the arrows are hidden.
        const bool navigation = hiring ? (chefs ? f.chef_applicants >= 2 && f.free_chef_applicants >= 2
                                                : f.staff_applicants >= 2 && f.free_staff_applicants >= 2)
                                       : members >= 2;
        for (Button* b : {&back_chef_button, &next_chef_button})
            if (navigation)
                cdr::show(*b, layer);
            else
                cdr::hide(*b);
        if (members == 0 || hiring) {
            const char* const keys_n[] = {"RaisDisN", "TranDisN", "FireDisN", "OAppDisN", "TAppDisN", "MysDisN"};
            const char* const keys_h[] = {"RaisDisH", "TranDisH", "FireDisH", "OAppDisH", "TAppDisH", "MysDisH"};
            Button* const six[] = {&raise_button, &transfer_button, &fire_button,
                                   &o_app_button, &t_app_button,    &mystery_button};
            // When the page has no members and hiring is on as well, the hiring reason is set
            // second and is the one that stays.
            for (int32_t i = 0; i < 6; ++i) {
                six[i]->head.enabled = 0;
                if (members == 0) six[i]->set_disabled_help_key(keys_n[i]);
                if (hiring) six[i]->set_disabled_help_key(keys_h[i]);
            }
        } else {
            raise_button.head.enabled = transfer_button.head.enabled = fire_button.head.enabled = 1;
            const UnitStaff* shown = chefs ? static_cast<const UnitStaff*>(f.chef) : f.member;
            if (shown) {
                if (mysterious_item_array.count() >= 1)
                    mystery_button.head.enabled = 1;
                else
                    cdr::disable(mystery_button, "MysDisF");
            }
            // The cases are tried in order and exclude one another. An apprentice can only be
            // detached; a chef the main chef can take can only be attached; a master gets neither,
            // with a reason on both buttons.
            if (chefs && f.chef) {
                if (f.chef->is_apprentice) {
                    t_app_button.head.enabled = 1;
                    cdr::disable(o_app_button, "OAppDisF");
                    // The command was started for a chef it no longer fits, so it is cancelled.
                    // The pressed flag has to be cleared by hand because the loop that derives it
                    // from action has already run.
                    if (action == ATTACH_ACTION) {
                        action = NO_ACTION;
                        o_app_button.pressed = 0;
                    }
                } else if (f.main_chef && f.main_chef->can_add_apprentice(f.chef->recno) != 0) {
                    o_app_button.head.enabled = 1;
                    cdr::disable(t_app_button, "TAppDisF");
                    // The mirror case: a pending detach is dropped once the shown chef is one who
                    // can be attached.
                    if (action == DETACH_ACTION) {
                        action = NO_ACTION;
                        t_app_button.pressed = 0;
                    }
                } else if (f.chef->is_master) {
                    cdr::disable(t_app_button, "TAppDisU");
                    cdr::disable(o_app_button, "OAppDisU");
                }
            } else if (!chefs) {
                cdr::disable(o_app_button, "OAppDisC");
                cdr::disable(t_app_button, "TAppDisC");
            }
        }
    }
    // The view buttons share one place; only the one of the current view takes input.
    Button& view = action == INVENTORY_ACTION ? inventory_view_button
                   : action == STATUS_ACTION  ? status_view_button
                                              : skill_view_button;
    // Off the chefs page or while hiring this hides the current view's button too, so none of the
    // three is left active in the shared place.
    for (Button* b : {&inventory_view_button, &status_view_button, &skill_view_button})
        if (b != &view || page != CHEFS_PAGE || hiring) cdr::hide(*b);
    if (page == CHEFS_PAGE && !hiring) cdr::show(view, layer);

    if (city_view.get_city() && city_view.get_city()->get_firm_count() >= 2) {
        cdr::show(back_rest_button, layer);
        cdr::show(next_rest_button, layer);
    } else {
        cdr::hide(back_rest_button);
        cdr::hide(next_rest_button);
    }
    // Drawn once their enabled and pressed values are settled; drawing earlier would show the
    // state of the previous draw.
    for (Button* b : {&chef_tab_button, &staff_tab_button, &close_button, &switch_button, &hire_button,
                      &fire_button, &raise_button, &transfer_button})
        b->disp(layer);

    // The attach and detach buttons share one place: the one that applies is drawn.
    if (cur_game.is_past_campaign2_scenario5()) {
        if (page == CHEFS_PAGE && f.chef && f.chef->is_apprentice) {
            cdr::hide(o_app_button);
            t_app_button.disp(layer);
        } else {
            cdr::hide(t_app_button);
            // The test is repeated here because the chef cases above do not touch this button for
            // a chef who is no apprentice, cannot be added and is no master; without it an enabled
            // state from an earlier chef would remain.
            if (!(page == CHEFS_PAGE && f.chef && f.main_chef && f.main_chef->can_add_apprentice(f.chef->recno)))
                o_app_button.head.enabled = 0;
            o_app_button.disp(layer);
        }
    } else {
        cdr::hide(o_app_button);
        cdr::hide(t_app_button);
    }
    if (cur_game.is_not_campaign1())
        mystery_button.disp(layer);
    else
        cdr::hide(mystery_button);

    draw_radios(f, layer);
}

// One set of three radios serves two uses: a porter's job mode, and the floor given to a captain
// or server. The kind of the chosen member picks the value and the help keys.
void ChefIn::draw_radios(const DrawFacts& f, uint8_t layer) {
    Button* const radios[] = {&assign_auto_radio, &assign_first_radio, &assign_second_radio};
    Unit* u = f.member;
    bool shown = false;
    if (page == STAFF_PAGE && action == NO_ACTION && f.firm && f.firm->get_unit_count() >= 1 && u) {
        int32_t value = -1;
        const char* const* keys = nullptr;
        static const char* const PORTER_KEYS[] = {"TAssAuto", "TAssWash", "TAssDumb"};
        static const char* const FLOOR_KEYS[] = {"AssnAuto", "AssnFirs", "AssnSeco"};
        const int32_t scenario = cur_game.scenario_id, campaign = cur_game.campaign_id;
        // Floor assignment is offered in scenario 0, in campaign 1 except scenario 1, and in
        // campaign 2. It also needs two floors in the restaurant; a porter's choice depends on
        // neither.
        const bool allowed = scenario == 0 || (campaign == 1 && scenario != 1) || campaign == 2;
        if (UnitPorter* porter = u->as_porter()) {
            value = porter->job_mode;
            keys = PORTER_KEYS;
        } else if (u->as_captain() || u->as_server()) {
            if (allowed && f.firm->get_floor_count() >= 2) {
                value = u->as_captain() ? u->as_captain()->assigned_floor : u->as_server()->assigned_storey;
                keys = FLOOR_KEYS;
            }
        }
        // keys doubles as the sign that the radios apply: it stays null for other kinds of staff
        // and where floors cannot be assigned.
        if (keys) {
            shown = true;
            // Values 1 and 2 press the second and third radio; other values fall back to the
            // first, the automatic one.
            const int32_t down = value == 1 ? 1 : value == 2 ? 2 : 0;
            for (int32_t i = 0; i < 3; ++i) {
                radios[i]->pressed = i == down ? 1 : 0;
                radios[i]->set_help_key(keys[i]);
                cdr::show(*radios[i], layer);
            }
        }
    }
    // Hiding also disables them, so radios left from the previous member cannot take a click.
    if (!shown)
        for (Button* r : radios)
            cdr::hide(*r);
}

// Runs after draw_controls and draws the parts that belong to the current page and command. A
// command whose member is missing mostly draws nothing, as the conditions test the facts before
// using them.
void ChefIn::draw_panels(const DrawFacts& f, uint8_t layer) {
    const bool hiring = action == HIRE_ACTION;
    if (page == STAFF_PAGE) {
        if (hiring) draw_applicants();
        // The gauge is drawn on the staff page in each case. While hiring it shows the applicant's
        // skill, otherwise the chosen member's training level, and 0 when there is nobody to show.
        float v = 0;
        if (hiring) {
            const StaffInfo* rec = no_staff_applicant ? nullptr : staff_res.get_staff(staff_applicant);
            v = rec ? float(rec->skill) : 0.0f;
        } else if (f.member && f.firm && f.firm->get_unit_count() >= 1) {
            v = staff_gauge_value(f.member);
        }
        draw_gauge_bar(v);
        if (action == MYSTERY_ACTION && f.member) draw_mystery_window();
    } else if (page == CHEFS_PAGE) {
        if (hiring)
            draw_applicants();
        else if (action == INVENTORY_ACTION)
            draw_inventory();
        else if (action == STATUS_ACTION)
            draw_status();
        else if (action == MYSTERY_ACTION && f.chef)
            draw_mystery_window();
    }
    if (page == CHEFS_PAGE || page == STAFF_PAGE) cdr::put_bitmap(24, 128, "CHEFDISP");

    if (hiring && page != STAFF_LIST_PAGE) {
        const bool staff = page == STAFF_PAGE;
        // The same two buttons serve both pages, so they are moved on each draw: the staff page
        // places them 28 lower than the chefs page.
        const int16_t y = staff ? 239 : 211;
        hire_ok_button.move(119, y, 137, int16_t(y + 18), 0);
        hire_cancel_button.move(143, y, 161, int16_t(y + 18), 0);
        // With no applicant the pair is still drawn but disabled, so an empty pool cannot be
        // confirmed.
        const uint8_t usable = (staff ? no_staff_applicant : no_chef_applicant) ? 0 : 1;
        hire_ok_button.head.enabled = hire_cancel_button.head.enabled = usable;
        if (!staff) draw_skill_list();
        hire_ok_button.disp(layer);
        hire_cancel_button.disp(layer);
        if (!staff) {
            const bool rows = !no_chef_applicant && f.firm;
            // A null applicant leaves the table without rows but still yields the y where the
            // controls below must go.
            const int32_t y_end = draw_skill_table(rows ? staff_res.get_staff(chef_applicant) : nullptr, nullptr);
            move_skill_controls(y_end);
        }
    }
    if (action == FIRE_ACTION) {
        bool usable = false;
        if (page == STAFF_PAGE && f.member) usable = true;
        // A special chef cannot be dismissed, so the confirm pair is disabled for one.
        if (page == CHEFS_PAGE && f.chef) usable = !f.chef->is_special_chef();
        if (usable) {
            cdr::show(fire_ok_button, layer);
            cdr::show(fire_cancel_button, layer);
        } else {
            fire_ok_button.head.enabled = fire_cancel_button.head.enabled = 0;
        }
    }
    if (action == ATTACH_ACTION && page == CHEFS_PAGE && f.chef) {
        if (f.chef->can_be_apprentice()) {
            if (f.main_chef && f.main_chef->can_add_apprentice(f.chef->recno) > 0) {
                cdr::show(o_app_ok_button, layer);
                cdr::show(o_app_cancel_button, layer);
            } else {
                o_app_ok_button.drawn = o_app_cancel_button.drawn = 0;
            }
        } else {
            o_app_ok_button.head.enabled = o_app_cancel_button.head.enabled = 0;
        }
    }
    if (action == DETACH_ACTION && page == CHEFS_PAGE && f.chef) {
        if (f.chef->can_be_apprentice()) {
            cdr::show(t_app_ok_button, layer);
            cdr::show(t_app_cancel_button, layer);
        } else {
            t_app_ok_button.head.enabled = t_app_cancel_button.head.enabled = 0;
        }
    }
    if (action == SALARY_ACTION && f.shown) {
        cdr::put_bitmap(24, 279, "RAISE_T");
        for (Button* b : {&raise_ok_button, &raise_cancel_button, &salary_up_button, &salary_down_button})
            b->disp(layer);
    }
    // The list needs a second restaurant to move to; with a single one nothing of the panel is
    // drawn.
    if (action == TRANSFER_ACTION && f.shown && player_group && player_group->firm_count() > 1) {
        transfer_ok_button.disp(layer);
        transfer_cancel_button.disp(layer);
        city_scroll.disp(layer);
        draw_transfer_list(layer);
    }
    if (action == NO_ACTION && page == CHEFS_PAGE) {
        const bool rows = f.chef && f.firm && f.firm->get_unit_count() >= 1;
        // The table comes first because its height sets list_top, the scroll bar's place and the
        // row count for the skill list.
        const int32_t y_end = draw_skill_table(nullptr, rows ? f.chef : nullptr);
        move_skill_controls(y_end);
        draw_skill_list();
    }
    // The order of the tests matters: the item count and a positive mystery_choice are checked
    // before the choice is used to look up an item. The pair appears once the shown member can use
    // the chosen item.
    if (action == MYSTERY_ACTION && mysterious_item_array.count() >= 1 && mystery_choice > 0 && f.shown &&
        f.shown->can_use_mysterious_item(mysterious_item_array.get_item_id(mystery_choice))) {
        cdr::show(mystery_ok_button, layer);
        cdr::show(mystery_cancel_button, layer);
    }
}

float ChefIn::staff_gauge_value(const UnitStaff* member) {
    return member ? member->training_level() : 0.0f;
}

void ChefIn::draw_gauge_bar(float v) {
    // Clamping keeps the bar inside its 102 columns and the help text between 0 and 100.
    if (v < 0) v = 0;
    if (v > 100) v = 100;
    cdr::put_bitmap(24, 220, "JSBAR_EM");
    // Source rectangles are inclusive: w columns end at w - 1.
    const int32_t w = int32_t(v * 102 / 100);
    // For example, v = 50 gives w = 51, columns 0 to 50. A width of 0 would end at column -1,
    // which is no rectangle, so the empty bar underneath is left bare.
    if (w > 0)
        view_2d.draw_bitmap(25, 220, "BAR_FULL", &chef_panel_res, cdr::COLOUR_WHITE, 0, 0, 0, 0, 0, w - 1, 7, 0,
                            -1, -1, 0.0f);
    // snprintf cuts a long title to the buffer and always ends it with a null.
    char title[Button::HELP_TITLE_SIZE + 1];
    std::snprintf(title, sizeof title, "%s", t_help.chefin_2());
    // The cast drops the fraction, so 99.9 reads as 99.
    help.set_help_text(25, 220, 127, 228, title, t_help.chefin_1(int16_t(v)));
}

// Takes a chef or an applicant; a chef wins if both are given, and with neither only the closing
// line is drawn. Returns the y below the table, which the callers pass to move_skill_controls.
int32_t ChefIn::draw_skill_table(const StaffInfo* applicant, UnitChef* chef) {
    int32_t y = 249;
    // Fifteen names cover three divisions of five types each, so the table relies on the recipe
    // data having at most three divisions.
    static const char* const TYPE_ICONS[15] = {"bre",  "app",  "soup", "main",  "des",  "cHot", "cIced", "cTea",
                                               "cOth", "cFood", "dCake", "dPast", "dSorb", "dOth", "dBev"};
    static const char* const CLASS_ICONS[6] = {"usa", "french", "italian", "german", "coffee", "dessert"};
    if (applicant || chef) {
        const int32_t divisions = recipe_res.get_division_count();
        const int32_t classes = recipe_res.get_class_count();
        for (int32_t d = 1; d <= divisions; ++d) {
            cdr::put_bitmap(24, y, "cskRowT");
            for (int32_t t = 0; t < 5; ++t)
                cdr::put_bitmap(44 + 24 * t, y, TYPE_ICONS[(d - 1) * 5 + t]);
            y += 16;
            // Division d holds the classes of its own share of the class list.
            const int32_t per = divisions ? (classes + divisions - 1) / divisions : classes;
            // The share is rounded up so that no class is lost. Six classes in three divisions
            // give 2 each: 1-2, 3-4, 5-6. Seven give 3 each: 1-3, 4-6, and 7 alone, where the test
            // against classes ends the last one early.
            for (int32_t c = (d - 1) * per + 1; c <= classes && c <= d * per; ++c) {
                cdr::put_bitmap(24, y, c % 2 ? "cskRowL" : "cskRowD");
                cdr::put_bitmap(24, y, CLASS_ICONS[(c - 1) % 6]);
                for (int32_t t = 0; t < 5; ++t) {
                    // Types are numbered from 1 across the divisions: the first column of division
                    // 2 is type 6.
                    const int32_t type = (d - 1) * 5 + t + 1;
                    const float skill = chef ? chef->get_cuisine_skill(c, type)
                                             : applicant->get_category_skill(c, type);
                    // A full bar is 17 columns and fractions are dropped: skill 50 gives 8.5, so 8
                    // columns, 0 to 7. A skill of 5 gives 0 and draws no bar.
                    const int32_t w = int32_t(skill / 100.0f * 17.0f);
                    if (w > 0)
                        view_2d.draw_bitmap(44 + 24 * t + 4, y + 5, "CSKBARFU", &chef_panel_res,
                                            cdr::COLOUR_WHITE, 0, 0, 0, 0, 0, w - 1, 5, 0, -1, -1, 0.0f);
                }
                y += 16;
            }
        }
    }
    // Three divisions with six classes make nine rows of 16, so y goes from 249 to 393, the line
    // lies at 401 and 409 is returned. Without rows the result is 265.
    cdr::put_bitmap(24, y + 8, "LINE");
    y += 16;
    return y;
}

void ChefIn::move_skill_controls(int32_t y) {
    // list_top remembers the last height, so the buttons and scroll bar are moved only when the
    // table's end has changed.
    if (y == list_top) return;
    list_top = int16_t(y);
    for (Button* b : {&all_skills_button, &menu_skills_button}) {
        // The size is taken from the present corners, so the move changes the position and not the
        // size.
        const int16_t w = int16_t(b->x2 - b->x1), h = int16_t(b->y2 - b->y1);
        b->move(126, int16_t(y - 5), int16_t(126 + w), int16_t(y - 5 + h), 0);
    }
    skill_scroll.move(155, int16_t(y + 24), 164, list_bottom);
    // Counts whole rows of 16 between the scroll bar's top and list_bottom. With y = 409 and a
    // list_bottom of 500, 67 pixels remain and 4 rows fit.
    skill_rows = int16_t((list_bottom - y - 24) / 16);
}

// ---- the transfer target list

void ChefIn::build_transfer_list() {
    // The old buttons are released with deinit before clear destroys them.
    for (CityRow& c : city_rows) {
        for (Button& child : c.children)
            child.deinit();
        c.header.deinit();
    }
    city_rows.clear();
    city_line_count = 0;
    const int32_t cities = city_array.size();
    // There is one row for each city, even one without restaurants of the player, because
    // walk_transfer_list finds a city from its row's index. Both vectors get their final size
    // before the buttons in them are initialised, so no later growth relocates those buttons.
    city_rows.resize(size_t(cities));
    for (int32_t c = 1; c <= cities; ++c) {
        CityRow& row = city_rows[size_t(c - 1)];
        const City* city = city_array.get_city(c);
        int32_t owned = 0;
        if (city)
            for (int32_t i = 1; i <= city->get_firm_count(); ++i)
                if (const Firm* fm = city->get_firm(i); fm && fm->group_recno == 1) ++owned;
        row.children.resize(size_t(owned));
        for (int32_t k = 0; k < owned; ++k)
            row.children[size_t(k)].init(24, int16_t(16 * (k + 1) + 257), &chef_panel_res,
                                         k % 2 == 0 ? "CLISTDA" : "CLISTLI", "CLISTD", "CLISTO", nullptr, 0, 0, 0, 1,
                                         1, 0, 0, 0);
        row.header.init(139, int16_t(16 * c + 261), &chef_panel_res, "LISTD_D", "LISTU_O", "LISTD_O", nullptr, 0,
                        1, 0, 1, 1, 0, 0, 0);
        row.expanded = 0;
        // The children, in order, carry the positions in the player's group of its restaurants there.
        int32_t k = 0;
        // The buttons were counted from the city's own list but are filled from the player's group
        // list; the test k < owned keeps a difference between the two from writing past the last
        // button.
        for (int32_t p = 1; player_group && p <= player_group->firm_count() && k < owned; ++p)
            if (const Firm* fm = player_group->get_firm(p); fm && fm->city_recno == c)
                row.children[size_t(k++)].user_word_1 = uint32_t(p);
    }
    int16_t previous = -1;
    for (int32_t c = 0; c < cities; ++c) {
        CityRow& row = city_rows[size_t(c)];
        const bool has = !row.children.empty();
        row.first_line = c == 0 ? int16_t(has ? 0 : -1) : int16_t(has ? previous + 1 : previous);
        previous = row.first_line;
        if (has) ++city_line_count;
    }
    const City* shown_city = city_view.get_city();
    for (int32_t c = 0; c < cities; ++c) {
        CityRow& row = city_rows[size_t(c)];
        const int16_t n = int16_t(row.children.size());
        // The total grows from headers alone to headers plus restaurants. The range is set again
        // for each city, so the last pass leaves the one for the whole list; while the running
        // total still fits the page, range and position are put to 0.
        city_line_count = int16_t(city_line_count + n);
        if (city_line_count > city_list_rows)
            city_scroll.set_range(0, city_line_count - city_list_rows + 1, city_scroll.position);
        else
            city_scroll.set_range(0, 0, 0);
        row.expanded = 1;
        const bool shown = shown_city && city_array.get_city(c + 1) == shown_city;
        for (int32_t later = c + 1; later < cities; ++later)
            city_rows[size_t(later)].first_line = int16_t(city_rows[size_t(later)].first_line + n - (shown ? 1 : 0));
    }
}

// A line's number on the page is L - s - k for a header, L + i - s - k for a restaurant.
void ChefIn::walk_transfer_list(const std::function<void(CityRow&, int32_t, int32_t)>& header,
                                const std::function<void(Button&, int32_t, int32_t)>& child) {
    // The walk decides what is listed and on which line, and the callbacks decide what to do with
    // it. Lines outside the page are passed too, negative or beyond the last row, so a callback
    // must check them.
    const int32_t s = city_scroll.position;
    const City* shown_city = city_view.get_city();
    int32_t k = 0;
    for (size_t c = 0; c < city_rows.size(); ++c) {
        CityRow& row = city_rows[c];
        const City* city = city_array.get_city(int32_t(c + 1));
        if (!city || row.children.empty()) continue;
        const bool current_city = city == shown_city;
        int32_t listed = 0;
        for (Button& b : row.children)
            if (int32_t(b.user_word_1) != player_firm_index) ++listed;
        // A city whose sole restaurant is the one being left offers no target, so its header is
        // left out as well.
        if (listed == 0) {
            if (current_city) k = 1;
            continue;
        }
        header(row, row.first_line - s - k, int32_t(c + 1));
        if (!row.expanded) {
            if (current_city) k = 1;
            continue;
        }
        int32_t i = 0;
        for (Button& b : row.children) {
            // The restaurant being left reaches no callback, so its button is switched off here. i
            // is not advanced, which keeps the line numbers and the shading of the others without
            // a gap.
            if (int32_t(b.user_word_1) == player_firm_index) {
                b.head.enabled = 0;
                b.drawn = 0;
                continue;
            }
            ++i;
            child(b, row.first_line + i - s - k, i);
        }
        if (current_city) k = 1;
    }
}

void ChefIn::draw_transfer_list(uint8_t layer) {
    walk_transfer_list(
        [&](CityRow& row, int32_t line, int32_t) {
            const int32_t y = 273 + 16 * line;
            row.header.move(row.header.x1, int16_t(277 + 16 * line), row.header.x2,
                            int16_t(277 + 16 * line + (row.header.y2 - row.header.y1)), 0);
            if (line >= 0 && line <= city_list_rows - 1) {
                cdr::put_bitmap(24, y, "LIBOX_BL");
                cdr::show(row.header, layer);
            } else {
                // A header scrolled off the page is hidden so that it takes no input outside the
                // list.
                cdr::hide(row.header);
            }
        },
        [&](Button& b, int32_t line, int32_t i) {
            const int32_t y = 273 + 16 * line;
            b.move(b.x1, int16_t(y), b.x2, int16_t(y + (b.y2 - b.y1)), 0);
            // The shade set when the list was built counts the restaurant being left; choosing it
            // again from i keeps dark and light alternating among the lines really shown.
            b.set_state_bitmap(0, i % 2 ? "CLISTDA" : "CLISTLI", b.states[0].colour, 0, 0, 0);
            if (y >= 273 && y <= 257 + 16 * city_list_rows)
                cdr::show(b, layer);
            else
                cdr::hide(b);
        });
}
