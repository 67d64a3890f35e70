// The contest result window: opening applies the results and remembers the chefs' rankings and
// skills, the page sequence with its skips, and the pages drawn with their fades, slides, money
// and ranking glyphs and the growing skill bar.
#include "contest/CCWinLos.h"

#include "audio/SoundMan.h"
#include "contest/CCNamRes.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "food/PopRank.h"
#include "food/RecipeRes.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t CCWL_WHITE = 0xFFFFFFFF, CCWL_BLACK = 0xFF000000;
constexpr uint32_t CCWL_FADE_OUT_MS = 300, CCWL_SLIDE_MS = 1000;
// The player's team is looked up on the score board under row id -1; the index found decides both
// the win and the place prize.
constexpr int32_t CCWL_PLAYER_ROW = -1;

// Bitmap glyph and its advance in pixels for the large figures. A character missing from the table
// takes up no room, so new symbols need an entry here as well as a bitmap.
struct CcwlGlyphWidth {
    char c;
    int32_t advance;
};
constexpr CcwlGlyphWidth CCWL_GLYPHS[] = {{'$', 38}, {',', 24}, {'0', 29}, {'1', 25}, {'2', 30}, {'3', 29},
                                          {'4', 29}, {'5', 29}, {'6', 29}, {'7', 28}, {'8', 29}, {'9', 29}};

// Left edge of a 304 by 112 box centred on the screen, the origin of the prize pages: at a width
// of 1024 it is (1024 - 304) / 2 = 360.
int32_t ccwl_x0() {
    return (cur_display_mode.width - 304) / 2;
}
int32_t ccwl_y0() {
    return (cur_display_mode.height - 112) / 2;
}

// One element of a page: fading in over `fade` ms on the current page, fading out over 300 ms
// at its final place on the page before.
struct CcwlPage {
    // Both the page shown and the one being left carry the same start, the moment the new page
    // began, so the old elements fade out while the new ones fade in.
    uint32_t start;
    bool current;
    BmpRes* set;

    void el(const char* name, int32_t x, int32_t y, uint32_t fade, int32_t x2 = -1, int32_t y2 = -1,
            uint8_t panel = 0) const {
        // A null name is a legal way to say "nothing here": the award page relies on it when the
        // contest has no known award kind.
        if (!set || !name) return;
        if (current)
            view_2d.draw_bitmap_fade_in(start, fade, x, y, name, set, CCWL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0,
                                        x2, y2, panel, 0.0f);
        else
            view_2d.draw_bitmap_fade_out(start, CCWL_FADE_OUT_MS, x, y, name, set, CCWL_WHITE, 0, 0, 0, -1,
                                         -1, -1, -1, 0, x2, y2, panel, 0.0f);
    }
    // Sliding in from x 0 over a second.
    void slide(const char* name, int32_t x, int32_t y) const {
        // On the page being left the element does not slide back; it goes through `el` and fades
        // out where it came to rest. The fade of 0 passed there has no effect, since the fade-out
        // branch uses its own 300 ms.
        if (!set) return;
        if (current)
            view_2d.draw_bitmap_slide(start, CCWL_SLIDE_MS, 0, y, x, y, name, set, CCWL_WHITE, 0, 0, 0, -1,
                                      -1, -1, -1, 0, -1, -1, 0.0f);
        else
            el(name, x, y, 0);
    }
};

const char* ccwl_model_name(const Unit* unit) {
    return CCcksIn::model_name_of(unit);
}
} // namespace

// Looked up afresh through the viewed place at each use and not kept in the window, so callers
// must cope with null when no place is viewed or it holds no contest.
CookCont* CCWinLos::get_contest() {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}

CookContDesc* CCWinLos::get_desc() {
    CookCont* c = get_contest();
    return c ? c->get_desc() : nullptr;
}

// Winning means the player's row is the first on the board. The count test is there so that an
// index of 0 on an empty board does not pass for a win.
int32_t CCWinLos::get_place() {
    const CookCont* c = get_contest();
    return c && c->score_board.find_row(CCWL_PLAYER_ROW) == 0 && c->score_board.count > 0 ? 1 : 0;
}

