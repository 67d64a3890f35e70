// The staff screen's recipe-skill list: the recipes a chef knows grouped by cuisine type, each
// with a small vertical skill bar; the shown chef's (all of them, or only the dishes of the
// restaurant's food menu) or, while hiring, the highlighted chef applicant's.
#include "screens/staff/ChefIn.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/RecipeRes.h"
#include "people/UnitChef.h"
#include "tables/StaffRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
constexpr uint32_t SKILL_WHITE = 0xFFFFFFFF;
constexpr int32_t SKILL_LINE = 16;
constexpr int32_t SKILL_ROW_TOGGLE = 0, SKILL_MOMENTARY = 1;
constexpr const char* TYPE_BARS[ChefInState::CUISINE_TYPES] = {
    "breBar",   "appBar",   "soupBar",  "mainBar",  "desBar",   "cHotBar",  "cIcedBar", "cTeaBar",
    "cOthBar",  "cFoodBar", "dCakeBar", "dPastBar", "dSorbBar", "dOthBar",  "dBevBar",
};

// The chef shown in the skill view, when it is a chef of a restaurant.
UnitChef* skill_view_chef(int32_t unit_id) {
    Unit* u = unit_array.get_unit(unit_id);
    UnitChef* chef = u ? u->as_chef() : nullptr;
    // A chef without a firm counts as none, so the building, drawing and text passes all stop for
    // it.
    return chef && chef->get_firm() ? chef : nullptr;
}

// The skill list's range for n lines of which `rows` fit.
void set_skill_range(VScrollBar& bar, int32_t lines, int32_t rows) {
    if (lines > rows) {
        // With 20 lines and 12 rows the maximum is 9. The position is kept where it can be and
        // lowered to the new maximum where it cannot.
        const int32_t m = lines - rows + 1;
        bar.set_range(0, m, std::min(bar.position, m));
    } else {
        bar.set_range(0, 0, 0);
    }
}
} // namespace

void ChefIn::free_skill_rows() {
    free_groups(recipe_rows, recipe_expand, recipe_collapse, CUISINE_TYPES);
    recipe_line_count = 0;
}

