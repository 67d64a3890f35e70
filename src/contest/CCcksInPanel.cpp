// The information panels of the contest cooking screen: the round's requirement, the own chef's
// portrait, reputation, skill table, recipe-skill list and the three ratings of the dish, and
// the rival panel of a computer-run contestant picked in the hall.
#include "contest/CCcksIn.h"

#include "contest/CCCoNRes.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/Help.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "shell/DisplayMode.h"
#include "tables/StaffRes.h"
#include "tables/T_CKCONT.h"
#include "tables/T_HELP2.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Draws the information about one chef, own or rival, with both panels sharing the requirement
// header and the ratings block. For an own chef, `draw_skill_table` has to run before
// `draw_skill_list`: it works out `list_top`, from which the list, the scroll bar and the lower
// buttons hang. `build_skill_rows` fills `skill_rows` ahead of drawing, and the list shows the ten
// rows from the scroll bar's position. Those rows store positions in the chef's own skill list, so
// they must be rebuilt when the chef, that list or the round changes. Bit 1 of `layer` draws
// bitmaps and bit 4 text, and positions are computed in either pass.
constexpr uint32_t CCCKP_WHITE = 0xFFFFFFFF, CCCKP_BLACK = 0xFF000000, CCCKP_ROUND = 0xFF48ACF7;
// Indexed by recipe type minus 1, so the order must follow the type numbers: type 3 is "soup". The
// skill list adds "Bar" to the same names for its header bitmaps.
constexpr const char* CCCKP_TYPE_ICONS[15] = {"bre",   "app",   "soup",  "main", "des",
                                              "cHot",  "cIced", "cTea",  "cOth", "cFood",
                                              "dCake", "dPast", "dSorb", "dOth", "dBev"};
// Indexed by recipe class minus 1, in the same order as the marks below. The icon is used beside a
// type icon and in the skill table, the mark when a round names a class alone.
constexpr const char* CCCKP_CLASS_ICONS[6] = {"usa", "french", "italian", "german", "coffee", "dessert"};
constexpr const char* CCCKP_CLASS_MARKS[6] = {"AM", "FR", "IT", "GE", "CF", "DS"};

// A number outside 1 to 15, including the 0 of a round without a type, gives null. `ccckp_piece`
// draws nothing for a null name, so callers needn't test it.
const char* ccckp_type_icon(int32_t t) {
    return t >= 1 && t <= 15 ? CCCKP_TYPE_ICONS[t - 1] : nullptr;
}
const char* ccckp_class_icon(int32_t c) {
    return c >= 1 && c <= 6 ? CCCKP_CLASS_ICONS[c - 1] : nullptr;
}

void ccckp_piece(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t x2 = -1, int32_t y2 = -1) {
    if (set && name)
        view_2d.draw_bitmap(x, y, name, set, CCCKP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// A bitmap showing only its first `w` columns (nothing for w <= 0).
void ccckp_cut(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t w) {
    const BmpEntry* e = set ? set->find(name) : nullptr;
    // A width beyond the bitmap is limited to its real width, so the source rectangle can't leave
    // the picture. The last column is inclusive: a width of 8 shows columns 0 to 7.
    if (!e || w <= 0) return;
    view_2d.draw_bitmap(x, y, name, set, CCCKP_WHITE, 0, 0, 0, 0, 0, std::min<int32_t>(w, e->width) - 1,
                        e->height - 1, 0, -1, -1, 0.0f);
}

void ccckp_text(Font2D& f, int32_t x, int32_t y, const char* text, uint32_t colour) {
    f.put(int16_t(x), int16_t(y), text, colour, int16_t(cur_display_mode.width - 1), 0, 0, 0, 0, 1.0f, 1.0f);
}

void ccckp_centre(Font2D& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                  uint32_t colour) {
    f.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 0, 0, 0, 1.0f, 1.0f);
}

// The requirement's title: the fixed recipe's name, else the class and type.
std::string ccckp_requirement_title(const ContestRound* r) {
    if (!r) return "";
    // A fixed recipe wins over class and type. If its id isn't in the recipe table the title is
    // empty, and the class and type aren't tried instead.
    if (r->recipe) {
        const RecipeInfo* e = recipe_res.get_recipe(r->recipe);
        return e ? e->name : "";
    }
    // Zero means no restriction. With neither class nor type one general text is used; with class
    // 2 and type 0 the title is the lead-in, the name of class 2 and then the general word for the
    // type.
    if (!r->recipe_class && !r->type) return t_ckcont.cccksin_13();
    std::string s = t_ckcont.cccksin_12();
    if (r->recipe_class >= 1 && r->recipe_class <= recipe_res.get_class_count())
        s += std::string(" ") + recipe_res.get_class(r->recipe_class)->name;
    if (r->type >= 1 && r->type <= recipe_res.get_type_count())
        s += std::string(" ") + recipe_res.get_type(r->type)->name;
    else
        s += std::string(" ") + t_ckcont.cccksin_14();
    return s;
}
} // namespace

