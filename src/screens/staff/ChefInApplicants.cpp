// The staff screen's applicant list: the job market's people the player may hire for the
// restaurant selected in the city view, grouped by unit type (chefs, then the staff kinds),
// each with a skill bar and the wage asked; and the choice of the highlighted applicants.
#include "screens/staff/ChefIn.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RecipeRes.h"
#include "game/Help.h"
#include "tables/TuningValue.h"
#include "tables/StaffRes.h"
#include "tables/T_HELP.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"
#include "people/UnitChef.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t APPLICANT_WHITE = 0xFFFFFFFF;
constexpr int32_t FIRST_APPLICANT_TYPE = 2;
constexpr int32_t APPLICANT_LEFT = 232, APPLICANT_TOP = 80, APPLICANT_ROW_HEIGHT = 20, VISIBLE_LINES = 12;
constexpr int32_t APPLICANT_TOGGLE = 0, APPLICANT_MOMENTARY = 1;

// Type 3 falls outside this range, so next_applicant stops at no record of it, although
// build_applicant_rows, which takes types 2 to 11, would list one.
bool is_staff_kind(int32_t type) {
    return type >= 4 && type <= 11;
}

// The player's group is looked up in slot 1. The result is null when that slot is empty or holds a
// group of another kind, and is_available_applicant then refuses everyone.
const GroupPlayer* player_group_of_game() {
    const Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

// The scroll range of a list of n lines showing 12: 0..0 while they fit.
void set_applicant_range(VScrollBar& bar, int32_t lines) {
    if (lines >= VISIBLE_LINES + 1) {
        const int32_t m = lines - (VISIBLE_LINES - 1);
        bar.set_range(0, m, std::min(bar.position, m));
    } else {
        bar.set_range(0, 0, 0);
    }
}

// [CHEF] DISPSKIL, read once.
float display_skill_factor() {
    // The negative start value marks the factor as not yet read, so the tuning table is asked on
    // the first call and not for every bar drawn.
    static float factor = -1;
    if (factor < 0) factor = tuning_real("CHEF", "DISPSKIL");
    return factor;
}
} // namespace

// A candidate must have a record, match the restaurant's cuisine class, be known to the player's
// group and not be taken already. A null firm or a missing player group gives false, which lets
// callers such as next_applicant pass an unchecked selection.
bool ChefIn::is_available_applicant(int32_t record, const Firm* firm) const {
    const StaffInfo* r = staff_res.get_staff(record);
    const GroupPlayer* group = player_group_of_game();
    if (!r || !firm || !group || r->cuisine_class != firm->cuisine_class) return false;
    if (!group->knows_staff(record)) return false;
    // The page passed on follows the record's own type and not the page that is open, so the
    // answer is the same from each page.
    return !is_applicant_taken(record, r->unit_id == Unit::TYPE_CHEF ? CHEFS_PAGE : STAFF_PAGE);
}

// Steps through the staff table at most once round and tests the starting record last. With 5
// records and a start of 4 the order is 5, 1, 2, 3, 4; a start of 0 tests 1 to 5. An empty table
// or no selected restaurant ends in 0.
int32_t ChefIn::next_applicant(int32_t record, int32_t on_page) const {
    const Firm* firm = city_view.get_selected_firm();
    const int32_t count = staff_res.get_count();
    // The clamp keeps a record number from outside the table from putting the walk out of range;
    // records count from 1.
    int32_t r = std::clamp(record, 0, count);
    for (int32_t steps = 0; steps < count; ++steps) {
        if (++r > count) r = 1;
        const StaffInfo* rec = staff_res.get_staff(r);
        const bool kind = on_page == CHEFS_PAGE ? rec->unit_id == Unit::TYPE_CHEF : is_staff_kind(rec->unit_id);
        if (kind && is_available_applicant(r, firm)) return r;
    }
    return 0;
}