// The row index on the board doubles as the index into the prize list: first row, first prize. A
// place beyond the list gets null, for example index 2 with two prizes, and callers then treat the
// team as having won nothing.
const ContestPlacePrize* CCWinLos::get_prize() {
    const CookCont* c = get_contest();
    const CookContDesc* d = c ? const_cast<CookCont*>(c)->get_desc() : nullptr;
    if (!d) return nullptr;
    const int32_t i = c->score_board.find_row(CCWL_PLAYER_ROW);
    return i < d->place_count() ? &d->places[size_t(i)] : nullptr;
}

// The bitmap sets are global objects that the window only points to. Zeroing the close time also
// cancels a pending texture release, as the textures are let go right here.
int32_t CCWinLos::init() {
    result_bitmaps = &cook_cont_winlose_res;
    recipe_bitmaps = &recipe_preview_res;
    ingredient_bitmaps = &ingredient_preview_res;
    portrait_bitmaps = &cook_cont_winlose_chef_res;
    textures.release_all();
    close_time = page_time = 0;
    return 1;
}

int32_t CCWinLos::deinit() {
    result_bitmaps = nullptr;
    textures.release_all();
    return 1;
}

// A valid recipe id takes precedence over the cuisine and course pair, which is consulted only
// when the prize names no recipe in range. Ids start at 1, so 0 stands for "not set"; a missing
// chef, an unknown skill or an id out of range yields 0.
float CCWinLos::prize_skill(const UnitChef* chef, const ContestPlacePrize& prize) {
    if (!chef) return 0.0f;
    UnitChef* c = const_cast<UnitChef*>(chef);
    if (prize.skill_recipe >= 1 && prize.skill_recipe <= recipe_res.get_count()) {
        const UnitChef::RecipeSkill* s = c->get_recipe_skill(c->find_recipe_skill(prize.skill_recipe));
        return s ? s->skill : 0.0f;
    }
    if (prize.skill_class < 1 || prize.skill_class > recipe_res.get_class_count() || prize.skill_type < 1 ||
        prize.skill_type > recipe_res.get_type_count())
        return 0.0f;
    return c->get_cuisine_skill(prize.skill_class, prize.skill_type);
}

// Order matters here: rankings and skills are read first, then the contest applies its results,
// then the rankings are read again and compared. Reading the first set later would show no
// improvement and start the skill bar at its final length.
void CCWinLos::open() {
    visible = 1;
    drawn = 0;
    std::fill(std::begin(improved), std::end(improved), uint8_t(0));
    std::fill(std::begin(skill_before), std::end(skill_before), 0.0f);
    CookCont* c = get_contest();
    // Capped at MAX_MEMBERS because the arrays below hold that many entries. Without a contest the
    // count is 0, which keeps both loops from touching the null pointer.
    const int32_t members = c ? std::min(c->team.count, MAX_MEMBERS) : 0;
    int16_t before[MAX_MEMBERS] = {};
    const ContestPlacePrize* prize = get_prize();
    for (int32_t k = members; k >= 1; --k) {
        UnitChef* chef = c->get_team_chef(k);
        before[k - 1] = chef ? pop_rank.get_chef_position(chef->recno) : 0;
        // With no prize the entry stays at the 0 filled in above.
        if (prize) skill_before[k - 1] = prize_skill(chef, *prize);
    }
    // From here on the chefs' live data holds the new values; only `before` and `skill_before`
    // still hold the old ones.
    if (c) c->apply_results();
    for (int32_t k = 1; k <= members; ++k) {
        UnitChef* chef = c->get_team_chef(k);
        const int16_t now = chef ? pop_rank.get_chef_position(chef->recno) : 0;
        improved[k - 1] = is_better(before[k - 1], now);
    }
    page_time = Misc::get_time();
    // Both page numbers start out equal so that `disp` finds no earlier page to fade out. A
    // winning team begins at page 0, other teams go straight to the failure page.
    page = previous_page = get_place() == 1 ? 0 : PAGE_FAILED;
}

