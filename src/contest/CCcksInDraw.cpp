// The contest cooking screen drawn: the side controls by whether a recipe is chosen, the
// choosing controls of the round, the information panel, the mini-game button, the progress
// bar, the custom-drawn buttons and the confirmation box over every other screen.
#include "contest/CCcksIn.h"

#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "food/Recipe.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "item/InventoryEntry.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "tables/T_CKCONT.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Draws the screen in passes chosen by the bits of `layer`: bit 1 puts down bitmaps and bit 4
// text, so a method with both kinds runs once per pass and must reach the same positions in each.
// `disp` first puts the side controls back to their default places and visibility, then hides what
// the phase or the hall pick rules out, draws the chef or rival panel, and last publishes the
// rectangles for the tutorial. `disp_confirm` is a separate pass with its own texture request. The
// `cccks_draw_*` callbacks get just a Button and take their bitmap sets from the global panel.
constexpr uint32_t CCCKD_WHITE = 0xFFFFFFFF, CCCKD_BLACK = 0xFF000000;

// Draws nothing while the set is null. Callers give `x2` or `y2` where a piece has to span a
// computed width or height, and leave the other at -1.
void ccckd_piece(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t x2 = -1, int32_t y2 = -1) {
    if (set) view_2d.draw_bitmap(x, y, name, set, CCCKD_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

bool ccckd_over(const Button* b) {
    return input_device.is_mouse_in_area(b->x1, b->y1, b->x2, b->y2) != 0;
}

void ccckd_text(Font2D& f, int32_t x, int32_t y, const char* text) {
    f.put(int16_t(x), int16_t(y), text, CCCKD_WHITE, int16_t(cur_display_mode.width - 1), 0, 0, 0, 0, 1.0f,
          1.0f);
}

// Whether the chef carries at least one ingredient of the recipe.
bool ccckd_carries_ingredient(UnitChef* chef, int32_t recipe_pos) {
    // `recipe_pos` is a position in the player's recipe array, while `recipe->recipe` is the id in
    // the recipe table. A position without a recipe leaves `info` null and the answer is false.
    const Recipe* recipe = recipe_array.get(recipe_pos);
    const RecipeInfo* info = recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr;
    if (!chef || !info) return false;
    for (int32_t n = 1; n <= chef->inventory_count(); ++n) {
        // Inventory positions count from 1 and an entry may be null. The first match decides, so
        // one fitting ingredient is enough even if the recipe needs several.
        const InventoryEntry* e = chef->get_inventory_item(n);
        if (e && e->kind == 1 && info->find_ingredient(e->ingredient)) return true;
    }
    return false;
}

// A hidden control loses its key, so the tutorial can't point at a place where nothing is drawn.
// `shown` covers buttons whose visible flag stays set in phases that don't draw them, such as Go.
void ccckd_set_rect(HelpKeyRects& keys, const char* key, const Button& b, bool shown = true) {
    if (shown && b.head.visible)
        keys.set(key, b.x1, b.y1, b.x2, b.y2);
    else
        keys.remove(key);
}
} // namespace

// Null is a normal answer here: no unit, a figure without a unique model, or a model id the table
// doesn't know. Callers have to cope with it before using the name for a face or portrait.
const char* CCcksIn::model_name_of(const Unit* unit) {
    if (!unit || !unit->uses_unique_model()) return nullptr;
    const UniqueModel* m = model_res.get_unique(unit->appearance.unique_model);
    return m ? m->model_name : nullptr;
}

void CCcksIn::take_textures() {
    textures.take(TEXTURE_COOK, "CCCookS");
    textures.take(TEXTURE_FACES, "CfaceS");
    textures.take(TEXTURE_PORTRAITS, "ChefPort");
}

// Lists the ingredients the current round asks for, joined by ", ". Rounds count from 1 and the
// vector from 0, so round 2 reads `rounds[1]`. A missing description or a round outside it gives
// an empty list, an id outside the ingredient table is skipped, and an unknown recipe gives an
// empty name.
std::string CCcksIn::refusal_text(CookCont& c) {
    const CookContDesc* d = c.get_desc();
    const Recipe* r = recipe_array.get(c.recipe);
    const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
    std::string names;
    if (d && c.round >= 1 && c.round <= d->round_count())
        for (int16_t id : d->rounds[size_t(c.round - 1)].ingredients)
            if (id >= 1 && id <= ingred_res.get_count()) {
                if (!names.empty()) names += ", ";
                names += ingred_res.get_ingredient(id)->name;
            }
    // The recipe by the name the cooking screen shows it under.
    return t_ckcont.cccksin_10(info ? info->name : "", names.c_str());
}

// Without a chosen recipe the whole group moves up 80 pixels: the recipe button's top goes from
// 284 to 204 and the ingredients button's from 336 to 256. The captions in `disp` use the same
// shift (272 or 192, 322 or 242), so the two places must change together.
void CCcksIn::place_side_controls(bool chosen) {
    const int16_t dy = chosen ? 0 : -80;
    recipe_button.move(8, int16_t(284 + dy), 40, int16_t(316 + dy), 0);
    left_arrow.move(55, int16_t(294 + dy), -1, -1, 0);
    right_arrow.move(75, int16_t(294 + dy), -1, -1, 0);
    ingredients_button.move(8, int16_t(336 + dy), 40, int16_t(368 + dy), 0);
    // Everything is made visible again on each call because `disp` only hides. Without this reset,
    // a control hidden once would stay hidden after its reason had passed.
    recipe_button.head.visible = left_arrow.head.visible = right_arrow.head.visible = 1;
    ingredients_button.head.visible = 1;
}

int32_t CCcksIn::disp(uint8_t layer) {
    CookCont* c = current_contest();
    if (!visible || !c) return 0;
    take_textures();
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    const bool chosen = recipe_chosen();
    place_side_controls(chosen);
    // A pick counts only if the number still leads to a player unit that takes part in a contest.
    // Otherwise `picked` becomes null and the screen falls back to the cooking chef's panel.
    Unit* picked_unit = picked_contestant ? unit_array.get_unit(picked_contestant) : nullptr;
    UnitPlayer* picked = picked_unit ? picked_unit->as_player() : nullptr;
    if (picked && !picked->is_contest_unit) picked = nullptr;
    // True for a rival (team 0 or above) and for a team mate who isn't the cooking chef. In both
    // cases the panel shows someone whom the recipe and ingredient controls don't act on.
    const bool picked_other = picked && (picked->cont_team >= 0 || picked->cont_member != c->chef);

    // The ingredients button needs a chosen recipe and a chef carrying at least one of its
    // ingredients. These tests come before the caption below, which reads the flag they leave.
    if (c->phase == CookCont::PHASE_ROUND) {
        if (!chosen || !ccckd_carries_ingredient(c->get_team_chef(c->chef), c->recipe))
            ingredients_button.head.visible = 0;
        if (picked_other)
            ingredients_button.head.visible = left_arrow.head.visible = right_arrow.head.visible = 0;
        // The text from `refusal_text` is a temporary string; it lives until the end of the full
        // call, which is long enough for its `c_str()`. The member caption needs at least two
        // members, the same test that decides whether the member buttons are drawn.
        if (layer & 4) {
            // Go takes no recipe the round refuses: the line says why instead of asking for Go.
            if (chosen)
                font_verdana12_bold_outline_shadow.put_centre(
                    0, int16_t(H - 88), int16_t(W - 1), int16_t(H - 88 + font_verdana_12_bold.height),
                    c->can_cook() ? t_ckcont.cccksin_9() : refusal_text(*c).c_str(), CCCKD_WHITE, 0, 0, 0, 0,
                    1.0f, 1.0f);
            if (ingredients_button.head.visible)
                ccckd_text(font_verdana10_bold_outline, 8, chosen ? 322 : 242, t_ckcont.cccksin_5());
            if (member_buttons.size() > 1)
                font_verdana10_bold_outline.put_right(int16_t(W - 10), int16_t(list_top + 182),
                                                      t_ckcont.cccksin_8(), CCCKD_WHITE, 0, 0, 0, 0, 1.0f,
                                                      1.0f);
        }
        // With fewer than two fitting recipes the arrows would have nowhere to step to. The flags
        // must be settled before the `disp` calls that follow.
        if (round_recipes.size() < 2) left_arrow.head.visible = right_arrow.head.visible = 0;
        left_arrow.disp(layer);
        right_arrow.disp(layer);
        ingredients_button.disp(layer);
        go_button.disp(layer);
        if (member_buttons.size() > 1) draw_member_buttons(layer);
    }

    // A negative team means the player's own side. The recipe button stays just for the cooking
    // chef, since the recipe belongs to that chef's dish and not to another member on show.
    if (!picked) {
        disp_chef_panel(layer, c->chef);
    } else if (picked->cont_team < 0) {
        disp_chef_panel(layer, picked->cont_member);
        if (picked->cont_member != c->chef) recipe_button.head.visible = 0;
    } else {
        disp_rival_panel(layer, picked);
        recipe_button.head.visible = 0;
    }

    // The scored phase still counts as cooking here, so the bar and the mini-game button stay up
    // until the phase moves on. The button also goes once the mini-games are used up.
    const bool cooking = c->phase == CookCont::PHASE_COOKING || c->phase == CookCont::PHASE_SCORED;
    mini_game_button.head.visible = cooking && !mini_games_exhausted();
    if (cooking) disp_progress(layer);
    if (mini_game_button.head.visible) {
        if (layer & 4)
            font_verdana10_bold_outline.put_right(mini_game_button.x2, int16_t(list_top + 182),
                                                  t_ckcont.cccksin_17(), CCCKD_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
        if (layer & 1) ccckd_piece(cook_set, "minig_bg", mini_game_button.x1 - 4, mini_game_button.y1 - 4);
    }
    mini_game_button.disp(layer);
    if (recipe_button.head.visible && (layer & 4))
        ccckd_text(font_verdana10_bold_outline, 8, chosen ? 272 : 192, t_ckcont.cccksin_6());
    recipe_button.disp(layer);
    quit_button.disp(layer);

    // Where the tutorial points.
    const bool choosing = c->phase == CookCont::PHASE_ROUND;
    // This comes last because the tests above may still hide buttons. Go and the ingredients
    // button are tied to the choosing phase as well, since they are drawn in that phase alone.
    ccckd_set_rect(buttons, "CCGo", go_button, choosing);
    ccckd_set_rect(buttons, "CCQuit", quit_button);
    ccckd_set_rect(buttons, "CCRecipe", recipe_button);
    ccckd_set_rect(buttons, "CCIngred", ingredients_button, choosing);
    ccckd_set_rect(buttons, "CCMiniG", mini_game_button);
    return 1;
}

void CCcksIn::draw_member_buttons(uint8_t layer) {
    for (auto& b : member_buttons)
        b->disp(layer);
}

int32_t CCcksIn::progress_width() const {
    // The fraction is cut, not rounded: half way gives 99.5 and so 99 pixels. The full 199 pixels
    // come only when `progress` reaches 1.
    return int32_t(std::trunc(progress() * 199.0f));
}

void CCcksIn::disp_progress(uint8_t layer) {
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    // Centres the 216-pixel bar: on a screen 1024 wide it starts at 404.
    const int32_t x = (W - 216) / 2;
    if (layer & 1) {
        ccckd_piece(cook_set, "progbBG", x, H - 40);
        const int32_t w = progress_width();
        // The end column is inclusive, hence the -1: a width of 99 runs from x + 8 to x + 106. At
        // width 0 the end would lie left of the start, so nothing is drawn.
        if (w > 0) ccckd_piece(cook_set, "progb1px", x + 8, H - 32, x + 8 + w - 1, -1);
    }
    if (layer & 4) {
        ccckd_text(font_verdana12_bold_outline_shadow, x, H - 50, t_ckcont.cccksin_20());
        font_verdana12_bold_outline_shadow.put_right(int16_t(x + 215), int16_t(H - 50), t_ckcont.cccksin_21(),
                                                     CCCKD_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    }
}

void CCcksIn::disp_confirm(uint8_t layer) {
    if (!visible || confirm_mode == CONFIRM_NONE) return;
    take_textures();
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    // The end notice holds two blocks of text and needs the taller box. On a 1024 by 768 screen
    // the quit question gets its corner at 352, 309 and the notice at 352, 269.
    const int32_t h = confirm_mode == CONFIRM_END_NOTICE ? 230 : 150;
    const int32_t x1 = (W - 320) / 2, y1 = (H - h) / 2;
    // The box is built from a panel down to `h - 50` and two rows of three pieces beneath it. In
    // each row the middle piece is stretched from x1 + 16 to x1 + 296, so the right piece must
    // start at x1 + 297.
    if (layer & 1) {
        view_2d.draw_panel(x1, y1, x1 + 320, y1 + h - 50, "top", cook_set, CCCKD_WHITE, 0, 0, 0, 0.0f);
        ccckd_piece(cook_set, "panel_10", x1, y1 + h - 49, -1, y1 + h - 24);
        ccckd_piece(cook_set, "panel_11", x1 + 16, y1 + h - 49, x1 + 296, y1 + h - 24);
        ccckd_piece(cook_set, "panel_12", x1 + 297, y1 + h - 49, -1, y1 + h - 24);
        ccckd_piece(cook_set, "panel_13", x1, y1 + h - 24);
        ccckd_piece(cook_set, "panel_14", x1 + 16, y1 + h - 24, x1 + 296, -1);
        ccckd_piece(cook_set, "panel_15", x1 + 297, y1 + h - 24);
    }
    if (layer & 4) {
        Font2D& f = font_verdana_12_bold;
        if (confirm_mode == CONFIRM_QUIT) {
            f.put_in_box(int16_t(x1 + 15), int16_t(y1 + 20), int16_t(x1 + 300), int16_t(y1 + h - 60),
                         t_ckcont.cccksin_16(), CCCKD_BLACK, 2, 0, 0, 0, 0, 1.0f, 1.0f, 1);
        } else {
            f.put_in_box(int16_t(x1 + 15), int16_t(y1 + 20), int16_t(x1 + 300), int16_t(y1 + 100),
                         t_ckcont.minigame_8(), CCCKD_BLACK, 2, 0, 0, 0, 0, 1.0f, 1.0f, 1);
            f.put_in_box(int16_t(x1 + 15), int16_t(y1 + 101), int16_t(x1 + 300), int16_t(y1 + h - 60),
                         t_ckcont.minigame_9(), CCCKD_BLACK, 2, 0, 0, 0, 0, 1.0f, 1.0f, 1);
        }
    }
    // The buttons are drawn where they already stand; the box corner worked out above isn't passed
    // to them. A change to the box's size or place needs a matching move of both buttons.
    ok_button.disp(layer);
    cancel_button.disp(layer);
}

int32_t cccks_draw_go(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    BmpRes* set = cook_cont_cs_panel.cook_set;
    int32_t dy = 2;
    // With a recipe chosen, the word bobs to draw the eye: the cosine gives -3 to 3, so the offset
    // runs from -1 to 5 pixels around its rest at 2. The round button beside it stays still.
    if (CCcksIn::recipe_chosen())
        dy += int32_t(std::lround(std::cos(double(Misc::get_time()) / 100.0) * 3.0));
    ccckd_piece(set, "go", b->x1, b->y1 + dy);
    ccckd_piece(set, b->pressed ? "goD" : ccckd_over(b) ? "goH" : "goU", b->x1 + 66, b->y1);
    return 1;
}

int32_t cccks_draw_quit(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    BmpRes* set = cook_cont_cs_panel.cook_set;
    ccckd_piece(set, "quit", b->x1, b->y1 + 3);
    ccckd_piece(set, b->pressed ? "quitD" : ccckd_over(b) ? "quitH" : "quitU", b->x1 + 30, b->y1);
    return 1;
}

// One drawing routine serves two buttons: a non-zero `user_word_1` picks the ingredients icon,
// zero the recipe icon. While pressed, icon and arrow sink by one pixel and the arrow turns from
// `arrL` to `arrR`.
int32_t cccks_draw_icon_toggle(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    BmpRes* set = cook_cont_cs_panel.cook_set;
    const int32_t down = b->pressed ? 1 : 0;
    ccckd_piece(set, "picbox", b->x1, b->y1);
    ccckd_piece(set, b->user_word_1 ? "ingred" : "recipe", b->x1, b->y1 + down);
    ccckd_piece(set, down ? "arrR" : "arrL", b->x1 + 25, b->y1 - 2 + down);
    return 1;
}

int32_t cccks_draw_member(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    const CookCont* c = CCcksIn::current_contest();
    // `user_word_1` holds the member number. Without a contest, or for a chef without a unique
    // model, the face is left out, but the marker below is still drawn.
    const UnitChef* chef = c ? c->get_team_chef(int32_t(b->user_word_1)) : nullptr;
    if (const char* face = CCcksIn::model_name_of(chef))
        ccckd_piece(cook_cont_cs_panel.face_set, face, b->x1, b->y1);
    if (b->pressed) {
        // The same offset goes to x and y, so the arrow swings along a diagonal, from 13 to 7
        // pixels up and left of the button's corner.
        const int32_t k = int32_t(std::lround(std::sin(double(Misc::get_time()) / 80.0) * 3.0));
        ccckd_piece(cook_cont_cs_panel.cook_set, "arrRD", b->x1 + k - 10, b->y1 + k - 10);
    }
    return 1;
}