// Settles the two requests for a fresh highlight, chef and staff, independently. The "no
// applicant" flag is raised first and dropped only when next_applicant finds someone.
void ChefIn::choose_applicants() {
    const Firm* firm = city_view.get_selected_firm();
    if (chef_applicant_wanted) {
        no_chef_applicant = 1;
        if (!firm) {
            // Without a restaurant, record 1 merely fills the field. The request stays set, so a
            // later call chooses properly once a restaurant is selected.
            chef_applicant = 1;
        } else {
            if (const int32_t r = next_applicant(0, CHEFS_PAGE)) {
                chef_applicant = int16_t(r);
                no_chef_applicant = 0;
            }
            // The request is cleared even when nobody was found. The old record number then stays
            // in place, and no_chef_applicant is what tells that it does not count.
            chef_applicant_wanted = 0;
        }
    }
    if (staff_applicant_wanted) {
        no_staff_applicant = 1;
        if (!firm) {
            staff_applicant = 1;
        } else {
            if (const int32_t r = next_applicant(0, STAFF_PAGE)) {
                staff_applicant = int16_t(r);
                no_staff_applicant = 0;
            }
            staff_applicant_wanted = 0;
        }
    }
}

void ChefIn::free_groups(RowGroup* groups, Button* expand, Button* collapse, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        // Each row's button is released before the vector drops it. The groups' first_line and
        // open fields keep their old values until open_all_groups sets them again.
        for (ListRow& row : groups[k].rows)
            row.button.deinit();
        groups[k].rows.clear();
        expand[k].deinit();
        collapse[k].deinit();
    }
}

// Works in two passes: headers are first placed as if all groups were closed, then each group's
// rows push the later headers down. Row counts 0, 3, 2 give headers at -1, 0, 1 after the first
// pass and -1, 0, 4 after the second, with 7 lines in all.
int16_t ChefIn::open_all_groups(RowGroup* groups, int32_t n) {
    int16_t lines = 0;
    for (int32_t k = 0; k < n; ++k) {
        RowGroup& g = groups[k];
        if (k == 0)
            g.first_line = int16_t(g.count() ? 0 : -1);
        else
            g.first_line = int16_t(groups[k - 1].first_line + (g.count() ? 1 : 0));
        if (g.count()) ++lines;
    }
    for (int32_t k = 0; k < n; ++k) {
        const int16_t rows = groups[k].count();
        lines = int16_t(lines + rows);
        groups[k].open = 1;
        for (int32_t later = k + 1; later < n; ++later)
            groups[later].first_line = int16_t(groups[later].first_line + rows);
    }
    return lines;
}

// Only the later headers move, by the number of rows shown or hidden. With headers at -1, 0, 4 and
// 7 lines, closing the middle group of 3 rows moves the last header to 1 and returns 4. The caller
// has to store the result and reset its scroll range.
int16_t ChefIn::toggle_group(RowGroup* groups, int32_t n, int32_t k, int16_t line_count) {
    RowGroup& g = groups[k];
    const int16_t delta = g.open ? int16_t(-g.count()) : g.count();
    g.open = g.open ? 0 : 1;
    for (int32_t later = k + 1; later < n; ++later)
        groups[later].first_line = int16_t(groups[later].first_line + delta);
    return int16_t(line_count + delta);
}

void ChefIn::free_applicant_rows() {
    free_groups(applicant_lists, applicant_expand, applicant_collapse, APPLICANT_TYPES);
    applicant_line_count = 0;
}

