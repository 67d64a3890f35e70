// The lists tab's ranking lists: the star chefs (face, position, name, skill, popularity gauge,
// restaurant and, for the selected hired chef, the contests won with their prize icons) and the
// ten most popular dishes (with picture, popularity bar and contest wins of the selected dish).
#include "contest/CCNamRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/PopRank.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Help.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"
#include "tables/StaffRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_HELP.h"
#include "tables/T_NEW2.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t RANK_BLACK = 0xFF000000;
constexpr uint32_t RANK_WHITE = 0xFFFFFFFF;
// These cap the rows however many entries the ranking holds. Ten dish rows of 16 pixels take 160
// of the 240 pixels their list shows, so raising the food cap past 15 would also need a scroll
// range.
constexpr int32_t MAX_STAR_CHEFS = 30, MAX_POPULAR_FOOD = 10;
// The list window runs from y + 104 to y + 368, 264 pixels, so exactly three rows of this height
// fit. The scroll ranges and the three contest slots on the right are worked out from that.
constexpr int32_t CHEF_ROW_HEIGHT = 88;
constexpr size_t CHEF_NAME_LEN = 31; // the name is cut to what the row's text holds
constexpr size_t FOOD_NAME_LEN = 50; // longer dish names are cut with "..." and shown whole on hover

void rank_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set = &report_list_res) {
    view_2d.draw_bitmap(x, y, name, set, RANK_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

// A bar bitmap cut to its first `width` columns and 8 rows.
void rank_bar(int32_t x, int32_t y, const char* name, int32_t width) {
    view_2d.draw_bitmap(x, y, name, &report_list_res, RANK_WHITE, 0, 0, 1, 0, 0, width, 8, 0, x + width, y + 8,
                        0.0f);
}

void rank_text(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour, int32_t max_x = -1) {
    font.put(int16_t(x), int16_t(y), text, colour, int16_t(max_x), 0, 1, 2, 0, 1.0f, 1.0f);
}

void rank_centre(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                 Font2D& font = font_verdana_10_bold) {
    font.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 1, 2, 0, 1.0f, 1.0f);
}

void rank_paragraph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text) {
    font_verdana_10.put_paragraph(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, RANK_BLACK, 0, 0, 1,
                                  1, 2, 0, 1.0f, 1.0f, 0, -1);
}

// Each button is deinitialised while it is still alive and only then destroyed, from the back of
// the vector to the front.
void clear_rank_rows(std::vector<std::unique_ptr<Button>>& rows) {
    while (!rows.empty()) {
        rows.back()->deinit();
        rows.pop_back();
    }
    rows.shrink_to_fit();
}

// The bitmap names are put together from the prefix: odd rows take "Da" and even rows "Li", so
// with "chflst" row 1 uses "chflstDa" and row 2 "chflstLi", while "chflstD" and "chflstO" are
// shared by both. Every row starts at the same y; the display method spreads them out.
void add_rank_row(std::vector<std::unique_ptr<Button>>& rows, int32_t x, int32_t y, int32_t i,
                  const char* prefix) {
    const std::string up = std::string(prefix) + (i % 2 ? "Da" : "Li");
    const std::string down = std::string(prefix) + "D", over = std::string(prefix) + "O";
    auto b = std::make_unique<Button>();
    b->init(int16_t(x), int16_t(y), &report_list_res, up.c_str(), down.c_str(), over.c_str(), nullptr, 0, 0, 0,
            1, 1, 0, 0, 0);
    rows.push_back(std::move(b));
}

// Clicks on the rows shown (tops within [top, bottom)): the clicked row pushed alone, its place.
int32_t detect_rank_rows(std::vector<std::unique_ptr<Button>>& rows, int32_t top, int32_t bottom) {
    // Row numbers are 1-based and are places in the whole list, not in the visible window, so 0 is
    // free to mean that no row was clicked.
    for (int32_t i = 1; i <= int32_t(rows.size()); ++i) {
        Button& b = *rows[size_t(i - 1)];
        // The tops tested here are those the display method last gave the buttons. Testing the
        // window first means a row scrolled out of view is not even asked whether it was hit.
        if (b.y1 < top || b.y1 >= bottom || b.detect() == 0) continue;
        for (auto& other : rows)
            other->pressed = 0;
        b.pressed = 1;
        return i;
    }
    return 0;
}