int32_t CCcksIn::draw_stars(uint8_t layer, int32_t y, float stars, bool half) {
    BmpRes* set = cook_set;
    // The fraction is dropped here; the half star comes only from `half`. Slots are counted in the
    // text pass too, where no star is drawn, because the caller needs the resulting x to place the
    // number.
    const int32_t whole = int32_t(stars);
    int32_t slots = 0;
    for (; slots < whole && slots < 5; ++slots)
        if (layer & 1) ccckp_piece(set, "star", 48 + 11 * slots, y);
    // A half star takes a whole slot, but is left out when five are already filled. Two stars and
    // a half draw at 48, 59 and 70, and the number then goes to 48 + 33 + 11 = 92.
    if (half && slots < 5) {
        if (layer & 1) ccckp_cut(set, "star", 48 + 11 * slots, y, 8);
        ++slots;
    }
    return 48 + 11 * slots + 11;
}

const char* CCcksIn::rating_text(int32_t value) {
    // The minus sign is what brings out the brackets: 85 goes in as -85 and comes back as "(85%)",
    // while 0 has no sign and stays "0%".
    return misc.format_number(-value, 3);
}

void CCcksIn::draw_requirement(uint8_t layer, const char* title) {
    // The title's width sets the ribbon's length. It is measured in each pass because the help
    // rectangle at the end needs it too.
    const int32_t w = font_verdana_12_bold.text_width(title, -1, 0, 0, 1.0f);
    const ContestRound* r = current_round();
    const CookCont* c = current_contest();
    if (layer & 1) {
        ccckp_piece(cook_set, "RoundBox", 4, 4);
        ccckp_piece(cook_set, "bigstrL", 4, 28);
        // The middle piece stretches to fit the title: at a width of 120 it covers 44 to 164 and
        // the right end starts at 165.
        ccckp_piece(cook_set, "bigstr1p", 44, 28, 44 + w, -1);
        ccckp_piece(cook_set, "bigstrR", 45 + w, 28);
        // With both set, the class icon is drawn after the type icon and so lies over it where
        // they meet. A class alone gets its two-letter mark, and otherwise the type icon is tried,
        // which shows nothing for type 0.
        if (r && r->recipe_class && r->type) {
            ccckp_piece(cook_set, ccckp_type_icon(r->type), 12, 39);
            ccckp_piece(cook_set, ccckp_class_icon(r->recipe_class), 3, 32);
        } else if (r && r->recipe_class) {
            ccckp_piece(cook_set,
                        r->recipe_class >= 1 && r->recipe_class <= 6 ? CCCKP_CLASS_MARKS[r->recipe_class - 1]
                                                                     : nullptr,
                        9, 33);
        } else if (r) {
            ccckp_piece(cook_set, ccckp_type_icon(r->type), 7, 36);
        }
    }
    if (layer & 4) {
        ccckp_text(font_verdana_10_bold, 10, 12, t_ckcont.cccksin_1(), CCCKP_WHITE);
        ccckp_text(font_verdana12_bold_outline, 52, 7, misc.format_number(c ? c->round : 0, 1), CCCKP_ROUND);
        ccckp_text(font_verdana_12_bold, 36, 37, title, CCCKP_WHITE);
    }
    const int32_t round = c ? c->round : 0;
    help.set_help_text(36, 37, 37 + w, 52, t_help2.cccksin_3(), t_help2.cccksin_4(title));
    help.set_help_text(10, 12, 55, 24, t_help2.cccksin_1(misc.format_number(round, 1)), t_help2.cccksin_2());
}

