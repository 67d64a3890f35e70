// The staff screen's commands: hiring from the job market, firing, salaries, transfers to
// another of the player's restaurants, apprentices of the main-character chef, mysterious
// items and the kitchen assignment, and the choice of the shown members. Each command button
// opens its command; the ok button carries it out and the command stays open until cancelled.
#include "screens/staff/ChefIn.h"

#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/MysItemArray.h"
#include "item/ModelRes.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "people/UnitStaff.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "tables/StaffRes.h"
#include "tables/T_CHEFIN.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
// Both bounds are inclusive, so is_staff_type accepts the eight types 4 to 11. The chef type is
// tested on its own wherever the two pages differ.
constexpr int32_t FIRST_STAFF = 4, LAST_STAFF = 11;
constexpr int32_t PORTER_TYPE = 9;
// Fallback model classes by sex. hired_look uses the chef pair only when the record's models give
// no class, and the staff pair for every other hired type.
constexpr int32_t MALE_STAFF_CLASS = 5, FEMALE_STAFF_CLASS = 10, MALE_CHEF_CLASS = 1, FEMALE_CHEF_CLASS = 6;

bool is_staff_type(int32_t type) {
    return type >= FIRST_STAFF && type <= LAST_STAFF;
}

// The command button and the ok and cancel pair of an action code.
struct CommandButtons {
    Button* command;
    Button* ok;
    Button* cancel;
};
// The returned pointers lead into the screen itself, so changes made through them are seen at
// once. A code without buttons gives three nulls: press_command takes that as a refusal, and
// enable_pair and cancel_command skip the nulls.
CommandButtons buttons_of(ChefIn& s, int32_t code) {
    switch (code) {
    case ChefIn::HIRE_ACTION:
        return {&s.hire_button, &s.hire_ok_button, &s.hire_cancel_button};
    case ChefIn::FIRE_ACTION:
        return {&s.fire_button, &s.fire_ok_button, &s.fire_cancel_button};
    case ChefIn::TRANSFER_ACTION:
        return {&s.transfer_button, &s.transfer_ok_button, &s.transfer_cancel_button};
    case ChefIn::SALARY_ACTION:
        return {&s.raise_button, &s.raise_ok_button, &s.raise_cancel_button};
    case ChefIn::ATTACH_ACTION:
        return {&s.o_app_button, &s.o_app_ok_button, &s.o_app_cancel_button};
    case ChefIn::DETACH_ACTION:
        return {&s.t_app_button, &s.t_app_ok_button, &s.t_app_cancel_button};
    case ChefIn::MYSTERY_ACTION:
        return {&s.mystery_button, &s.mystery_ok_button, &s.mystery_cancel_button};
    default:
        return {nullptr, nullptr, nullptr};
    }
}
void enable_pair(const CommandButtons& b, uint8_t on) {
    if (b.ok) b.ok->head.enabled = on;
    if (b.cancel) b.cancel->head.enabled = on;
}

// A message in one of the screen's pop-ups: its text, then the window opened.
void show_command_message(PopUpWin& popup, const char* text) {
    popup.set_text(text ? text : "");
    popup.open();
}

// Gives null both for an id that finds no unit and for a unit that is not staff, so callers need a
// single test.
UnitStaff* staff_unit_of(int32_t unit_id) {
    Unit* u = unit_array.get_unit(unit_id);
    return u ? u->as_staff() : nullptr;
}
// Stricter than as_staff alone: the unit must also report itself as a role unit. Firing and
// transfers rely on this, and a null unit simply fails the test.
bool works_as_staff(Unit* u) {
    UnitStaff* s = u ? u->as_staff() : nullptr;
    return s && s->is_role_unit() == 1;
}
// The const_cast is there only to call as_staff; nothing is written through the pointer. A missing
// or non-staff unit gives an empty string, never null, so the result can go straight into a
// message.
const char* member_name(const Unit* u) {
    const UnitStaff* s = u ? const_cast<Unit*>(u)->as_staff() : nullptr;
    return s ? s->get_full_name() : "";
}