// Fills the cuisine groups either from the shown chef's skills or, while hiring, from the
// applicant's table record, then opens all groups. Under any other action the groups are left
// empty.
void ChefIn::build_skill_list() {
    UnitChef* chef = action == NO_ACTION ? skill_view_chef(selected_chef) : nullptr;
    // The old rows survive this return, but the draw and text passes make the same test and do not
    // show them.
    if (action == NO_ACTION && !chef) return;
    // This puts the position back to 0; the last line of the method then sets only the maximum.
    skill_scroll.set_range(0, 1, 0);
    free_skill_rows();
    for (int32_t k = 0; k < CUISINE_TYPES; ++k) {
        // The buttons start at 0, 0 and get their real places in draw_skill_list.
        recipe_expand[k].init(0, 0, &chef_panel_res, "listd_d", "listd_d", "listd_o", nullptr, SKILL_MOMENTARY, 0, 0, 1, 1,
                              0, 0, 0);
        recipe_collapse[k].init(0, 0, &chef_panel_res, "listu_d", "listu_d", "listu_o", nullptr, SKILL_MOMENTARY, 0, 0, 1,
                                1, 0, 0, 0);
        recipe_rows[k].open = 0;
    }
    // The table may hold more types than there are groups, so the smaller count guards the index
    // into recipe_rows.
    const int32_t types = std::min(recipe_res.get_type_count(), int32_t(CUISINE_TYPES));
    auto add_row = [&](int32_t recipe_id, float skill) {
        // A recipe id outside the table gives a null recipe, hence type 0, and no row is added.
        const RecipeInfo* recipe = recipe_id >= 1 && recipe_id <= recipe_res.get_count()
                                       ? recipe_res.get_recipe(recipe_id)
                                       : nullptr;
        const int32_t type = recipe ? recipe->get_main_type() : 0;
        if (type < 1 || type > types) return;
        RowGroup& g = recipe_rows[type - 1];
        ListRow& row = g.rows.emplace_back();
        // The new row is already counted, so count() - 1 is its index: the first row of each group
        // is dark, the second light.
        row.button.init(0, 0, &chef_panel_res, (g.count() - 1) % 2 == 0 ? "rskdark" : "rsklight", "libox_d", "libox_o",
                        nullptr, SKILL_ROW_TOGGLE, 0, 0, 1, 1, 0, 0, 0);
        // The row carries the recipe id for the text pass and the skill, held to 0 to 100 and cut
        // to a whole number, for the bar: 87.9 is kept as 87.
        row.value = int16_t(recipe_id);
        row.value_2 = int16_t(std::clamp(skill, 0.0f, 100.0f));
    };
    if (chef) {
        // The menu filter uses the firm selected in the city view, which is not looked up from the
        // chef.
        Firm* firm = city_view.get_selected_firm();
        FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
        for (int32_t n = 1; n <= chef->get_recipe_skill_count(); ++n) {
            const UnitChef::RecipeSkill* s = chef->get_recipe_skill(n);
            if (!s || s->recipe_id < 1 || !chef->can_do()) continue;
            // Mode 2 keeps only dishes on the menu. Without a selected firm the filter is off;
            // with a firm that has no menu it drops every recipe.
            if (firm && skill_list_mode == 2 && !(menu && menu->find_dish_by_recipe_info(s->recipe_id))) continue;
            add_row(s->recipe_id, s->skill);
        }
    } else if (action == HIRE_ACTION && chef_applicant) {
        if (const StaffInfo* r = staff_res.get_staff(chef_applicant))
            for (const StaffRecipeSkill& s : r->recipes) {
                // The first zero recipe id ends the record's list, so entries after it are not
                // read.
                if (s.recipe_id == 0) break;
                add_row(s.recipe_id, s.skill);
            }
    }
    recipe_line_count = open_all_groups(recipe_rows, CUISINE_TYPES);
    skill_scroll.set_max(recipe_line_count > skill_rows ? recipe_line_count - skill_rows + 1 : 0);
}