// What a star-chef row reads: from the chef unit when hired, else from the staff record.
struct StarChefView {
    const StaffInfo* staff = nullptr;
    // Null when the chef has no unit; the restaurant line, the flag and the contest list are then
    // left out.
    const UnitChef* unit = nullptr;
    // One more than the length limit, for the terminator.
    char name[CHEF_NAME_LEN + 1] = {};
    int32_t skill = 0, popularity = 0;
    const char* face = nullptr;
};

// Joins the ranking place to its records. False means there is no staff record and the rest of the
// view is unset, so callers must drop the row. The name, skill and model come from the unit if
// there is one, but the popularity is looked up by staff id either way.
bool read_star_chef(int32_t position, StarChefView& v) {
    const int32_t staff_id = pop_rank.get_chef(position);
    v.staff = staff_res.get_staff(staff_id);
    if (!v.staff) return false;
    v.unit = PopRank::get_chef_unit(staff_id);
    const char* name = v.unit ? v.unit->get_full_name() : v.staff->full_name;
    // Bounded by precision too: a name that fills its record has no terminator.
    std::snprintf(v.name, sizeof v.name, "%.*s", int(CHEF_NAME_LEN), name ? name : "");
    v.skill = v.unit ? int32_t(v.unit->skill) : v.staff->skill;
    v.popularity = PopRank::get_chef_reputation(staff_id);
    const int32_t model = v.unit ? v.unit->appearance.unique_model : v.staff->model;
    // The face stays null when the model number has no unique model, and the row is then drawn
    // without a portrait.
    if (const UniqueModel* m = model_res.get_unique(model)) v.face = m->model_name;
    return true;
}

// The prize of an achievement: that of the first contest name, in table order, found in it.
const char* achievement_icon(const char* text) {
    for (int32_t r = 1; r <= int32_t(cook_cont_name_res.rec_count); ++r) {
        const CookContNameInfo* c = cook_cont_name_res.get(r);
        // A blank name has to be skipped, because strstr finds an empty string in any text and the
        // blank record would claim every achievement that reaches it.
        if (!c->name[0] || !std::strstr(text, c->name)) continue;
        switch (c->award_kind) {
        case CookContNameInfo::AWARD_MEDAL:
            return "medal";
        case CookContNameInfo::AWARD_PLAQUE:
            return "plaque";
        case CookContNameInfo::AWARD_TROPHY:
            return "trophy";
        // The first name that matches settles the answer: with another award kind there is no
        // icon, and later records are not tried.
        default:
            return nullptr;
        }
    }
    return nullptr;
}

const char* cuisine_flag(int32_t cuisine_class) {
    // Classes 2 and 3 have their own flags; every other value falls back to "usa".
    return cuisine_class == 2 ? "french" : cuisine_class == 3 ? "italian" : "usa";
}

// Awards are numbered from 1 and counted up to the first missing one, so an award after a gap
// would not be counted. The limit is tested before the lookup, which keeps the number within
// MAX_AWARDS.
int32_t award_count_of(const UnitChef& chef) {
    int32_t n = 0;
    while (n < UnitChef::MAX_AWARDS && chef.get_award(n + 1)) ++n;
    return n;
}

// Turns a ranking place into a recipe. The result can be null, and each caller checks it before
// reading the dish.
const Recipe* popular_recipe(int32_t position) {
    return PopRank::get_known_recipe(pop_rank.get_recipe(position));
}

// Counts like the awards: from 1 to the first missing note, and never past MAX_NOTES.
int32_t note_count_of(const Recipe& r) {
    int32_t n = 0;
    while (n < Recipe::MAX_NOTES && r.get_note(n + 1)) ++n;
    return n;
}
} // namespace

// ---- the star-chef list

void RepoList::build_star_chef_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    clear_rank_rows(star_chef_rows);
    for (int32_t i = 1; i <= pop_rank.chef_count && i <= MAX_STAR_CHEFS; ++i)
        add_rank_row(star_chef_rows, x + 80, y + 104, i, "chflst");
    const int32_t n = int32_t(star_chef_rows.size());
    // n - 2 is the number of places where a window of three rows can start: 5 rows give 3 (offsets
    // 0, 1 and 2), 3 rows give 1. Shorter lists get 0.
    left_bar.set_range(0, n >= 3 ? n - 2 : 0, 0);
    // The selection is a place in the list just thrown away, and the new buttons have not been
    // clicked, so it must go back to none.
    selected_star_chef = 0;
}