// The look of a hired record. A record whose look ids name no model keeps 0 there, and the
// unit takes the default look of its sex and type when it is set up.
UnitAppearance hired_look(const StaffInfo& r) {
    UnitAppearance look;
    look.clear();
    if (r.unit_id == Unit::TYPE_CHEF) {
        // A head id of 0 means that the record's model id names one whole model, which also
        // supplies the model class. With any other head id the same field names a body, worn with
        // a separate head.
        if (r.head_model == 0) {
            if (const UniqueModel* whole = model_res.get_unique(r.model)) {
                look.unique_model = r.model;
                look.model_class = whole->model_class;
            }
        } else {
            // Body and head are checked independently, so one may be taken while the other keeps
            // the cleared value. The class comes from the head alone: a known body with an unknown
            // head still falls through to the default class of the record's sex.
            const UnitHead* head = model_res.get_head(r.head_model);
            if (model_res.get_body(r.model)) look.body = r.model;
            if (head) {
                look.head = r.head_model;
                look.model_class = head->model_class;
            }
        }
        // Models the tables do not hold: a chef's default look of the record's sex.
        if (!look.model_class) look.model_class = r.sex == 'M' ? MALE_CHEF_CLASS : FEMALE_CHEF_CLASS;
    } else {
        // For staff the class depends on sex alone. A head or body found below refines the look
        // but does not change the class.
        look.model_class = r.sex == 'M' ? MALE_STAFF_CLASS : FEMALE_STAFF_CLASS;
        if (model_res.get_body(r.model)) look.body = r.model;
        if (r.head_model && model_res.get_head(r.head_model)) look.head = r.head_model;
    }
    return look;
}
} // namespace

// ---- selections: the chosen member of each single-member page

void ChefIn::reset_selections() {
    selected_chef = selected_staff = 0;
    chef_applicant = staff_applicant = 0;
    // These flags start at 1 so that confirm_hire does nothing until an applicant has really been
    // chosen.
    no_chef_applicant = no_staff_applicant = 1;
    chef_choice_valid = staff_choice_valid = 0;
    chef_applicant_wanted = staff_applicant_wanted = 1;
}

// Walks the restaurant's units in their 1-based order and takes the first chef and the first staff
// member, storing both the unit's id and its row. The walk ends early once both are found. Without
// a selected restaurant the selections stay as they were.
void ChefIn::choose_shown_members() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    bool chef_found = false, staff_found = false;
    for (int32_t i = 1; i <= firm->get_unit_count() && !(chef_found && staff_found); ++i) {
        const Unit* u = firm->get_unit(i);
        if (!u) continue;
        if (!chef_found && u->unit_type == Unit::TYPE_CHEF) {
            selected_chef = int16_t(u->recno), chef_row = int16_t(i), chef_choice_valid = 1;
            chef_found = true;
        } else if (!staff_found && is_staff_type(u->unit_type)) {
            selected_staff = int16_t(u->recno), staff_row = int16_t(i), staff_choice_valid = 1;
            staff_found = true;
        }
    }
    // When no member of the kind exists, the old selection is cleared only if its valid flag is
    // down. That is why confirm_transfer lowers the flag before calling this.
    if (!chef_found && !chef_choice_valid) selected_chef = 0;
    if (!staff_found && !staff_choice_valid) selected_staff = 0;
}

// ---- opening and closing commands