// `bar_factor` is already a width in pixels, not a ratio; callers scale the skill themselves. The
// bar's background covers columns 49 to 104, which leaves room for at most 54 columns from 50 on.
void CCcksIn::draw_ratings_block(uint8_t layer, int32_t skill, float ing_stars, bool ing_half, int32_t ing,
                                 float food_stars, bool food_half, int32_t food, float bar_factor) {
    if (layer & 1) {
        ccckp_piece(cook_set, "chefdetp", 8, 192);
        ccckp_piece(cook_set, "chefskil", 17, 194);
        ccckp_cut(cook_set, "csbarbg", 49, 200, 104 - 49 + 1);
        ccckp_cut(cook_set, "progb1px", 50, 201, int32_t(std::trunc(bar_factor)));
        ccckp_piece(cook_set, "ingrrati", 12, 220);
        ccckp_piece(cook_set, "experati", 16, 240);
        help.set_help_area(17, 194, 147, 221, "CCCHEFSR");
        help.set_help_area(12, 220, 142, 247, "CCINGREQ");
        help.set_help_area(16, 240, 146, 267, "CCFOODRA");
    }
    // Both calls stand outside the layer tests: the bitmap pass needs the stars drawn and the text
    // pass needs the x that comes back.
    const int32_t ing_x = draw_stars(layer, 220, ing_stars, ing_half);
    const int32_t food_x = draw_stars(layer, 242, food_stars, food_half);
    if (layer & 4) {
        ccckp_text(font_verdana_10, 115, 202, rating_text(skill), CCCKP_WHITE);
        ccckp_text(font_verdana_10, ing_x, 222, rating_text(ing), CCCKP_WHITE);
        ccckp_text(font_verdana_10, food_x, 244, rating_text(food), CCCKP_WHITE);
    }
}

CCcksIn::DishRatings CCcksIn::own_ratings(CookCont& contest, UnitChef* chef) {
    DishRatings out;
    CookCont* c = &contest;
    const Recipe* recipe = c ? recipe_array.get(c->recipe) : nullptr;
    const RecipeInfo* info = recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr;
    // With no recipe chosen, or one unknown to the recipe table, all the ratings stay at zero.
    // Past this line `recipe` can't be null either, since `info` was found through it.
    if (!info) return out;
    out.skill = chef ? chef->get_skill_for_recipe(c->recipe, 1) : 0;
    out.ingredient_stars = recipe->get_food_rating(chef, false, true);
    bool half = false;
    // Only the half flag is taken from this call; the number of whole stars was read from the
    // recipe above. The flag rests on the mean of the ingredient quality in place and the recipe's
    // base rating.
    Game::get_star_rating((recipe->get_ingredient_quality_in_place(chef) + float(info->base_rating)) / 2,
                          half);
    out.ingredient_half = half;
    // The same mean as a whole number, rounded with halves going up: quality 70 and base rating 81
    // give 75.5 and so 76.
    out.ingredient =
        int32_t(std::lround((recipe->get_ingredient_quality_in_place(chef) + float(info->base_rating)) / 2));
    // The score the round will give the dish: the contest's own arithmetic.
    out.food = c->dish_score(c->recipe, chef, cook_cont_cs_panel.mini_game_bonus);
    return out;
}