// Places all buttons for the scroll position as well as drawing them, so detect_skill_list works
// on the places of the last draw.
void ChefIn::draw_skill_list() {
    if (action == NO_ACTION && !skill_view_chef(selected_chef)) return;
    skill_scroll.disp(7);
    const int32_t p = skill_scroll.position;
    const int32_t first_row_y = list_top + 24;
    for (int32_t k = 0; k < CUISINE_TYPES; ++k) {
        RowGroup& g = recipe_rows[k];
        if (g.open)
            for (int32_t j = 0; j < g.count(); ++j) {
                ListRow& row = g.rows[size_t(j)];
                // A group's heading sits on first_line and its rows follow, hence the + 1. With
                // first_line 3 and p at 2, row 0 is two lines below the top one, 32 pixels down.
                const int32_t y = first_row_y + SKILL_LINE * (g.first_line + j + 1 - p);
                row.button.move(24, int16_t(y), 151, int16_t(y + SKILL_LINE), 0);
                // Rows scrolled out are disabled and marked as not drawn; they are enabled again
                // below once they return.
                if (y < first_row_y || y > first_row_y + SKILL_LINE * (skill_rows - 1)) {
                    row.button.head.enabled = 0;
                    row.button.drawn = 0;
                    continue;
                }
                row.button.head.enabled = 1;
                row.button.disp(7);
                // The bar keeps its bottom edge and loses its top lines as the skill falls.
                const float x = 1.0f - float(row.value_2) / 100.0f;
                // A skill of 75 gives 2, so the bar starts two lines further down both in the
                // bitmap and on the screen. A skill of 0 gives 10 and no bar at all.
                const int32_t cut = int32_t(10.0f * x);
                if (cut < 10)
                    view_2d.draw_bitmap(row.button.x1 + 3, row.button.y1 + 3 + cut, "SBAR_P", &chef_panel_res,
                                        SKILL_WHITE, 0, 0, 0, -1, cut, -1, -1, 0, -1, -1, 0.0f);
            }
        const int32_t d = g.first_line - p;
        const int16_t by = int16_t(list_top + SKILL_LINE * d + 28);
        // Both toggles share one place, since only the one that fits the group's state is shown.
        for (Button* b : {&recipe_expand[k], &recipe_collapse[k]})
            b->move(141, by, 148, int16_t(by + 7), 0);
        // A heading outside the window, or one for a type without recipes, hides both toggles and
        // draws no bar.
        if (d < 0 || d >= skill_rows || !g.count()) {
            recipe_expand[k].head.enabled = recipe_collapse[k].head.enabled = 0;
            recipe_expand[k].drawn = recipe_collapse[k].drawn = 0;
            continue;
        }
        const int32_t hy = list_top + SKILL_LINE * d + 24;
        view_2d.draw_bitmap(24, hy, "rskBar", &chef_panel_res, SKILL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        view_2d.draw_bitmap(24, hy, TYPE_BARS[k], &chef_panel_res, SKILL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                            0.0f);
        Button& shown = g.open ? recipe_collapse[k] : recipe_expand[k];
        Button& hidden = g.open ? recipe_expand[k] : recipe_collapse[k];
        hidden.head.enabled = 0;
        hidden.drawn = 0;
        shown.head.enabled = 1;
        shown.disp(7);
    }
}

void ChefIn::draw_skill_list_texts() {
    if (action == NO_ACTION && !skill_view_chef(selected_chef)) return;
    const int32_t p = skill_scroll.position;
    // Bounded by the table's own type count, because get_type(k + 1) is read for the heading's
    // name.
    const int32_t types = std::min(recipe_res.get_type_count(), int32_t(CUISINE_TYPES));
    for (int32_t k = 0; k < types; ++k) {
        const RowGroup& g = recipe_rows[k];
        const int32_t d = g.first_line - p;
        if (g.count() && d >= 0 && d < skill_rows)
            font_verdana_10_bold.put(39, int16_t(list_top + SKILL_LINE * d + 25), recipe_res.get_type(k + 1)->name,
                                     SKILL_WHITE, 139, 0, 0, 0, 0, 1.0f, 1.0f);
        if (!g.open) continue;
        for (int32_t j = 0; j < g.count(); ++j) {
            const int32_t line = g.first_line + j + 1 - p;
            const int32_t id = g.rows[size_t(j)].value;
            // The same window as in draw_skill_list, counted in lines instead of pixels, so each
            // name falls on a drawn row.
            if (line < 0 || line >= skill_rows || id < 1 || id > recipe_res.get_count()) continue;
            font_verdana_10_bold.put(39, int16_t(list_top + SKILL_LINE * line + 26), recipe_res.get_recipe(id)->name,
                                     SKILL_WHITE, 149, 0, 0, 0, 0, 1.0f, 1.0f);
        }
    }
}

bool ChefIn::detect_skill_list() {
    if (skill_scroll.detect()) return true;
    bool used = false;
    for (int32_t k = 0; k < CUISINE_TYPES; ++k) {
        // Only the toggle that fits the group's state is asked; the other one lies hidden at the
        // same place.
        Button& toggle = recipe_rows[k].open ? recipe_collapse[k] : recipe_expand[k];
        if (!toggle.detect()) continue;
        recipe_line_count = toggle_group(recipe_rows, CUISINE_TYPES, k, recipe_line_count);
        // Opening or closing a group changes the line count, so the range must follow. At position
        // 9 with 12 rows, closing a group from 20 lines down to 14 lowers the maximum to 3 and the
        // position with it.
        set_skill_range(skill_scroll, recipe_line_count, skill_rows);
        used = true;
    }
    return used;
}