bool ChefIn::press_command(int16_t code) {
    // False comes back only for a code that has no buttons. Every other press counts as handled,
    // even when it changes little.
    const CommandButtons pressed = buttons_of(*this, code);
    if (!pressed.command) return false;
    Firm* firm = city_view.get_selected_firm();
    if (code == HIRE_ACTION) {
        // The market is refreshed only when hiring is being opened. A second press, which closes
        // the command, leaves the applicants as they are.
        if (action != HIRE_ACTION) staff_res.refresh_market();
        if (page == STAFF_LIST_PAGE) {
            // From the staff list hiring needs a restaurant and goes to the chefs page.
            if (!firm) {
                // Hiring cannot open here, so the button is released again and the current action
                // and page stay unchanged.
                hire_button.pressed = 0;
                return true;
            }
            staff_tab_button.pressed = 0;
            chef_tab_button.pressed = 1;
            enable_pair(pressed, 1);
            hire_button.pressed = 1;
            action = HIRE_ACTION;
            page = CHEFS_PAGE;
            // Both wanted flags are raised before choose_applicants runs, and the page is already
            // the chefs page by then, so the rows and preview built afterwards belong to the new
            // page.
            chef_applicant_wanted = staff_applicant_wanted = 1;
            choose_applicants();
            refresh_skill_list();
            build_preview();
            build_applicant_rows();
            return true;
        }
    }
    // Pressing the button of the command that is already open closes it: the action is cleared,
    // the ok and cancel pair disabled and the button released.
    if (action == code) {
        action = NO_ACTION;
        enable_pair(pressed, 0);
        pressed.command->pressed = 0;
        if (code == TRANSFER_ACTION) refresh_skill_list();
    } else {
        // The previous action is kept because close_open_command and the next line come before the
        // hire case, which still has to know which command was open.
        const int16_t was = action;
        close_open_command();
        action = NO_ACTION;
        pressed.command->pressed = 1;
        switch (code) {
        case HIRE_ACTION:
            enable_pair(pressed, 1);
            action = HIRE_ACTION;
            chef_applicant_wanted = staff_applicant_wanted = 1;
            choose_applicants();
            // Opening hiring disables the inventory view button unless the command open before was
            // an apprentice, mysterious item or status one.
            if (was != ATTACH_ACTION && was != DETACH_ACTION && was != MYSTERY_ACTION && was != STATUS_ACTION)
                inventory_view_button.head.enabled = 0;
            break;
        case SALARY_ACTION:
            action = SALARY_ACTION;
            enable_pair(pressed, 1);
            // The proposed salary starts from the member's present one, so the up and down steps
            // move from there. If no member can be found, salary_choice keeps its earlier value.
            if (firm && firm->get_unit_count() >= 1) {
                const int32_t member = page == STAFF_PAGE ? selected_staff : selected_chef;
                if (UnitStaff* s = member >= 1 ? staff_unit_of(member) : nullptr) salary_choice = s->salary;
            }
            break;
        case TRANSFER_ACTION:
            action = TRANSFER_ACTION;
            enable_pair(pressed, 1);
            // The hire pair is switched off explicitly when a transfer opens.
            hire_ok_button.head.enabled = hire_cancel_button.head.enabled = 0;
            break;
        case ATTACH_ACTION:
            enable_pair(pressed, 1);
            // Attach and detach exclude each other, so the detach pair is disabled while attach is
            // open.
            enable_pair(buttons_of(*this, DETACH_ACTION), 0);
            action = ATTACH_ACTION;
            break;
        case MYSTERY_ACTION:
            // The ok button waits for an item the member can take (the drawing pass).
            build_mystery_rows();
            action = MYSTERY_ACTION;
            break;
        default: // fire, detach
            enable_pair(pressed, 1);
            action = code;
            break;
        }
    }
    // Runs whether this press opened or closed hiring, since action already holds its new value
    // and the preview and rows must follow it.
    if (code == HIRE_ACTION && (page == CHEFS_PAGE || page == STAFF_PAGE)) {
        build_preview();
        build_applicant_rows();
        choose_shown_members();
        refresh_skill_list();
    }
    return true;
}

bool ChefIn::press_hire() {
    return press_command(HIRE_ACTION);
}
bool ChefIn::press_fire() {
    return press_command(FIRE_ACTION);
}
bool ChefIn::press_raise() {
    return press_command(SALARY_ACTION);
}
bool ChefIn::press_transfer() {
    return press_command(TRANSFER_ACTION);
}
bool ChefIn::press_o_app() {
    return press_command(ATTACH_ACTION);
}
bool ChefIn::press_t_app() {
    return press_command(DETACH_ACTION);
}
bool ChefIn::press_mystery() {
    return press_command(MYSTERY_ACTION);
}

// ---- hiring

