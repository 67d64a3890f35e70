// The people of a restaurant as it keeps them: its unit list with the month's staff count,
// how many of each kind its building allows, the uniforms its staff wear and the daily
// training that raises their skill.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "people/UnitStaff.h"
#include "tables/UniformRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"

#include <algorithm>
#include <vector>

namespace {
// The staff counts of the chain and of the player's company follow the restaurant's.
void recount_staff(const Firm& firm) {
    // Must run after the month's count has changed, since both totals are built from it. A
    // restaurant without a chain, or owned by a group that is not a player's, skips that part.
    if (Franchise* chain = firm.get_franchise()) chain->sum_staff();
    if (Group* group = group_array.get(firm.group_recno); group && group->as_player_group())
        group->sum_staff_counts();
}
} // namespace

// The id is listed even when no unit answers to it; the month's count and the totals move for
// staff alone.
void Firm::add_unit_to_list(int32_t unit_recno) {
    id_list_add(units, unit_recno);
    Unit* unit = unit_array.get_unit(unit_recno);
    if (!unit || !unit->as_staff()) return;
    ++staff_count_history[THIS_MONTH];
    recount_staff(*this);
}

// A chef's dishes let go of their batches first, while the unit can still be looked up and the
// dishes still name it.
void Firm::remove_unit_from_list(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    if (unit && unit->as_chef())
        if (FoodMenu* menu = get_food_menu())
            for (int32_t n = 1; n <= menu->get_dish_count(); ++n)
                if (FoodMenuDish* dish = menu->get_dish(n); dish && dish->chef == unit_recno)
                    dish->release_batches(unit_recno);
    // Searches from the end and stops at the first match, so one call takes out at most one entry
    // and the shift after removal does no harm.
    for (int32_t n = units.count; n >= 1; --n)
        if (id_list_at(units, n) == unit_recno) {
            units.remove_at(n);
            break;
        }
    if (!unit || !unit->as_staff()) return;
    --staff_count_history[THIS_MONTH];
    recount_staff(*this);
}

int32_t Firm::count_units_of_type(int32_t unit_type) const {
    int32_t n = 0;
    for (int32_t i = 1; i <= units.count; ++i)
        if (const Unit* unit = get_unit(i); unit && unit->unit_type == unit_type) ++n;
    return n;
}

// A restaurant whose chefs all carry the hidden flag counts as having none.
bool Firm::has_shown_chef() const {
    for (int32_t i = 1; i <= units.count; ++i)
        if (const Unit* unit = get_unit(i);
            unit && unit->unit_type == Unit::TYPE_CHEF && !(unit->flags & Unit::FLAG_HIDDEN))
            return true;
    return false;
}

// Asks whether one more fits: with a limit of 3, two present gives true and three gives false.
bool Firm::is_staff_below_limit(int32_t unit_type) const {
    const int32_t limit = unit_res.get_limit(unit_type, get_width(), get_height());
    return limit == UnitRes::NO_LIMIT || count_units_of_type(unit_type) < limit;
}

// Chefs neither share in the training nor count towards the split.
void Firm::spend_on_training(float amount) {
    if (is_ai_firm() || amount == 0) return;
    int32_t n = 0;
    for (int32_t i = 1; i <= units.count; ++i)
        if (Unit* unit = get_unit(i); unit && unit->as_staff() && !unit->as_chef()) ++n;
    // Nobody to train: the money is not spent.
    if (n == 0) return;
    // The gain grows with the amount and is divided among the staff. Half the maximum spend on 5
    // people gives each a tenth of skill_increase.
    float f = amount * firm_tuning.skill_increase / firm_tuning.max_training_spend / float(n);
    // The scenario multiplier changes the gain in skill but not the expense booked below.
    if (Group::in_scenario())
        if (Group* group = group_array.get(group_recno))
            if (GroupPlayer* player = group->as_player_group()) f *= player->training_multiplier;
    // Skill stops at 100, yet the full amount is charged even if part of the gain is cut off.
    for (int32_t i = 1; i <= units.count; ++i)
        if (Unit* unit = get_unit(i); unit && !unit->as_chef())
            if (UnitStaff* staff = unit->as_staff()) staff->skill = std::min(staff->skill + f, 100.0f);
    add_expense(LINE_TRAINING, amount, false);
}

// A type with nothing on offer for this cuisine keeps what it had. The random number is used
// directly as an index, so it must lie from 0 to one below the size.
void Firm::choose_default_uniforms() {
    static constexpr int32_t TYPES[] = {11, 5, 7, 9};
    std::vector<int16_t> offered;
    for (int32_t type : TYPES) {
        offered.clear();
        uniform_res.collect(offered, type, cuisine_class);
        if (!offered.empty()) set_uniform(type, offered[size_t(misc.random(int32_t(offered.size())))]);
    }
}

// Looks for the type's own entry before taking a free one, so a type never gets a second entry
// here. Type 0 marks a free entry, and false means the table is full.
bool Firm::set_uniform(int32_t unit_type, int32_t uniform) {
    for (Uniform& u : uniforms)
        if (u.unit_type == unit_type) {
            u.uniform = int16_t(uniform);
            return true;
        }
    for (Uniform& u : uniforms)
        if (u.unit_type == 0) {
            u.unit_type = int16_t(unit_type);
            u.uniform = int16_t(uniform);
            return true;
        }
    return false;
}

// Records the choice, then dresses the staff already present. Units without an actor get the
// uniform but need no redraw.
void Firm::change_uniform(int32_t unit_type, int32_t uniform) {
    set_uniform(unit_type, uniform);
    for (int32_t n = units.count; n >= 1; --n) {
        Unit* unit = get_unit(n);
        if (!unit || unit->unit_type != unit_type || !unit->as_staff()) continue;
        unit->put_on_uniform(uniform);
        if (unit->actor_recno) unit->refresh_actors();
    }
}