// Draws the bitmaps of the list and also lays it out: the buttons are moved to their scrolled
// places here, and both the text pass and the click test read those places back. It therefore has
// to run before them after a scroll or a rebuild.
void RepoList::disp_star_chef_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    left_bar.disp(7);
    right_bar.disp(7);
    view_2d.draw_panel(x + 336, y + 104, x + 592, y + 368, "achieve", &report_list_res, RANK_WHITE, 0, 0, 0, 0.0f);
    const int32_t p = left_bar.position;
    for (int32_t i = 1; i <= int32_t(star_chef_rows.size()); ++i) {
        Button& b = *star_chef_rows[size_t(i - 1)];
        // With the bar at 1, row 2 lands at y + 104, row 4 at y + 280, and row 5 at y + 368, which
        // is already outside the window.
        const int32_t top = y + 104 + (i - 1 - p) * CHEF_ROW_HEIGHT;
        b.move(b.x1, int16_t(top), b.x2, int16_t(top + (b.y2 - b.y1)), 0);
        b.head.visible = top >= y + 104 && top < y + 368 ? 1 : 0;
        if (!b.head.visible) continue;
        b.disp(7);
        StarChefView v;
        // The row's button is already drawn by now, so a chef without a staff record shows as an
        // empty row.
        if (!read_star_chef(i, v)) continue;
        if (v.face) rank_bitmap(x + 88, top + 8, v.face, &chef_face_res);
        // The full gauge is 79 pixels wide and the fraction is dropped: a popularity of 50 gives
        // 39.5 and so 39 columns.
        rank_bar(x + 224, top + 33, "guage", int32_t(79.0f * float(v.popularity) / 100.0f));
        if (v.unit)
            if (const Firm* f = v.unit->get_firm()) rank_bitmap(x + 207, top + 41, cuisine_flag(f->cuisine_class));
    }
    StarChefView v;
    // The contest panel needs a selected chef who has a unit. Otherwise only its empty background,
    // drawn above, is seen.
    if (!selected_star_chef || !read_star_chef(selected_star_chef, v) || !v.unit) return;
    const int32_t q = right_bar.position;
    for (int32_t n = 1; n <= award_count_of(*v.unit); ++n) {
        // k is the slot on the panel, 0 to 2. With the right bar at 1, award 1 gets -1 and is
        // skipped, award 2 takes slot 0 and award 4 slot 2.
        const int32_t k = n - 1 - q;
        const char* text = v.unit->get_award(n);
        if (k < 0 || k >= 3 || !text) continue;
        // The backing goes down first and the prize over it at the same spot, so an achievement
        // that matches no contest still has its frame.
        rank_bitmap(x + 341, y + 109 + k * CHEF_ROW_HEIGHT, "preview");
        if (const char* icon = achievement_icon(text)) rank_bitmap(x + 341, y + 109 + k * CHEF_ROW_HEIGHT, icon);
        view_2d.draw_line(x + 341, y + 184 + k * CHEF_ROW_HEIGHT, x + 589, y + 184 + k * CHEF_ROW_HEIGHT, RANK_WHITE,
                          RANK_WHITE);
    }
}