bool ChefIn::confirm_hire() {
    // From the staff list the click goes on down the input chain.
    if (page != CHEFS_PAGE && page != STAFF_PAGE) return false;
    // The click is still consumed when another command is open; only the staff list page lets it
    // pass on.
    if (action != HIRE_ACTION) return true;
    Firm* firm = city_view.get_selected_firm();
    const bool chefs = page == CHEFS_PAGE;
    if (!firm || (chefs ? no_chef_applicant : no_staff_applicant)) return true;
    const StaffInfo* r = staff_res.get_staff(chefs ? chef_applicant : staff_applicant);
    // The record must fit the page: a chef record on the chefs page, a type from 4 to 11 on the
    // staff page. A mismatch is refused without a message.
    if (!r || (chefs ? r->unit_id != Unit::TYPE_CHEF : !is_staff_type(r->unit_id))) return true;
    const int32_t type = chefs ? int32_t(Unit::TYPE_CHEF) : r->unit_id;
    // The limit is checked before a unit is created, so a refused hire leaves the restaurant and
    // the applicant untouched.
    if (!firm->is_staff_below_limit(type)) {
        show_command_message(popup_1, chefs ? t_chefin.chefin_21() : t_chefin.chefin_24(unit_res.get_name(type)));
        return true;
    }
    int16_t x = 0, y = 0, floor_id = 0, room = 0;
    // The start location depends on the type. Without one, or without a floor for it, the hire
    // ends with nothing changed.
    if (!firm->get_unit_start_location(type, x, y, floor_id, room)) return true;
    Floor* floor = floor_array.get_floor(floor_id);
    if (!floor) return true;
    const int32_t record = r->staff_id;
    const int32_t unit_id = floor->add_unit(type, x, y, hired_look(*r), record, 0, 0);
    // The new unit is looked up by id, and each use of it below tests the pointer first.
    Unit* hired = unit_array.get_unit(unit_id);
    if (chefs) {
        selected_chef = int16_t(unit_id);
        // The view turns to the storey the new chef starts on. A restaurant that is not open
        // takes its new people in from the street, its outdoor floor, which no storey shows:
        // turning there would leave the view inside the restaurant with no storey open.
        if (hired && hired->floor_recno != city_view.open_floor)
            if (const Floor* on = hired->get_floor(); on && on->storey >= 1) {
                // The occupier stays the same and only the storey changes.
                city_view.select_occupier(city_view.selected_occupier, on->storey);
                if (city_view.view3d && city_view.cam_man) {
                    // One copy holds the camera as it is now, the other the same camera after the
                    // city view's limits are applied. The camera manager receives both.
                    ViewCamera now, limited;
                    city_view.view3d->get_camera(&now);
                    limited = now;
                    city_view.limit_camera(&limited);
                    city_view.cam_man->set_state(&now, &limited);
                }
            }
        if (hired && hired->as_chef()) show_command_message(popup_1, t_chefin.chefin_22(member_name(hired)));
        // The hired applicant is replaced by the next one, so pressing ok again hires someone else
        // while the command stays open. A result of 0 means nobody is left, and the flag then
        // blocks further hires.
        chef_applicant = int16_t(next_applicant(chef_applicant, CHEFS_PAGE));
        no_chef_applicant = chef_applicant ? 0 : 1;
        chef_choice_valid = 0;
    } else {
        selected_staff = int16_t(unit_id);
        if (hired && hired->as_staff())
            show_command_message(popup_1, t_chefin.chefin_25(member_name(hired), unit_res.get_name(hired->unit_type)));
        staff_applicant = int16_t(next_applicant(staff_applicant, STAFF_PAGE));
        no_staff_applicant = staff_applicant ? 0 : 1;
        staff_choice_valid = 0;
    }
    // Both pages end here: the skill list, preview and applicant rows are rebuilt after the
    // selection and the applicant have changed, as they would otherwise show the old ones.
    refresh_skill_list();
    build_preview();
    build_applicant_rows();
    return true;
}

// Unlike cancel_command, this does not compare the open action first, and it redraws the skill
// list and preview, which differ while hiring is open.
bool ChefIn::cancel_hire() {
    action = NO_ACTION;
    hire_button.pressed = 0;
    refresh_skill_list();
    build_preview();
    return true;
}