// Counts the available records by type, sizes the groups, then fills them in a second walk.
// Without a selected restaurant it returns early and leaves the old rows standing.
void ChefIn::build_applicant_rows() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    const Group* first = group_array.get(1);
    player_group = first && first->as_player_group() ? const_cast<Group*>(first) : nullptr;
    staff_res.dress_candidates(firm);
    // The old buttons have to be released before the groups are resized and their buttons
    // initialised again below.
    free_applicant_rows();

    int32_t counts[APPLICANT_TYPES] = {};
    for (int32_t r = 1; r <= staff_res.get_count(); ++r) {
        const int32_t type = staff_res.get_staff(r)->unit_id;
        if (type >= FIRST_APPLICANT_TYPE && type < FIRST_APPLICANT_TYPE + APPLICANT_TYPES &&
            is_available_applicant(r, firm))
            ++counts[type - FIRST_APPLICANT_TYPE];
    }
    for (int32_t k = 0; k < APPLICANT_TYPES; ++k) {
        RowGroup& g = applicant_lists[k];
        // The rows get their final number before any button is initialised, so the vector does not
        // move buttons afterwards.
        g.rows.resize(size_t(counts[k]));
        for (int32_t j = 1; j <= counts[k]; ++j)
            g.rows[size_t(j - 1)].button.init(APPLICANT_LEFT, int16_t(APPLICANT_TOP + APPLICANT_ROW_HEIGHT * j), &chef_hire_list_res,
                                              j % 2 ? "hlBarDa" : "hlBarLi", "hlBarD", "hlBarO", nullptr, APPLICANT_TOGGLE,
                                              0, 0, 1, 1, 0, 0, 0);
        // These heights are only starting values: draw_applicants moves the rows and the expand
        // and collapse buttons to their scrolled lines on each draw.
        const int16_t y = int16_t(85 + 20 * (k + 1));
        applicant_expand[k].init(597, y, &chef_hire_list_res, "hlExU", "hlExD", "hlExO", nullptr, APPLICANT_MOMENTARY, 0, 0,
                                 1, 1, 0, 0, 0);
        applicant_collapse[k].init(597, y, &chef_hire_list_res, "hlReU", "hlReD", "hlReO", nullptr, APPLICANT_MOMENTARY, 0,
                                   0, 1, 1, 0, 0, 0);
        g.open = 0;
    }
    // Rows in staff-table order, so the highlighted applicant keeps its place.
    int32_t filled[APPLICANT_TYPES] = {};
    for (int32_t r = 1; r <= staff_res.get_count(); ++r) {
        const int32_t k = staff_res.get_staff(r)->unit_id - FIRST_APPLICANT_TYPE;
        // The test has to match the counting loop above, or rows would be left with record 0. The
        // check of filled against counts keeps the write inside the vector.
        if (k < 0 || k >= APPLICANT_TYPES || filled[k] >= counts[k] || !is_available_applicant(r, firm)) continue;
        applicant_lists[k].rows[size_t(filled[k]++)].value = int16_t(r);
    }
    // This also opens the groups that were just marked closed and sets their header lines, which
    // the drawing and detecting code relies on.
    applicant_line_count = open_all_groups(applicant_lists, APPLICANT_TYPES);
    applicant_scroll.set_max(applicant_line_count < VISIBLE_LINES + 1 ? 0 : applicant_line_count - (VISIBLE_LINES - 1));
}

float ChefIn::get_shown_cuisine_skill(int32_t id) {
    const int32_t classes = recipe_res.get_class_count(), types = recipe_res.get_type_count();
    const int32_t n = classes * types;
    if (n <= 0) return 0;
    const StaffInfo* record = action == HIRE_ACTION ? staff_res.get_staff(id) : nullptr;
    Unit* unit = action != HIRE_ACTION && page == STAFF_LIST_PAGE ? unit_array.get_unit(id) : nullptr;
    UnitChef* chef = unit ? unit->as_chef() : nullptr;
    float sum = 0;
    for (int32_t c = 1; c <= classes; ++c)
        for (int32_t t = 1; t <= types; ++t) {
            if (record)
                sum += record->get_category_skill(c, t);
            else if (chef)
                sum += chef->get_cuisine_skill(c, t);
        }
    return std::min(sum * display_skill_factor() / float(n), 100.0f);
}