// Writes the texts over the bitmaps, taking each row's top from its button so that the two passes
// agree. It also sets the right bar's maximum for the selected chef, as the number of awards is
// known only here.
void RepoList::disp_star_chef_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    rank_text(font_verdana_12_bold, x + 72, y + 74, t_basic.report_22(), RANK_BLACK);
    rank_text(font_verdana_10_bold, x + 414, y + 86, t_new2.report_2(), RANK_WHITE);
    // The entries are registered again on every pass, so rows that have scrolled away leave none
    // behind.
    rows.clear();
    for (int32_t i = 1; i <= int32_t(star_chef_rows.size()); ++i) {
        const Button& b = *star_chef_rows[size_t(i - 1)];
        const int32_t top = b.y1;
        StarChefView v;
        if (top < y + 104 || top >= y + 368 || !read_star_chef(i, v)) continue;
        // A pressed row switches to black text; the name and the rank number are black in both
        // states.
        const uint32_t c = b.pressed ? RANK_BLACK : RANK_WHITE;
        rank_centre(x + 152, top + 10, x + 175, top + 22, misc.format_number(i, 1), RANK_BLACK);
        rank_centre(x + 185, top + 10, x + 305, top + 22, v.name, RANK_BLACK);
        rank_text(font_verdana_10_bold, x + 154, top + 30, t_basic.report_24(), c);
        rank_text(font_verdana_10_bold, x + 154, top + 62, t_basic.report_26(), c);
        rank_text(font_verdana_10_bold, x + 184, top + 62, misc.format_number(v.skill, 1), c);
        if (v.unit) {
            rank_text(font_verdana_10_bold, x + 154, top + 46, t_basic.report_176(), c);
            if (const Firm* f = v.unit->get_firm())
                rank_text(font_verdana_10_bold, x + 231, top + 46, f->get_name(), c, x + 301);
        }
        rows.set(v.name, b.x1, b.y1, b.x2, b.y2);
    }
    StarChefView v;
    if (!selected_star_chef || !read_star_chef(selected_star_chef, v) || !v.unit) {
        right_bar.set_max(0);
        return;
    }
    const int32_t count = award_count_of(*v.unit);
    // The number of starts for a window of three awards: 4 awards give 2, and up to 3 give 0.
    right_bar.set_max(count > 3 ? count - 2 : 0);
    const int32_t q = right_bar.position;
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t k = n - 1 - q;
        if (k >= 0 && k < 3)
            rank_paragraph(x + 414, y + 114 + k * CHEF_ROW_HEIGHT, x + 584, y + 172 + k * CHEF_ROW_HEIGHT,
                           v.unit->get_award(n));
    }
}

// Returns 1 when the input was used. Rows are tried before the two bars, and the list kind is
// checked first because the bars are shared with the dish list.
int32_t RepoList::detect_star_chef_rows() {
    if (list_kind != LIST_STAR_CHEFS) return 0;
    const int32_t y = ReportIn::origin_y();
    if (const int32_t i = detect_rank_rows(star_chef_rows, y + 104, y + 368)) {
        selected_star_chef = int16_t(i);
        return 1;
    }
    if (left_bar.detect()) return 1;
    return right_bar.detect() ? 1 : 0;
}

// ---- the popular-food list

void RepoList::build_popular_food_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    clear_rank_rows(popular_food_rows);
    for (int32_t i = 1; i <= pop_rank.recipe_count && i <= MAX_POPULAR_FOOD; ++i)
        add_rank_row(popular_food_rows, x + 80, y + 120, i, "fdlst");
    // The ten rows at most all fit in the window, so this list has nothing to scroll.
    left_bar.set_range(0, 0, 0);
    selected_popular_food = 0;
}

// The counterpart of the chef list for dishes: it places the row buttons for the text pass and the
// click test, then draws the picture and popularity bar of the selected dish.
void RepoList::disp_popular_food_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    left_bar.disp(7);
    right_bar.disp(7);
    view_2d.draw_panel(x + 336, y + 104, x + 592, y + 368, "achieve", &report_list_res, RANK_WHITE, 0, 0, 0, 0.0f);
    rank_bitmap(x + 80, y + 104, "fdLstHe");
    const int32_t p = left_bar.position;
    for (int32_t i = 1; i <= int32_t(popular_food_rows.size()); ++i) {
        Button& b = *popular_food_rows[size_t(i - 1)];
        const int32_t top = y + 120 + (i - 1 - p) * 16;
        b.move(b.x1, int16_t(top), b.x2, int16_t(top + (b.y2 - b.y1)), 0);
        b.head.visible = top >= y + 120 && top < y + 360 ? 1 : 0;
        if (b.head.visible) b.disp(7);
    }
    const Recipe* r = selected_popular_food ? popular_recipe(selected_popular_food) : nullptr;
    // A dish without a first note gets neither picture nor popularity bar, even when it is
    // selected.
    if (!r || !r->get_note(1)) return;
    rank_bitmap(x + 341, y + 109, "preview");
    if (const RecipeInfo* info = recipe_res.get_recipe(r->recipe))
        rank_bitmap(x + 345, y + 120, info->code, &recipe_preview_res);
    view_2d.draw_line(x + 341, y + 184, x + 589, y + 184, RANK_WHITE, RANK_WHITE);
    const int32_t popularity = int32_t(r->popularity);
    rank_bitmap(x + 414, y + 158, "popBarBg");
    // The bar is 111 pixels at full popularity, drawn one pixel inside its background. A
    // popularity of 60 gives 66.6 and so 66 columns.
    rank_bar(x + 415, y + 159, "popBar", int32_t(111.0f * float(popularity) / 100.0f));
    help.set_help_text(x + 414, y + 158, x + 527, y + 168, misc.format_number(popularity, 3), nullptr);
}