// ---- firing

bool ChefIn::confirm_fire() {
    Firm* firm = city_view.get_selected_firm();
    if (action != FIRE_ACTION || !firm || page == STAFF_LIST_PAGE) return true;
    const bool chefs = page == CHEFS_PAGE;
    const int32_t member = chefs ? selected_chef : selected_staff;
    if (member < 1) return true;
    Unit* u = unit_array.get_unit(member);
    // A special chef cannot be fired. The request ends here, before any message or change of
    // selection.
    if (chefs && u && u->as_chef() && u->as_chef()->is_special_chef()) return true;
    // Only a unit found on its own storey's list is removed: a stale selection never takes
    // another unit with it.
    Floor* floor = u ? u->get_floor() : nullptr;
    // Position is 1-based, with 0 meaning not found. The list is searched from its end, and
    // remove_unit is given this position, not the unit's id.
    int32_t position = 0;
    for (int32_t n = floor ? int32_t(floor->units.size()) : 0; n >= 1 && !position; --n)
        if (floor->units[size_t(n - 1)] == member) position = n;
    if (u && position) {
        if (!works_as_staff(u)) return true;
        // The message is built while the unit still exists, because the name is read from it. The
        // task is then cancelled before the unit leaves the floor.
        show_command_message(popup_2, t_chefin.chefin_27(member_name(u)));
        u->cancel_task(true);
        floor->remove_unit(position);
        sound_man.try_play_sound("I_DELSTF", 0, 0, 0);
    }
    // The next member: one step back, then forward with wrap-around to the first of the kind.
    const int32_t count = firm->get_unit_count();
    // References let the one search below update the row and selection of whichever page is shown.
    int16_t& row = chefs ? chef_row : staff_row;
    int16_t& selected = chefs ? selected_chef : selected_staff;
    if (count == 0) {
        selected = 0;
        build_preview();
        return true;
    }
    // Starting one row back makes the first step land on the old row again. With row 3 fired and 4
    // units left, r goes 2, then 3, whoever stands there now. With row 5 fired and 4 left, r goes
    // 4, then 5, which is past the end and wraps to 1.
    int32_t r = row - 1;
    int32_t found = 0;
    // Count + 1 tries cover every row once and the first one again, so the loop ends even when
    // nobody of the kind is left.
    for (int32_t moves = 0; moves <= count && !found; ++moves) {
        if (++r > count) r = 1;
        // Guards a row of 0, left when nobody was found earlier: r starts at -1, steps to 0 and is
        // lifted to 1.
        if (r < 1) r = 1;
        const Unit* next = firm->get_unit(r);
        if (next && (chefs ? next->unit_type == Unit::TYPE_CHEF : is_staff_type(next->unit_type))) found = r;
    }
    // With nobody found, both the row and the selection become 0, which the other commands read as
    // no member.
    row = int16_t(found);
    selected = found ? int16_t(firm->get_unit(found)->recno) : 0;
    refresh_skill_list();
    build_preview();
    return true;
}

bool ChefIn::cancel_command(int16_t code) {
    // Only the command that is actually open is closed. A cancel for any other code is consumed
    // without effect.
    if (action == code) {
        action = NO_ACTION;
        if (Button* b = buttons_of(*this, code).command) b->pressed = 0;
    }
    return true;
}

// ---- salary

int32_t ChefIn::salary_floor(const Unit* member) {
    const UnitStaff* s = member ? const_cast<Unit*>(member)->as_staff() : nullptr;
    const StaffInfo* r = s ? s->get_staff_info() : nullptr;
    // Half of the record's own salary, rounded down: 1501 gives 750. A negative salary counts as
    // 0, and so does a member without a record.
    return r ? std::max(int32_t(r->salary), 0) / 2 : 0;
}