void CCcksIn::disp_chef_panel(uint8_t layer, int32_t member) {
    CookCont* c = current_contest();
    if (!c) return;
    const int32_t W = cur_display_mode.width;
    UnitChef* chef = c->get_team_chef(member);
    // The member on show may be a team mate picked in the hall. The dish box, its name and the
    // three ratings belong to the cooking chef alone, while the skill bar, portrait and lists
    // follow whoever is shown.
    const bool selected = member == c->chef;
    const bool chosen = recipe_chosen();
    const std::string title = ccckp_requirement_title(current_round());
    draw_requirement(layer, title.c_str());
    if ((layer & 1) && selected) ccckp_piece(cook_set, "bigbox", 8, 60);
    // The shown member's skill with the chosen recipe, also for a member who isn't cooking.
    // Without a chef or a recipe it is 0, which leaves the bar empty.
    const int32_t k = chef && chosen ? chef->get_skill_for_recipe(c->recipe, 1) : 0;
    if (selected && chosen) {
        const DishRatings r = own_ratings(*c, chef);
        bool food_half = false;
        // The food stars are derived from the dish's score, so they agree with the number printed
        // beside them. The skill bar is scaled to 53 pixels: a skill of 85 gives 45.05, cut to 45
        // columns.
        const float food_stars = Game::get_star_rating(float(r.food), food_half);
        draw_ratings_block(layer, r.skill, r.ingredient_stars, r.ingredient_half, r.ingredient, food_stars,
                           food_half, r.food, float(k) / 100.0f * 53.0f);
    }
    // The reputation plate grows to the left with its caption. On a screen 1024 wide with a
    // caption of 70, the right piece starts at 964, the middle covers 894 to 963 and the left
    // piece, which carries the number, starts at 854.
    const int32_t w2 = font_verdana_10_bold.text_width(t_ckcont.cccksin_18(), -1, 0, 0, 1.0f);
    if (layer & 1) {
        ccckp_piece(cook_set, "REP_BAR3", W - 60, 28);
        ccckp_piece(cook_set, "REP_BAR2", W - 60 - w2, 28, W - 61, -1);
        ccckp_piece(cook_set, "REP_BAR1", W - w2 - 100, 28);
        ccckp_piece(portrait_set, model_name_of(chef), W - 55, 20);
        ccckp_piece(cook_set, "barbase", W - 90, 68);
        // A full skill fills 77 columns; 85 gives 65.45, cut to 65. `ccckp_cut` draws nothing at
        // 0, so just the base shows.
        ccckp_cut(cook_set, "bar", W - 89, 69, int32_t(std::trunc(float(k) / 100.0f * 77.0f)));
    }
    // The order matters: the table may move `list_top`, and the list reads it right after.
    // Swapped, the list would be drawn at the old height whenever the table's length changed.
    if (chef) {
        draw_skill_table(layer, chef);
        draw_skill_list(layer, chef);
    }
    if (layer & 4) {
        if (chosen && selected) {
            const Recipe* recipe = recipe_array.get(c->recipe);
            const RecipeInfo* info = recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr;
            if (info) ccckp_centre(font_verdana_10, 10, 155, 150, 186, info->name, CCCKP_BLACK);
        }
        ccckp_centre(font_verdana10_bold_outline, W - w2 - 101, 28, W - w2 - 61, 52,
                     misc.format_number(chef ? chef->popularity : 0, 1), CCCKP_WHITE);
        ccckp_centre(font_verdana_10_bold, W - w2 - 61, 34, W - 61, 47, t_ckcont.cccksin_18(), CCCKP_WHITE);
        const StaffInfo* info = chef ? staff_res.get_staff(chef->staff_id) : nullptr;
        font_verdana12_bold_outline.put_right(int16_t(W - 10), 54, info ? info->full_name : "", CCCKP_WHITE,
                                              0, 0, 0, 0, 1.0f, 1.0f);
        font_verdana10_bold_outline.put_right(int16_t(W - 10), 83, t_ckcont.cccksin_7(), CCCKP_WHITE, 0, 0, 0,
                                              0, 1.0f, 1.0f);
        ccckp_centre(font_verdana10_bold_outline, W - 150, 95, W - 10, 105, t_ckcont.ccstep1_43(),
                     CCCKP_WHITE);
        // The caption takes the 14 pixels between the end of the table and the first list row, so
        // it must also come after the table has set `list_top`.
        ccckp_centre(font_verdana10_bold_outline, W - 150, list_top, W - 20, list_top + 13,
                     t_ckcont.ccstep1_42(), CCCKP_WHITE);
    }
    // Set on each call because the rival panel switches the bar off. Ten rows still fit on one
    // page; the eleventh brings the bar back.
    scroll_bar.head.visible = int32_t(skill_rows.size()) > SKILL_PAGE_ROWS;
    if (scroll_bar.head.visible) scroll_bar.disp(layer);
    if (layer & 1) help.set_help_area(W - 160, 28, W - 60, 48, "CCReput");
}