void CCWinLos::close() {
    visible = 0;
    drawn = 0;
    // Zero means "nothing pending" in this field, so a frame time of 0 is stored as 1 to keep the
    // release from being forgotten.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    textures.closed(close_time);
}

// Winners step through pages 1 to 8 and pass over those with nothing to show; other teams go from
// the failure page straight to the end. With a prize of two ingredients only, page 3 is followed
// by 6, since 4 and 5 find nothing, and then by 8 or the end.
void CCWinLos::next_page() {
    previous_page = page;
    if (get_place() == 1) {
        const ContestPlacePrize* prize = get_prize();
        const bool any_improved = improved[0] || improved[1] || improved[2];
        for (;;) {
            ++page;
            // Without a prize the sequence stops after the award page. This line must come before
            // the tests below, which use the prize pointer unchecked.
            if (!prize && page > 3) page = PAGE_END;
            // Pages 1 to 3 are shown to any winner, and reaching PAGE_END ends the loop even when
            // all the optional pages are skipped.
            if (page <= 3 || page >= PAGE_END) break;
            if (page == 4 && prize->skill_amount != 0) break;
            if (page == 5 && !prize->recipes.empty()) break;
            if (page == 6 && !prize->ingredients.empty()) break;
            if (page == 7 && prize->cash != 0) break;
            if (page == 8 && any_improved) break;
        }
    } else {
        page = PAGE_END;
    }
    page_time = Misc::get_time();
    if (page >= 1 && page <= 8) sound_man.play_music(MUSIC_PRIZE);
    // Reached once per showing: `detect` ignores clicks on PAGE_END and `update` turns only page
    // 0, so the contest is not ended twice.
    if (page == PAGE_END)
        if (CookCont* c = get_contest()) c->end_contest(true);
}

// Only page 0 turns by itself, after two seconds; the others, the failure page included, wait for
// a click. While hidden, the textures are kept for ten seconds after closing, so a quick reopening
// still finds them.
void CCWinLos::update() {
    if (visible) {
        if (page == 0 && Misc::get_time() - page_time > FIRST_PAGE_MS) next_page();
    } else if (close_time && sys.frame_time_ms - close_time > TEXTURE_HOLD_MS) {
        textures.release_all();
        close_time = 0;
    }
}

// A click anywhere turns the page, even before the fades are finished or the two seconds of page 0
// are over. The click is then reported as taken.
int32_t CCWinLos::detect(uint8_t taken) {
    if (taken || !visible || page == PAGE_END) return 0;
    if (!input_device.is_clicked(BUTTON_EITHER)) return 0;
    next_page();
    return 1;
}

// The character itself is the bitmap's name. For "$1,250" the glyphs stand at x, x + 38, x + 63, x
// + 87, x + 117 and x + 146, and `end_x` becomes x + 175, where a following element can be placed.
std::vector<CCWinLos::Glyph> CCWinLos::glyphs_of(const std::string& text, int32_t x, int32_t* end_x) {
    std::vector<Glyph> out;
    for (char ch : text)
        for (const CcwlGlyphWidth& g : CCWL_GLYPHS)
            if (g.c == ch) {
                // The glyph is stored before x moves on, so it keeps its left edge. The inner loop
                // needs no break, because a character occurs only once in the table.
                out.push_back({std::string(1, ch), x});
                x += g.advance;
            }
    if (end_x) *end_x = x;
    return out;
}

// The fraction is cut off, not rounded: 1250.75 is written as "$1,250".
std::string CCWinLos::money_text(float cash) {
    // No glyph stands for a decimal point: the amount is shown in whole units.
    return std::string("$") + misc.format_number(int32_t(std::trunc(cash)), 1);
}