// The steps grow tenfold every tenth report, at most to 1000, and the result stays within the
// floor and the cap: a long hold never wraps the step or the salary.
bool ChefIn::step_salary_up() {
    if (page == STAFF_LIST_PAGE) return false;
    // From here on a report is consumed even when it cannot apply, for example with another
    // command open or no member selected.
    const int32_t member = page == CHEFS_PAGE ? selected_chef : selected_staff;
    if (action != SALARY_ACTION || member < 1 || (page != CHEFS_PAGE && page != STAFF_PAGE)) return true;
    const int32_t floor = salary_floor(unit_array.get_unit(member));
    // One report adds ten times the step: with a step of 1, a choice of 2000 becomes 2010.
    if (salary_choice < SALARY_CAP)
        salary_choice = std::clamp(salary_choice + salary_up_step * 10, floor, SALARY_CAP);
    // The count rises even when the salary did not move. Counting from 0 with a step of 1, the
    // first ten reports add 10 each and the eleventh adds 100.
    if (++salary_up_count % 10 == 0) salary_up_step = std::min(salary_up_step * 10, SALARY_STEP_CAP);
    return true;
}

bool ChefIn::step_salary_down() {
    if (page == STAFF_LIST_PAGE) return false;
    const int32_t member = page == CHEFS_PAGE ? selected_chef : selected_staff;
    if (action != SALARY_ACTION || member < 1 || (page != CHEFS_PAGE && page != STAFF_PAGE)) return true;
    const int32_t floor = salary_floor(unit_array.get_unit(member));
    // At or below the floor nothing is subtracted, so stepping down cannot take the choice under
    // half of the recorded salary.
    if (floor < salary_choice)
        salary_choice =
            std::clamp(salary_choice - salary_down_step * 10, floor, std::max(floor, SALARY_CAP));
    // The downward count and step are separate from the upward ones, so a long hold in one
    // direction does not speed up the other.
    if (++salary_down_count % 10 == 0)
        salary_down_step = std::min(salary_down_step * 10, SALARY_STEP_CAP);
    return true;
}

bool ChefIn::confirm_raise() {
    if (action != SALARY_ACTION) return true;
    int32_t member = selected_chef;
    // Confirming from any page other than the chefs page acts on the selected staff member and
    // leaves the screen on the staff page.
    if (page != CHEFS_PAGE) {
        member = selected_staff;
        page = STAFF_PAGE;
    }
    Unit* u = unit_array.get_unit(member);
    if (UnitStaff* s = u ? u->as_staff() : nullptr) {
        // The call comes before the field is written, so the unit still holds its old salary while
        // the change is applied.
        s->apply_salary_change(salary_choice);
        s->salary = salary_choice;
    }
    return true;
}

// ---- transfer

void ChefIn::release_target_buttons(int32_t city, int32_t child) {
    // City and child are 1-based, so passing 0, 0 matches no button and releases all of them, as
    // confirm_transfer does after a successful move.
    for (int32_t c = 1; c <= int32_t(city_rows.size()); ++c) {
        CityRow& row = city_rows[size_t(c - 1)];
        for (int32_t k = 1; k <= int32_t(row.children.size()); ++k)
            if (!(c == city && k == child)) row.children[size_t(k - 1)].pressed = 0;
    }
}

void ChefIn::set_city_scroll_range() {
    if (city_line_count > city_list_rows) {
        // With 13 lines and 10 rows the range ends at 13 - 9 = 4. A position of 6, left from a
        // longer list, is pulled back to 4 so that it stays inside the range.
        const int32_t m = city_line_count - (city_list_rows - 1);
        city_scroll.set_range(0, m, std::min(city_scroll.position, m));
    } else {
        city_scroll.set_range(0, 0, 0);
    }
}