void CCcksIn::draw_skill_table(uint8_t layer, UnitChef* chef) {
    const int32_t W = cur_display_mode.width;
    // `y` is advanced in each pass, drawn or not, so `list_top` comes out the same for bitmaps and
    // text. A division takes 16 pixels for its icon row and 16 for each of its classes: four
    // classes make 80.
    int32_t y = 110;
    for (int32_t d = 1; d <= recipe_res.get_division_count(); ++d) {
        if (layer & 1) ccckp_piece(cook_set, "cskRowT", W - 150, y);
        int32_t x = W - 130;
        // Only the types of this division get a column, so `x` moves on a match and not with the
        // type number. The bars below repeat the same walk, which keeps them under their icons.
        for (int32_t t = 1; t <= recipe_res.get_type_count(); ++t)
            if (RecipeRes::get_type_division(t) == d) {
                if (layer & 1) ccckp_piece(cook_set, ccckp_type_icon(t), x, y);
                x += 24;
            }
        y += 16;
        for (int32_t cl = 1; cl <= recipe_res.get_class_count(); ++cl) {
            if (RecipeRes::get_class_division(cl) != d) continue;
            if (layer & 1) {
                ccckp_piece(cook_set, cl % 2 ? "cskRowL" : "cskRowD", W - 150, y);
                ccckp_piece(cook_set, ccckp_class_icon(cl), W - 150, y);
                x = W - 130;
                for (int32_t t = 1; t <= recipe_res.get_type_count(); ++t) {
                    if (RecipeRes::get_type_division(t) != d) continue;
                    // A full skill is 17 pixels long and 50 gives 8.5, cut to 8, drawn from x + 4
                    // to x + 11. At length 0 the end would lie before the start, hence the test
                    // that follows.
                    const int32_t len = int32_t(std::trunc(chef->get_cuisine_skill(cl, t) / 100.0f * 17.0f));
                    if (len > 0) ccckp_piece(cook_set, "CSKBARFU", x + 4, y + 5, x + 4 + len - 1, y + 10);
                    x += 24;
                }
            }
            y += 16;
        }
    }
    // The lower controls are moved only when the table's length has changed, and `list_top` is
    // stored first because the placing reads it. A change of display width or of the number of
    // members isn't noticed here and needs its own call.
    if (y != list_top) {
        list_top = int16_t(y);
        place_lower_controls();
    }
}

void CCcksIn::place_lower_controls() {
    const int32_t W = cur_display_mode.width;
    // The bar is 160 pixels high, exactly the ten list rows of 16 beside it. Changing
    // `SKILL_PAGE_ROWS` or the row height means changing this too.
    scroll_bar.move(int16_t(W - 20), int16_t(list_top + 14), int16_t(W - 10), int16_t(list_top + 174));
    mini_game_button.move(int16_t(W - 45), int16_t(list_top + 198), -1, -1, 0);
    // Buttons stand 40 pixels apart, counted back from the right edge: with three members on a
    // screen 1024 wide they start at 904, 944 and 984. With no member buttons the loop does
    // nothing.
    const int32_t n = int32_t(member_buttons.size());
    for (int32_t k = 1; k <= n; ++k) {
        Button& b = *member_buttons[size_t(k - 1)];
        // Member 1 leftmost, the last member at the right edge.
        b.move(int16_t(W - 40 * (n - k + 1)), int16_t(list_top + 198), -1, -1, 0);
    }
}