void RepoList::disp_popular_food_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    rank_text(font_verdana_12_bold, x + 72, y + 74, t_basic.report_148(), RANK_BLACK);
    rank_text(font_verdana_10_bold, x + 414, y + 86, t_basic.report_149(), RANK_WHITE);
    rank_centre(x + 80, y + 103, x + 119, y + 119, t_basic.report_150(), RANK_WHITE);
    rank_centre(x + 119, y + 103, x + 312, y + 119, t_basic.report_151(), RANK_WHITE);
    rows.clear();
    for (int32_t i = 1; i <= int32_t(popular_food_rows.size()); ++i) {
        const Button& b = *popular_food_rows[size_t(i - 1)];
        const int32_t top = b.y1;
        const Recipe* r = popular_recipe(i);
        if (top < y + 120 || top >= y + 360 || !r) continue;
        const uint32_t c = b.pressed ? RANK_BLACK : RANK_WHITE;
        rank_centre(x + 80, top, x + 119, top + 16, misc.format_number(i, 1), c, font_verdana_10);
        const std::string name = r->name;
        const bool cut = name.size() > FOOD_NAME_LEN;
        // The shortened string is a temporary, but it lives until the whole call has finished, so
        // its c_str() stays valid while the text is drawn. It must not be kept in a pointer beyond
        // this statement.
        rank_text(font_verdana_10, x + 124, top + 2, cut ? (name.substr(0, FOOD_NAME_LEN) + "...").c_str() : r->name,
                  c, x + 309);
        // After the text, whose own cut would otherwise name the shortened form.
        if (cut) help.set_help_text(x + 119, top, x + 222, top + 16, t_help.chefin_3(), r->name);
        // The full name is registered, not the shortened one that was drawn.
        rows.set(r->name, b.x1, b.y1, b.x2, b.y2);
    }
    if (!selected_popular_food) {
        right_bar.set_max(0);
        return;
    }
    // This heading needs only a selection; it is drawn before the recipe is looked up.
    rank_text(font_verdana_10_bold, x + 414, y + 142, t_basic.report_152(), RANK_BLACK);
    const Recipe* r = popular_recipe(selected_popular_food);
    if (!r) {
        right_bar.set_max(0);
        return;
    }
    const int32_t count = note_count_of(*r);
    // Four notes fit, so count - 3 is the number of starts for that window: 5 notes give 2.
    right_bar.set_max(count > 4 ? count - 3 : 0);
    const int32_t q = right_bar.position;
    for (int32_t n = 1; n <= count; ++n) {
        // Four slots, 40 pixels apart: with the bar at 1, note 2 is written at y + 202 and note 5
        // at y + 322.
        const int32_t k = n - 1 - q;
        if (k >= 0 && k <= 3)
            rank_paragraph(x + 356, y + 202 + k * 40, x + 566, y + 227 + k * 40, r->get_note(n));
    }
}

// Works as the chef list's test does, with this list's own window, so the bars are asked only when
// no row was hit.
int32_t RepoList::detect_popular_food_rows() {
    if (list_kind != LIST_POPULAR_FOOD) return 0;
    const int32_t y = ReportIn::origin_y();
    if (const int32_t i = detect_rank_rows(popular_food_rows, y + 120, y + 360)) {
        selected_popular_food = int16_t(i);
        return 1;
    }
    if (left_bar.detect()) return 1;
    return right_bar.detect() ? 1 : 0;
}