bool ChefIn::detect_transfer_list() {
    const int32_t rows = int32_t(city_rows.size());
    for (int32_t c = 1; c <= rows; ++c) {
        CityRow& row = city_rows[size_t(c - 1)];
        // The lines a row takes are the children it shows (the current restaurant is never
        // offered).
        int32_t shown = 0;
        for (const Button& child : row.children)
            if (int32_t(child.user_word_1) != player_firm_index) ++shown;
        if (row.header.detect()) {
            // Closing gives back exactly the lines that opening took. A city with three
            // restaurants, one of them the current one, opens with +2 and closes with -2.
            const int32_t delta = row.expanded ? -shown : shown;
            city_line_count = int16_t(city_line_count + delta);
            row.expanded = row.expanded ? 0 : 1;
            set_city_scroll_range();
            // Every city below moves by the same amount, so each first_line still matches where
            // the row stands. Cities above are not affected.
            for (int32_t later = c + 1; later <= rows; ++later)
                city_rows[size_t(later - 1)].first_line = int16_t(city_rows[size_t(later - 1)].first_line + delta);
            return true;
        }
        // The buttons of a closed city are not shown, so they must not take a click.
        if (!row.expanded) continue;
        for (int32_t k = 1; k <= int32_t(row.children.size()); ++k) {
            Button& child = row.children[size_t(k - 1)];
            if (int32_t(child.user_word_1) == player_firm_index || !child.detect()) continue;
            // The targets act as one radio group across all cities, so the others are released
            // before this one is marked and remembered.
            release_target_buttons(c, k);
            child.pressed = 1;
            transfer_firm = int16_t(child.user_word_1);
            transfer_city = int16_t(c);
            return true;
        }
    }
    // The scroll bar is asked only when no city or restaurant took the click.
    return city_scroll.detect() != 0;
}

bool ChefIn::confirm_transfer() {
    if (action != TRANSFER_ACTION) return false;
    // 0 stands for no target chosen in either field. The command stays open so that the player can
    // pick one.
    if (transfer_firm == 0 || transfer_city == 0) {
        show_command_message(popup_1, t_chefin.chefin_32());
        return true;
    }
    Firm* firm = city_view.get_selected_firm();
    const bool chefs = page == CHEFS_PAGE;
    const int32_t member = chefs ? selected_chef : selected_staff;
    if (page == STAFF_LIST_PAGE || member < 1) return true;
    Unit* u = unit_array.get_unit(member);
    bool moved = false;
    if (transfer_firm != player_firm_index) {
        Firm* target = player_group ? player_group->get_firm(transfer_firm) : nullptr;
        // A staff member's type comes from the unit itself, and is 0 if the unit no longer exists;
        // works_as_staff then refuses it below.
        const int32_t type = chefs ? int32_t(Unit::TYPE_CHEF) : (u ? u->unit_type : 0);
        if (!target) return true;
        // The limit that matters is the target's, and it is checked before the member's task is
        // touched.
        if (!target->is_staff_below_limit(type)) {
            show_command_message(popup_1, chefs ? t_chefin.chefin_28() : t_chefin.chefin_30());
            return true;
        }
        if (!chefs && (!firm || !works_as_staff(u))) return true;
        // A restaurant that is shut takes its new people on its outdoor storey.
        int32_t floor_id = 0, x = 0, y = 0;
        // States 0 and 3 use the target's normal start location; the others take a random free
        // spot on its outdoor floor. If neither yields a place, floor_id stays 0 and nobody is
        // moved.
        if (target->opening_state != 0 && target->opening_state != 3) {
            if (Floor* outdoor = target->get_outdoor_floor(); outdoor && outdoor->find_random_free_location(x, y, -1))
                floor_id = outdoor->recno;
        } else {
            // The start location is returned in 16-bit values, so it goes through temporaries and
            // is copied only on success.
            int16_t sx = 0, sy = 0, sf = 0, room = 0;
            if (target->get_unit_start_location(type, sx, sy, sf, room)) floor_id = sf, x = sx, y = sy;
        }
        // Staff were already checked above. A chef must be a chef unit that also works as staff,
        // and a null unit fails here before it can be used.
        const bool fits = chefs ? u && u->as_chef() && works_as_staff(u) : true;
        if (floor_id && fits) {
            // The running task belongs to the old place, so it is cancelled before the unit
            // changes floor.
            u->cancel_task(true);
            moved = u->move_to_floor(floor_id, x, y);
        }
        // Only a porter's failed move is reported here. The unit cannot be null at this point on
        // the staff page, since works_as_staff has refused that case.
        if (!moved && !chefs && u->unit_type == PORTER_TYPE) show_command_message(popup_1, t_chefin.chefin_31());
    }
    (chefs ? chef_choice_valid : staff_choice_valid) = 0;
    // The valid flag has just been lowered, so the selection is chosen afresh and becomes 0 if the
    // restaurant has nobody of the kind left.
    refresh_skill_list();
    choose_shown_members();
    build_preview();
    // A transfer that moved nobody keeps its target.
    if (moved) {
        transfer_firm = transfer_city = 0;
        release_target_buttons(0, 0);
    }
    return true;
}