// The string returned is also the name of the bitmap that page 8 draws behind the figure, so it
// must match a name in the result set.
const char* CCWinLos::ordinal_suffix(int32_t n) {
    if (n == 11 || n == 12 || n == 13) return "th";
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

// Position 1 is the best and 0 means unranked. From 5 to 3 is better; from 0 to 3 or from 3 to 0
// is not.
bool CCWinLos::is_better(int32_t before, int32_t after) {
    return before != 0 && after != 0 && after < before;
}

// The stack stays centred where a lone box would stand, at y0 + 20. Boxes are 142 apart, so two
// start half a step higher, 20 - 71 = -51, and three a whole step higher, 20 - 142 = -122.
int32_t CCWinLos::first_box_y(int32_t y0, int32_t n) {
    return n >= 3 ? y0 - 122 : n == 2 ? y0 - 51 : y0 + 20;
}

void CCWinLos::take_textures() {
    textures.take(TEXTURE_RESULT, "CCWINLOS");
    textures.take(TEXTURE_RECIPES, "RECIPREV");
    textures.take(TEXTURE_INGREDIENTS, "INGRPREV");
    textures.take(TEXTURE_PORTRAITS, "CCWLCHEF");
}

// Bit 1 of the layer draws the bitmaps and bit 4 the text. The failure page is drawn here and not
// in `draw_page`, which has no case for it, so it fades in but does not fade out.
int32_t CCWinLos::disp(uint8_t layer) {
    if (!visible) return 0;
    take_textures();
    if (page == PAGE_FAILED) {
        if (layer & 1) {
            const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
            const CcwlPage pg{page_time, true, result_bitmaps};
            pg.el("T-FAILED", (sw - 208) / 2, (sh - 168) / 2, 2000);
            pg.el("T-GIVEUP", (sw - 336) / 2, (sh - 168) / 2 + 218, 2000);
        }
        return 1;
    }
    // The page being left is drawn first, so that the new one comes in over it.
    if (previous_page != page) draw_page(previous_page, layer, false);
    draw_page(page, layer, true);
    return 1;
}

// Serves both the current page and the one being left; `current` only switches the elements
// between fading in and fading out. Text is handled before the bitmap-only part, as it belongs to
// another layer.
void CCWinLos::draw_page(int32_t p, uint8_t layer, bool current) {
    const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
    const int32_t x0 = ccwl_x0(), y0 = ccwl_y0();
    CookCont* c = get_contest();
    const int32_t members = c ? std::min(c->team.count, MAX_MEMBERS) : 0;
    // Team panels grow by 30 for each member, the same step as between portraits: 304, 334 and 364
    // wide for one, two and three.
    const int32_t W = 274 + 30 * members;
    const ContestPlacePrize* prize = get_prize();
    const CcwlPage pg{page_time, current, result_bitmaps};
    const CcwlPage portraits{page_time, current, portrait_bitmaps};
    // The title's height scales with the screen: 56/640 of 768 is 67.2, cut to 67.
    const int32_t title_x = (sw - 536) / 2, title_y = int32_t(float(sh) * 56.0f / 640.0f);
    // Runs from the last member to the first, so member 1 ends up rightmost and is drawn over the
    // neighbour to its left.
    const auto team_portraits = [&] {
        for (int32_t k = members, n = 0; k >= 1; --k, ++n)
            portraits.el(ccwl_model_name(c->get_team_chef(k)), x0 + 180 + 30 * n, y0 + 20, 1000);
    };
    const auto text = [&](const std::string& s) {
        if (layer & 4)
            font_verdana_12_bold.put_paragraph(int16_t(x0 + 10), int16_t(y0 + 105), int16_t(x0 + 210),
                                               int16_t(y0 + 125), s.c_str(), CCWL_BLACK, 0, 0, 1, 0, 0, 0,
                                               1.0f, 1.0f, 0, -1);
    };
    if (p == 0) {
        if (layer & 1) pg.el("T-CONGRA", title_x, title_y, 1000);
        return;
    }
    // Page 0 fades the title in; the following pages draw it steadily at the same spot, so it does
    // not flicker at a page turn.
    if ((layer & 1) && p >= 1 && p <= 8)
        view_2d.draw_bitmap(title_x, title_y, "T-CONGRA", result_bitmaps, CCWL_WHITE, 0, 0, 0, -1, -1, -1, -1,
                            0, -1, -1, 0.0f);
    if (p == 5 && prize && !prize->recipes.empty()) {
        const RecipeInfo* r = recipe_res.get_recipe(prize->recipes[0]);
        if (r) text(r->name);
    }
    if (p == 6 && prize) {
        // Ids out of range are left out, and the separator depends on what has been collected so
        // far, so a skipped first id leaves no leading comma.
        std::string names;
        for (int16_t id : prize->ingredients)
            if (id >= 1 && id <= ingred_res.get_count())
                names += (names.empty() ? "" : ", ") + std::string(ingred_res.get_ingredient(id)->name);
        text(names);
    }
    // Everything below is bitmaps. The text above must stay ahead of this return, since it is
    // drawn in a pass where bit 1 may be clear.
    if (!(layer & 1)) return;
    switch (p) {
    case 1:
        pg.el("T-CAMEIN", (sw - 104) / 2, (sh - 136) / 2, 1000);
        pg.el("T-1ST", (sw - 112) / 2, (sh - 136) / 2 + 24, 2000);
        pg.el("T-PLACE", (sw - 88) / 2, (sh - 136) / 2 + 104, 1000);
        break;
    case 2:
        pg.el("T-SWEET", (sw - 152) / 2, (sh - 128) / 2, 1000);
        pg.el("T-VICTOR", (sw - 400) / 2, (sh - 128) / 2 + 158, 2000);
        break;
    case 3: {
        pg.el("bg", x0, y0 + 20, 1000, x0 + W, y0 + 132, 1);
        pg.slide("TI-AWARD", x0 + 10, y0 + 10);
        const CookContDesc* d = get_desc();
        const CookContNameInfo* info = d ? cook_cont_name_res.get(d->contest_name) : nullptr;
        static const char* const pictures[4][2] = {
            {nullptr, nullptr}, {"medal", "T-WINMED"}, {"plaque", "T-WINPLA"}, {"trophy", "T-WINTRO"}};
        // An unknown contest or an award kind outside 1 to 3 falls back to row 0, whose null names
        // draw nothing.
        const int32_t kind = info && info->award_kind >= 1 && info->award_kind <= 3 ? info->award_kind : 0;
        pg.el(pictures[kind][0], x0 + 10, y0 + 35, 1000);
        pg.el(pictures[kind][1], x0 + 10, y0 + 105, 1000);
        team_portraits();
        break;
    }
    case 4:
    // Both pages stack one box per member, the skill gain for the whole team and the ranking only
    // for those who improved. The boxes are counted first because the top of the stack depends on
    // their number.
    case 8: {
        int32_t shown = 0;
        for (int32_t k = 1; k <= members; ++k)
            shown += p == 4 || improved[k - 1];
        int32_t y = first_box_y(y0, shown);
        for (int32_t k = members; k >= 1; --k) {
            if (p == 8 && !improved[k - 1]) continue;
            UnitChef* chef = c->get_team_chef(k);
            if (p == 4) {
                pg.el("bg", x0, y, 1000, x0 + W, y + 112, 1);
                pg.slide("TI-SKILL", x0 + 10, y - 10);
                pg.el("SKILL", x0 + 10, y + 20, 1000);
                pg.el("SBARBG", x0 + 10, y + 60, 1000);
                pg.el("skillimp", x0 + 10, y + 85, 1000);
                // The bar runs from the skill saved in `open` to that value plus the prize, not to
                // the chef's present skill, which already includes what was applied.
                const float s = skill_before[k - 1], e = s + float(prize ? prize->skill_amount : 0);
                const uint32_t t = Misc::get_time() - page_time;
                // The bar waits 1.5 seconds for the box to appear, then grows over two seconds.
                // The test also keeps the unsigned subtraction below from wrapping.
                if (!current || t >= 1500) {
                    const float f = current ? std::min(1.0f, float(t - 1500) / 2000.0f) : 1.0f;
                    // Two pixels per skill point. From 30 with a gain of 10, at t = 2500 f is 0.5,
                    // the skill shown is 35 and the right edge is x0 + 11 + 70 = x0 + 81.
                    const int32_t right = x0 + 11 + int32_t(2.0f * (s + (e - s) * f));
                    // A skill of zero gives no width, so no bar is drawn.
                    if (right > x0 + 11)
                        view_2d.draw_bitmap(x0 + 11, y + 61, "SBAR1PER", result_bitmaps, CCWL_WHITE, 0, 0, 0,
                                            -1, -1, -1, -1, 0, right, -1, 0.0f);
                }
            } else {
                // This box holds a single portrait, hence the fixed 304, the team panel's width
                // for one member.
                pg.el("bg", x0, y, 1000, x0 + 304, y + 112, 1);
                pg.slide("ti_chefR", x0 + 10, y - 10);
                pg.el("t_starch", x0 + 20, y + 72, 1000);
                const int32_t position = chef ? pop_rank.get_chef_position(chef->recno) : 0;
                int32_t end_x = 0;
                // `end_x` comes back as the place for the suffix: position 12 puts its digits at
                // x0 + 20 and x0 + 45 and "th" at x0 + 75.
                for (const Glyph& g : glyphs_of(misc.format_number(position, 1), x0 + 20, &end_x))
                    pg.el(g.name.c_str(), g.x, y + 15, 1000);
                pg.el(ordinal_suffix(position), end_x, y + 30, 1000);
            }
            portraits.el(ccwl_model_name(chef), x0 + 180, y, 1000);
            // Box height 112 plus a gap of 30, the step `first_box_y` counts on.
            y += 142;
        }
        break;
    }
    case 5:
        pg.el("bg", x0, y0 + 20, 1000, x0 + W, y0 + 132, 1);
        pg.el("RECIPE", x0 + 10, y0 + 35, 1000);
        if (prize && !prize->recipes.empty())
            if (const RecipeInfo* r = recipe_res.get_recipe(prize->recipes[0])) {
                const CcwlPage pics{page_time, current, recipe_bitmaps};
                pics.el(r->code, x0 + 38, y0 + 45, 1000);
            }
        pg.slide("TI-RECIP", x0 + 10, y0 + 10);
        team_portraits();
        break;
    case 6: {
        pg.el("bg", x0, y0 + 20, 1000, x0 + W, y0 + 132, 1);
        pg.slide("Ti-Ingre", x0 + 10, y0 + 10);
        const CcwlPage pics{page_time, current, ingredient_bitmaps};
        int32_t n = 0;
        // Walks the list backwards, the decrement inside the test keeping the unsigned index from
        // passing below 0. Of three ingredients, the last stands at x0 + 10, the middle one at x0
        // + 78 and the first at x0 + 146. No prize means no rounds.
        for (size_t i = prize ? prize->ingredients.size() : 0; i-- > 0; ++n) {
            const int16_t id = prize->ingredients[i];
            const int32_t x = x0 + 10 + 68 * n;
            // The frame is drawn even for an id out of range; only the picture inside it is left
            // out.
            pg.el("INGRED", x, y0 + 40, 1000);
            if (id >= 1 && id <= ingred_res.get_count())
                pics.el(("_" + std::string(ingred_res.get_ingredient(id)->code)).c_str(), x + 2, y0 + 50,
                        1000);
        }
        team_portraits();
        break;
    }
    case 7:
        pg.el("bg", x0, y0 + 20, 1000, x0 + W, y0 + 132, 1);
        pg.slide("TI-PMONE", x0 + 10, y0 + 10);
        pg.el("MONEY", x0 + 10, y0 + 40, 1000, x0 + 220, -1);
        pg.el("T-HARDWK", x0 + 20, y0 + 92, 1000);
        team_portraits();
        // Drawn after the "MONEY" strip so that the figures lie on top of it.
        for (const Glyph& g : glyphs_of(money_text(prize ? prize->cash : 0.0f), x0 + 10))
            pg.el(g.name.c_str(), g.x, y0 + 40, 1000);
        break;
    default:
        break;
    }
}