// Places each button by its list line minus the scroll position, then draws those on the twelve
// visible lines. The enabled flags set here matter to detect_applicants, which makes no visibility
// check of its own.
void ChefIn::draw_applicants() {
    if (popup_1.state & PopUpWin::OPEN) return;
    const int32_t p = applicant_scroll.position;
    view_2d.draw_bitmap(216, 32, "hlPanel", &chef_hire_list_res, APPLICANT_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                        0.0f);
    applicant_scroll.disp(7);
    for (int32_t k = 0; k < APPLICANT_TYPES; ++k) {
        RowGroup& g = applicant_lists[k];
        if (g.open)
            for (int32_t j = 1; j <= g.count(); ++j) {
                ListRow& row = g.rows[size_t(j - 1)];
                const int32_t top = APPLICANT_TOP + APPLICANT_ROW_HEIGHT * (g.first_line + j - p);
                row.button.move(row.button.x1, int16_t(top), row.button.x2, int16_t(top + APPLICANT_ROW_HEIGHT - 1), 0);
                if (top < APPLICANT_TOP || top > 300) {
                    row.button.head.enabled = 0;
                    row.button.drawn = 0;
                    continue;
                }
                row.button.head.enabled = 1;
                row.button.disp(7);
                view_2d.draw_bitmap(499, top + 5, "hlSkBg", &chef_hire_list_res, APPLICANT_WHITE, 0, 0, 0, -1, -1,
                                    -1, -1, 0, -1, -1, 0.0f);
                const StaffInfo* rec = staff_res.get_staff(row.value);
                float f = 0;
                // row.value is a staff-table record, so the chef's figure depends on action being
                // HIRE_ACTION; otherwise get_shown_cuisine_skill would not read it as one.
                if (rec)
                    f = rec->unit_id == Unit::TYPE_CHEF ? get_shown_cuisine_skill(row.value) / 100.0f
                                                        : float(rec->skill) / 100.0f;
                // The full bar is 50 pixels wide, so a skill of 50 gives 25. A width of 0 is
                // skipped because the edge would become -1, the value the other calls here pass
                // for an unset edge.
                const int32_t width = int32_t(f * 50.0f);
                if (width > 0)
                    view_2d.draw_bitmap(500, top + 5, "hlSkBar", &chef_hire_list_res, APPLICANT_WHITE, 0, 0, 0, -1,
                                        -1, width - 1, 9, 0, -1, -1, 0.0f);
                help.set_help_text(500, top + 5, 550, top + 15, t_help.chefin_2(), t_help.chefin_1(int16_t(f * 100.0f)));
            }
        const int32_t d = g.first_line - p;
        for (Button* b : {&applicant_expand[k], &applicant_collapse[k]})
            b->move(b->x1, int16_t(85 + 20 * d), b->x2, int16_t(92 + 20 * d), 0);
        // An empty group has to be hidden even on a visible line, since it shares that line with
        // the header before it.
        if (d < 0 || d >= VISIBLE_LINES || !g.count()) {
            applicant_expand[k].head.enabled = applicant_collapse[k].head.enabled = 0;
            applicant_expand[k].drawn = applicant_collapse[k].drawn = 0;
            continue;
        }
        view_2d.draw_bitmap(APPLICANT_LEFT, APPLICANT_TOP + APPLICANT_ROW_HEIGHT * d, "hlBarHe", &chef_hire_list_res, APPLICANT_WHITE, 0,
                            0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        Button& shown = g.open ? applicant_collapse[k] : applicant_expand[k];
        Button& hidden = g.open ? applicant_expand[k] : applicant_collapse[k];
        hidden.head.enabled = 0;
        hidden.drawn = 0;
        shown.head.enabled = 1;
        shown.disp(7);
    }
    // The highlight is worked out anew from the page's chosen record, so stepping through
    // applicants moves it without touching the rows. On the staff list page the wanted record is 0
    // and no row is marked. This runs after the rows are drawn, so the marks set here show in the
    // next draw.
    const int32_t wanted = page == CHEFS_PAGE ? chef_applicant : page == STAFF_PAGE ? staff_applicant : 0;
    for (RowGroup& g : applicant_lists) {
        bool marked = false;
        for (ListRow& row : g.rows) {
            row.button.pressed = 0;
            if (!marked && wanted && row.value == wanted) row.button.pressed = 1, marked = true;
        }
    }
    help.set_help_area(232, 47, 498, 79, "CHlName");
    help.set_help_area(498, 47, 552, 79, "CHlSkill");
    help.set_help_area(552, 47, 617, 79, "CHlWage");
    panel_x2 = 655;
}

// Repeats the line arithmetic of draw_applicants for the text, so a change to the scrolling, the
// line height or the visible count has to be made in both.
void ChefIn::draw_applicant_texts() {
    if (popup_1.state & PopUpWin::OPEN) return;
    const int32_t p = applicant_scroll.position;
    for (int32_t k = 0; k < APPLICANT_TYPES; ++k) {
        const RowGroup& g = applicant_lists[k];
        const char* type_name = unit_res.get_name(FIRST_APPLICANT_TYPE + k);
        const int32_t d = g.first_line - p;
        if (g.count() && d >= 0 && d < VISIBLE_LINES)
            font_verdana_10_bold.put(234, int16_t(82 + 20 * d), type_name, APPLICANT_WHITE, -1, 0, 0, 0, 0,
                                     1.0f, 1.0f);
        if (!g.open) continue;
        for (int32_t j = 1; j <= g.count(); ++j) {
            const int32_t line = g.first_line + j - p;
            const StaffInfo* rec = staff_res.get_staff(g.rows[size_t(j - 1)].value);
            if (line < 0 || line >= VISIBLE_LINES || !rec) continue;
            char text[96];
            std::snprintf(text, sizeof text, "%s -- %s", type_name ? type_name : "", rec->full_name);
            font_verdana_10_bold.put(237, int16_t(82 + 20 * line), text, APPLICANT_WHITE, -1, 0, 0, 0, 0,
                                     1.0f, 1.0f);
            font_verdana10_bold_outline.put(554, int16_t(80 + 20 * line), misc.format_number(rec->salary, 2),
                                            APPLICANT_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        }
    }
}

// Handles the scroll bar, the group buttons and the rows. A toggle lets the loop go on to the
// later groups, while a click on a row ends it at once.
bool ChefIn::detect_applicants() {
    if (action != HIRE_ACTION) return false;
    bool used = applicant_scroll.detect() != 0;
    for (int32_t k = 0; k < APPLICANT_TYPES; ++k) {
        RowGroup& g = applicant_lists[k];
        if (g.open) {
            if (applicant_collapse[k].detect()) {
                // The range has to follow the new line count straight away. The buttons themselves
                // keep their old places until the next draw, and this group's rows are skipped
                // because they are now hidden.
                applicant_line_count = toggle_group(applicant_lists, APPLICANT_TYPES, k, applicant_line_count);
                set_applicant_range(applicant_scroll, applicant_line_count);
                used = true;
                continue;
            }
            for (ListRow& row : g.rows) {
                if (!row.button.detect()) continue;
                // Marks are cleared across all groups, since the previous choice may be of another
                // type; the clicked row is then set down whatever state the click left it in.
                for (RowGroup& other : applicant_lists)
                    for (ListRow& r : other.rows)
                        r.button.pressed = 0;
                row.button.pressed = 1;
                const StaffInfo* rec = staff_res.get_staff(row.value);
                // The clicked person decides the page: a chef opens the chefs page, anyone else
                // the staff page. The record goes into that page's own field, from which
                // draw_applicants takes the highlight.
                if (rec && rec->unit_id == Unit::TYPE_CHEF) {
                    page = CHEFS_PAGE;
                    chef_tab_button.pressed = 1;
                    staff_tab_button.pressed = 0;
                    chef_applicant = row.value;
                } else {
                    page = STAFF_PAGE;
                    staff_tab_button.pressed = 1;
                    chef_tab_button.pressed = 0;
                    staff_applicant = row.value;
                }
                // The skill list and the figure are rebuilt only after the page and the chosen
                // record are set, so that they can follow the new choice.
                refresh_skill_list();
                build_preview();
                return true;
            }
        } else if (applicant_expand[k].detect()) {
            applicant_line_count = toggle_group(applicant_lists, APPLICANT_TYPES, k, applicant_line_count);
            set_applicant_range(applicant_scroll, applicant_line_count);
            used = true;
        }
    }
    return used;
}