// ---- apprentices

bool ChefIn::confirm_attach() {
    if (action != ATTACH_ACTION) return true;
    // The master is always the main chef, whatever is selected; the selected chef is the one who
    // becomes the apprentice.
    UnitChef* master = find_main_chef();
    Unit* u = selected_chef >= 1 ? unit_array.get_unit(selected_chef) : nullptr;
    if (!master || !u || !u->as_chef()) return true;
    // Only a result above 0 counts as attached; anything else shows the refusal message.
    if (master->add_apprentice(u->recno) > 0) {
        const char* name = member_name(u);
        // One of three success messages is picked at random, so repeated attachments do not always
        // read the same.
        const int32_t pick = misc.random_range(0, 2);
        show_command_message(popup_3, pick == 0   ? t_chefin.chefin_85(name)
                              : pick == 1 ? t_chefin.chefin_86(name)
                                          : t_chefin.chefin_87(name));
    } else {
        show_command_message(popup_3, t_chefin.chefin_89());
    }
    return true;
}

bool ChefIn::confirm_detach() {
    if (action != DETACH_ACTION) return true;
    UnitChef* master = find_main_chef();
    Unit* u = selected_chef >= 1 ? unit_array.get_unit(selected_chef) : nullptr;
    if (!master || !u || !u->as_chef()) return true;
    // remove_apprentice decides which message is shown; the command stays open in both cases.
    if (master->remove_apprentice(u->recno))
        show_command_message(popup_4, t_chefin.chefin_88(member_name(u)));
    else
        show_command_message(popup_4, t_chefin.chefin_90());
    return true;
}

// ---- mysterious items and the kitchen assignment

bool ChefIn::confirm_mystery() {
    if (action != MYSTERY_ACTION || mystery_choice < 1) return false;
    // The staff list has no single selected member, so it gives 0 and the click is passed on
    // unhandled.
    const int32_t member = page == CHEFS_PAGE ? selected_chef : page == STAFF_PAGE ? selected_staff : 0;
    UnitStaff* s = member >= 1 ? staff_unit_of(member) : nullptr;
    if (!s) return false;
    // Any result but USED leaves the rows and the command as they were and reports the click as
    // not handled.
    if (mysterious_item_array.use(mystery_choice, s->get_firm(), s->recno) != MysItemArray::USED) return false;
    // The rows are rebuilt after the item is used, as it may no longer be available. While rows
    // remain the command stays open for another item; with none left it closes itself.
    build_mystery_rows();
    if (mystery_row_count < 1) {
        mystery_button.pressed = 0;
        action = NO_ACTION;
    }
    return true;
}

bool ChefIn::assign_kitchen(int32_t value) {
    Unit* u = unit_array.get_unit(selected_staff);
    if (!u) return true;
    // One value has three meanings: a captain's floor, a server's storey or a porter's job mode.
    // Any other unit returns before the radio buttons are touched.
    if (UnitCaptain* captain = u->as_captain())
        captain->assigned_floor = int16_t(value);
    else if (UnitServer* server = u->as_server())
        server->assigned_storey = int16_t(value);
    else if (UnitPorter* porter = u->as_porter())
        porter->set_job_mode(uint8_t(value));
    else
        return true;
    // The array order matches the value: 0 automatic, 1 first, 2 second. Value 1 therefore
    // releases the automatic and second buttons and leaves the first as the click set it.
    Button* radios[3] = {&assign_auto_radio, &assign_first_radio, &assign_second_radio};
    for (int32_t i = 0; i < 3; ++i)
        if (i != value) radios[i]->pressed = 0;
    return true;
}
