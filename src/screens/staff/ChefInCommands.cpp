// The staff screen's commands and the lists they feed: the choice of the shown members and of
// the highlighted applicants, the applicant list, the chef's inventory rows and recipe-skill
// list, and the handlers of the command, ok, cancel, salary and radio buttons. A command
// button opens its command (or closes it when it is open); the ok buttons carry nothing out
// and the lists hold no rows.
#include "screens/staff/ChefIn.h"

#include "firm/Firm.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "view/CityView.h"

namespace {
constexpr int32_t CMD_FIRST_STAFF_TYPE = 4, CMD_LAST_STAFF_TYPE = 11;

struct CommandPair {
    int16_t code;
    Button ChefInState::*button;
    Button ChefInState::*ok;
    Button ChefInState::*cancel;
};
constexpr CommandPair COMMAND_PAIRS[] = {
    {ChefInState::FIRE_ACTION, &ChefInState::fire_button, &ChefInState::fire_ok_button,
     &ChefInState::fire_cancel_button},
    {ChefInState::TRANSFER_ACTION, &ChefInState::transfer_button, &ChefInState::transfer_ok_button,
     &ChefInState::transfer_cancel_button},
    {ChefInState::SALARY_ACTION, &ChefInState::raise_button, &ChefInState::raise_ok_button,
     &ChefInState::raise_cancel_button},
    {ChefInState::ATTACH_ACTION, &ChefInState::o_app_button, &ChefInState::o_app_ok_button,
     &ChefInState::o_app_cancel_button},
    {ChefInState::DETACH_ACTION, &ChefInState::t_app_button, &ChefInState::t_app_ok_button,
     &ChefInState::t_app_cancel_button},
    {ChefInState::MYSTERY_ACTION, &ChefInState::mystery_button, &ChefInState::mystery_ok_button,
     &ChefInState::mystery_cancel_button},
};

const CommandPair* command_pair(int16_t code) {
    for (const CommandPair& c : COMMAND_PAIRS)
        if (c.code == code) return &c;
    return nullptr;
}

// Opens the command of that code, or closes it when it is the open one.
bool toggle_command(ChefIn& s, int16_t code) {
    const CommandPair* c = command_pair(code);
    if (s.action == code) {
        s.action = ChefInState::NO_ACTION;
        (s.*c->ok).head.enabled = (s.*c->cancel).head.enabled = 0;
        (s.*c->button).pressed = 0;
        return true;
    }
    s.close_open_command();
    (s.*c->ok).head.enabled = (s.*c->cancel).head.enabled = 1;
    s.action = code;
    return true;
}
} // namespace

// ---- selections: the chosen member of each single-member page and the highlighted applicants

void ChefIn::reset_selections() {
    selected_chef = selected_staff = 0;
    chef_applicant = staff_applicant = 0;
    no_chef_applicant = no_staff_applicant = 1;
    chef_choice_valid = staff_choice_valid = 0;
    chef_applicant_wanted = staff_applicant_wanted = 1;
}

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
        } else if (!staff_found && u->unit_type >= CMD_FIRST_STAFF_TYPE && u->unit_type <= CMD_LAST_STAFF_TYPE) {
            selected_staff = int16_t(u->recno), staff_row = int16_t(i), staff_choice_valid = 1;
            staff_found = true;
        }
    }
    if (!chef_found && !chef_choice_valid) selected_chef = 0;
    if (!staff_found && !staff_choice_valid) selected_staff = 0;
}

// The applicant list, the displayed cuisine skill, the inventory rows and the recipe-skill
// list hold nothing: the hiring, inventory and skill views show empty lists.
void ChefIn::choose_applicants() {}

void ChefIn::build_applicant_rows() {}

void ChefIn::draw_applicants() {}

void ChefIn::draw_applicant_texts() {}

bool ChefIn::detect_applicants() {
    return false;
}

float ChefIn::get_shown_cuisine_skill(int32_t) {
    return 0.0f;
}

void ChefIn::build_trash_buttons() {}

void ChefIn::draw_inventory() {}

void ChefIn::draw_inventory_texts() {}

bool ChefIn::detect_inventory() {
    return false;
}

void ChefIn::build_skill_list() {}

void ChefIn::draw_skill_list() {}

void ChefIn::draw_skill_list_texts() {}

bool ChefIn::detect_skill_list() {
    return false;
}

// ---- the command buttons

bool ChefIn::press_hire() {
    if (action == HIRE_ACTION) {
        action = NO_ACTION;
        hire_button.pressed = 0;
        return true;
    }
    staff_res.refresh_market();
    close_open_command();
    hire_ok_button.head.enabled = hire_cancel_button.head.enabled = 1;
    action = HIRE_ACTION;
    page = CHEFS_PAGE;
    return true;
}

bool ChefIn::press_fire() {
    return toggle_command(*this, FIRE_ACTION);
}

bool ChefIn::press_raise() {
    return toggle_command(*this, SALARY_ACTION);
}

bool ChefIn::press_transfer() {
    return toggle_command(*this, TRANSFER_ACTION);
}

bool ChefIn::press_o_app() {
    return toggle_command(*this, ATTACH_ACTION);
}

bool ChefIn::press_t_app() {
    return toggle_command(*this, DETACH_ACTION);
}

bool ChefIn::press_mystery() {
    return toggle_command(*this, MYSTERY_ACTION);
}

// ---- ok, cancel, salary and radio buttons: the commands carry nothing out

bool ChefIn::confirm_hire() {
    return page != STAFF_LIST_PAGE;
}

bool ChefIn::cancel_hire() {
    action = NO_ACTION;
    hire_button.pressed = 0;
    return true;
}

bool ChefIn::confirm_fire() {
    return true;
}

bool ChefIn::confirm_raise() {
    return true;
}

bool ChefIn::confirm_transfer() {
    return true;
}

bool ChefIn::confirm_attach() {
    return true;
}

bool ChefIn::confirm_detach() {
    return true;
}

bool ChefIn::confirm_mystery() {
    return false;
}

bool ChefIn::cancel_command(int16_t code) {
    if (action == code) {
        action = NO_ACTION;
        if (const CommandPair* c = command_pair(code)) (this->*c->button).pressed = 0;
    }
    return true;
}

bool ChefIn::step_salary_up() {
    return page != STAFF_LIST_PAGE;
}

bool ChefIn::step_salary_down() {
    return page != STAFF_LIST_PAGE;
}

bool ChefIn::assign_kitchen(int32_t) {
    return true;
}

bool ChefIn::detect_transfer_list() {
    return false;
}

void ChefIn::release_target_buttons(int32_t, int32_t) {}