void CCcksIn::draw_skill_list(uint8_t layer, UnitChef* chef) {
    const int32_t W = cur_display_mode.width;
    const int32_t rows = int32_t(skill_rows.size());
    // Rows count from 1, so a position below that is raised to 1; otherwise the index n - 1 would
    // fall before the start of the vector. The loop also stops at the last row, which leaves a
    // short page partly empty.
    const int32_t p = scroll_bar.position < 1 ? 1 : scroll_bar.position;
    for (int32_t n = p; n <= rows && n <= p + SKILL_PAGE_ROWS - 1; ++n) {
        const int32_t y = list_top + 14 + 16 * (n - p);
        const SkillRow& row = skill_rows[size_t(n - 1)];
        if (row.kind == 0) {
            if (layer & 1) {
                ccckp_piece(cook_set, "rskBar", W - 150, y);
                // The type's own header goes over the common bar, its name made from the icon
                // name: type 3 uses "soupBar". The temporary string lasts until the call returns.
                if (const char* icon = ccckp_type_icon(row.value))
                    ccckp_piece(cook_set, (std::string(icon) + "Bar").c_str(), W - 150, y);
            }
            if ((layer & 4) && row.value >= 1 && row.value <= recipe_res.get_type_count())
                ccckp_centre(font_verdana_10_bold, W - 135, y + 2, W - 25, y + 13,
                             recipe_res.get_type(row.value)->name, CCCKP_WHITE);
            continue;
        }
        // The row holds a position, not a recipe id, so the chef passed in must be the one the
        // rows were built for. A position or recipe that no longer resolves leaves its line blank.
        const UnitChef::RecipeSkill* e = chef->get_recipe_skill(row.value);
        const RecipeInfo* info = e ? recipe_res.get_recipe(e->recipe_id) : nullptr;
        if (!info) continue;
        if (layer & 1) {
            // The stripe follows the row's number in the whole list, so a row keeps its shade
            // while the list scrolls.
            ccckp_piece(cook_set, n % 2 ? "rsk2" : "rsk1", W - 150, y);
            // The bar is upright and loses its top as the skill falls: at 50 the upper 5 pixel
            // rows are cut and the rest is drawn 5 lower, which keeps the foot in place. Once the
            // cut reaches the bitmap's height nothing is drawn.
            const int32_t cut = int32_t(std::trunc((1.0f - float(e->skill) / 100.0f) * 10.0f));
            const BmpEntry* bar = cook_set ? cook_set->find("sbar_p") : nullptr;
            if (bar && cut < bar->height)
                view_2d.draw_bitmap(W - 147, y + 3 + cut, "sbar_p", cook_set, CCCKP_WHITE, 0, 0, 0, 0, cut,
                                    bar->width - 1, bar->height - 1, 0, -1, -1, 0.0f);
        }
        if (layer & 4) {
            font_verdana_10.put_paragraph(int16_t(W - 135), int16_t(y + 2), int16_t(W - 25), int16_t(y + 13),
                                          info->name, CCCKP_WHITE, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
            help.set_help_text(W - 135, y + 2, W - 25, y + 13, t_help2.ccstep1_1(), info->name);
        }
    }
}

void CCcksIn::disp_rival_panel(uint8_t layer, UnitPlayer* unit) {
    CookCont* c = current_contest();
    const CookContDesc* d = current_desc();
    if (!c || !d || !unit) return;
    const int32_t W = cur_display_mode.width;
    const int32_t team = unit->cont_team, member = unit->cont_member;
    // Team and member count from 0, unlike rounds and the player's members. If either is out of
    // range `comp` stays null, and the panel then shows an empty skill bar and no name.
    const ContestCompetitor* comp = nullptr;
    if (team >= 0 && team < d->team_count() && member >= 0 &&
        member < int32_t(d->teams[size_t(team)].competitors.size()))
        comp = &d->teams[size_t(team)].competitors[size_t(member)];
    // An id is kept only if the recipe table knows it. Otherwise it becomes 0, and both the dish
    // box and the dish name are left out.
    const int32_t recipe_id = recipe_res.get_recipe(c->get_contestant_recipe(unit->recno))
                                  ? c->get_contestant_recipe(unit->recno)
                                  : 0;
    // A rival has no skill list, so the middle of the score range stands for the skill. A range of
    // 60 to 85 gives 72.5, and the bar is 55.825 cut to 55 pixels.
    const float a = comp ? (float(comp->min_score) + float(comp->max_score)) / 2.0f : 0.0f;
    const std::string title = ccckp_requirement_title(current_round());
    draw_requirement(layer, title.c_str());
    if (layer & 1) {
        if (recipe_id) ccckp_piece(cook_set, "bigbox", 8, 60);
        ccckp_piece(portrait_set, model_name_of(unit), W - 55, 20);
        ccckp_piece(cook_set, "barbase", W - 90, 68);
        ccckp_cut(cook_set, "bar", W - 89, 69, int32_t(std::trunc(a / 100.0f * 77.0f)));
    }
    if (layer & 4) {
        if (const RecipeInfo* info = recipe_res.get_recipe(recipe_id))
            ccckp_centre(font_verdana_10, 10, 155, 150, 186, info->name, CCCKP_BLACK);
        const CookContCompInfo* name = comp ? cook_cont_comp_name_res.get(comp->name) : nullptr;
        font_verdana12_bold_outline.put_right(int16_t(W - 10), 54, name ? name->name : "", CCCKP_WHITE, 0, 0,
                                              0, 0, 1.0f, 1.0f);
    }
    // Ratings appear only while the dish is cooking and only for the member who cooks for that
    // team. One estimate feeds all three: 72.5 is printed as 72 in each line, and its bar is 39.15
    // cut to 39 columns.
    if (c->phase == CookCont::PHASE_COOKING && comp && c->rival_cook(team) == member) {
        bool half = false;
        const float stars = Game::get_star_rating(a, half);
        const int32_t v = int32_t(std::trunc(a));
        draw_ratings_block(layer, v, stars, half, v, stars, half, v, a / 100.0f * 54.0f);
    }
    // The rival panel has no recipe list to scroll. `disp_chef_panel` decides on the bar again
    // when an own chef is shown.
    scroll_bar.head.visible = 0;
}

void CCcksIn::build_skill_rows(UnitChef* chef) {
    skill_rows.clear();
    const ContestRound* r = current_round();
    for (int32_t t = 1; chef && t <= recipe_res.get_type_count(); ++t) {
        // The header is added before it is known whether any recipe follows; its index is kept so
        // that an empty group can be taken back. A null chef skips the loop and leaves the list
        // empty.
        const size_t header = skill_rows.size();
        skill_rows.push_back({0, int16_t(t)});
        for (int32_t j = 1; j <= chef->get_recipe_skill_count(); ++j) {
            const UnitChef::RecipeSkill* s = chef->get_recipe_skill(j);
            RecipeInfo* e = s ? recipe_res.get_recipe(s->recipe_id) : nullptr;
            // A recipe is listed under its main type alone, so it can't appear twice through its
            // other types. A chef for whom `can_do` is false gets no recipe rows, and so no
            // headers either.
            if (!e || e->get_main_type() != t || !chef->can_do()) continue;
            bool meets = true;
            // A fixed recipe must match exactly. Otherwise class and type must both fit and a zero
            // accepts anything: class 2 with type 0 keeps the recipes of class 2 whatever their
            // type. Without a current round all the chef's recipes stay.
            if (r && r->recipe)
                meets = s->recipe_id == r->recipe;
            else if (r)
                meets = (!r->recipe_class || e->find_class(r->recipe_class)) &&
                        (!r->type || e->get_main_type() == r->type);
            if (meets) skill_rows.push_back({1, int16_t(j)});
        }
        // Just one entry more than before means the header stands alone, so it is removed.
        if (skill_rows.size() == header + 1) skill_rows.pop_back();
    }
    // The upper end is held at 1 for an empty list, so the range never runs backwards.
    scroll_bar.set_range(1, std::max<int32_t>(1, int32_t(skill_rows.size())), 1);
}

const CCcksIn::SkillRow* CCcksIn::get_skill_row(int32_t n) const {
    // Rows count from 1 and any other number gives null. The pointer leads into `skill_rows`, so
    // it must not be kept across a call of `build_skill_rows`, which clears and refills the
    // vector.
    return n >= 1 && n <= int32_t(skill_rows.size()) ? &skill_rows[size_t(n - 1)] : nullptr;
}
