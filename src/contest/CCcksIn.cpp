// The contest cooking screen: its layout, opening and closing, the tick, the input rules of the
// round's phases, the confirmation box, the round's recipes and the mini-game launch.
#include "contest/CCcksIn.h"

#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefAss.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_NEW.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"
#include "ui/ScrollBarPainter.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstring>

// Unit number of the contestant picked in the hall, 0 for none. It decides whose details
// `select_member` leaves on view, and closing the screen resets it.
int16_t picked_contestant = 0;

namespace {
constexpr int32_t CCCKS_CONFIRM_W = 320;

// The end notice needs a taller box than the quit question. `set_confirm_mode` repeats both
// heights as plain numbers, so a change here must be made there too.
int32_t cccks_confirm_height(uint8_t mode) {
    return mode == CCcksIn::CONFIRM_END_NOTICE ? 230 : 150;
}

bool cccks_clicked(Button& b) {
    return b.detect() != 0;
}
} // namespace

CookCont* CCcksIn::current_contest() {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}

CookContDesc* CCcksIn::current_desc() {
    CookCont* c = current_contest();
    return c ? c->get_desc() : nullptr;
}

// Rounds are counted from 1 while the list starts at 0. Before the first round, after the last one
// or without a contest the result is null, and callers have to check for it.
const ContestRound* CCcksIn::current_round() {
    CookCont* c = current_contest();
    CookContDesc* d = c ? c->get_desc() : nullptr;
    if (!d || c->round < 1 || c->round > d->round_count()) return nullptr;
    return &d->rounds[size_t(c->round - 1)];
}

bool CCcksIn::recipe_chosen() {
    return chosen_recipe_id() != 0;
}

// Two kinds of number meet here: the contest stores a position in `recipe_array`, counted from 1,
// and this returns the id of the recipe that record refers to. Zero comes back unless both the
// record and its recipe entry exist, so it also serves as the test for "nothing chosen".
int32_t CCcksIn::chosen_recipe_id() {
    const CookCont* c = current_contest();
    const Recipe* r = c && c->recipe >= 1 ? recipe_array.get(c->recipe) : nullptr;
    return r && recipe_res.get_recipe(r->recipe) ? r->recipe : 0;
}

// Lays out the fixed controls from the current display size. Member buttons are not made here,
// since their number depends on the team and is known only in `open`.
int32_t CCcksIn::init() {
    const int16_t W = int16_t(cur_display_mode.width), H = int16_t(cur_display_mode.height);
    cook_set = &cook_cont_cs_res;
    face_set = &chef_face_small_res;
    portrait_set = &chef_portrait_res;
    textures.release_all();
    const int16_t gx = int16_t((W - 103) / 2);
    go_button.init_custom(gx, int16_t(H - 60), int16_t(gx + 105), int16_t(H - 20), cccks_draw_go, 1, 0, 0, 1,
                          1);
    quit_button.init_custom(int16_t(W - 50), int16_t(H - 20), int16_t(W - 1), int16_t(H - 1), cccks_draw_quit,
                            1, 0, 0, 1, 1);
    quit_button.set_help_key("CCQuit");
    recipe_button.init_custom(8, 204, 40, 236, cccks_draw_icon_toggle, 0, 0, 0, 1, 1);
    // Both toggles share one painter; this word, 0 here and 1 on the ingredients button, is what
    // sets them apart.
    recipe_button.user_word_1 = 0;
    recipe_button.set_help_key("CCRecipe");
    ingredients_button.init_custom(8, 256, 40, 288, cccks_draw_icon_toggle, 0, 0, 0, 1, 1);
    ingredients_button.user_word_1 = 1;
    ingredients_button.set_help_text(t_new.cccksin_1(), t_new.cccksin_2());
    left_arrow.init(55, 214, cook_set, "ArLeUp", "ArLeDn", "ArLeHl", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    left_arrow.set_help_key("ccScLeft");
    right_arrow.init(75, 214, cook_set, "ArRiUp", "ArRiDn", "ArRiHl", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    right_arrow.set_help_key("ccScRigh");
    mini_game_button.init(int16_t(W - 45), int16_t(list_top + 198), cook_set, "minig_up", "minig_dn",
                          "minig_hl", "minig_ds", 1, 0, 0, 1, 1, 0, 0, 0);
    // The painter is a lambda without captures, so it reaches the bitmap set through the global
    // panel and not through `this`.
    scroll_bar.init(
        int16_t(W - 20), int16_t(list_top + 14), int16_t(W - 10), int16_t(list_top + 174), SKILL_PAGE_ROWS,
        [](ScrollBar* bar, uint8_t layer) {
            return paint_vscroll_skin(static_cast<VScrollBar*>(bar), cook_cont_cs_panel.cook_set,
                                      RECIPE_VSCROLL_SKIN, layer);
        },
        0, 1, 1);
    scroll_bar.set_range(1, 1, 1);
    // First placement only: `set_confirm_mode` moves both buttons again to suit the box that is
    // opened.
    const int32_t h = cccks_confirm_height(confirm_mode);
    ok_button.init(int16_t((W - CCCKS_CONFIRM_W) / 2 + 245), int16_t((H - h) / 2 + h - 45), cook_set, "OKU",
                   "okD", "OKH", nullptr, 1, 0, 0, 1, 0, 0, 0, 0);
    cancel_button.init(int16_t((W - CCCKS_CONFIRM_W) / 2 + 275), int16_t((H - h) / 2 + h - 45), cook_set,
                       "cancelU", "cancelD", "cancelH", nullptr, 1, 0, 0, 1, 0, 0, 0, 0);
    close_time = 0;
    cook_time = 0;
    free_member_buttons();
    init_preview();
    return 1;
}

// Takes apart what `init` and `open` set up, so it also works on a screen that was not closed
// first: member buttons, rows and recipes are dropped here as well.
int32_t CCcksIn::deinit() {
    clear_preview();
    free_preview();
    skill_rows.clear();
    round_recipes.clear();
    textures.release_all();
    for (Button* b : {&go_button, &quit_button, &recipe_button, &left_arrow, &right_arrow,
                      &ingredients_button, &mini_game_button, &ok_button, &cancel_button})
        b->deinit();
    scroll_bar.deinit();
    free_member_buttons();
    buttons.clear();
    return 1;
}

// Each button is shut down before the vector destroys it. The vector owns the buttons, so pointers
// to them are dead after this call.
void CCcksIn::free_member_buttons() {
    for (auto& b : member_buttons)
        b->deinit();
    member_buttons.clear();
}

// Starts the screen with member 1 at work and no mini-game played. Old member buttons are freed
// before new ones are made, which allows opening twice in a row.
void CCcksIn::open() {
    const int32_t W = cur_display_mode.width;
    visible = 1;
    drawn = 0;
    mini_game_bonus = 0;
    last_mini_game = 0;
    confirm_mode = CONFIRM_NONE;
    ok_button.head.visible = cancel_button.head.visible = 0;
    free_member_buttons();
    CookCont* c = current_contest();
    const int32_t n = c ? c->team.count : 0;
    // The clamp matters because a negative count turned into size_t would ask for a huge vector.
    // The loop below fills all the slots, so later code can use the pointers without a null test.
    member_buttons.resize(size_t(std::max(0, n)));
    for (int32_t k = n; k >= 1; --k) {
        auto b = std::make_unique<Button>();
        // The last member stands at the right edge and the others follow leftwards in steps of 40:
        // with three members on a width of 1024, member 3 is at 984, member 2 at 944 and member 1
        // at 904.
        const int16_t x = int16_t(W - 40 - 40 * (n - k));
        b->init_custom(x, int16_t(list_top + 198), int16_t(x + MEMBER_SIZE - 1),
                       int16_t(list_top + 198 + MEMBER_SIZE - 1), cccks_draw_member, 0, 0, 0, 1, 1);
        b->set_help_key("CCIngred");
        // The word carries the member number, counted from 1, which `detect` hands to
        // `select_member`; the slot in the vector is one less.
        b->user_word_1 = uint32_t(k);
        member_buttons[size_t(k - 1)] = std::move(b);
    }
    if (c) c->chef = 1;
    for (auto& b : member_buttons)
        b->pressed = c && int32_t(b->user_word_1) == c->chef;
    build_skill_rows(c ? c->get_team_chef(1) : nullptr);
    build_round_recipes();
    // Zero means no step has been taken through the list yet, so the right arrow goes to the first
    // recipe and the left arrow to the last.
    recipe_pos = 0;
    setup_preview_lights();
    // The contest keeps its chosen recipe while the screen is closed, so the dish is shown again
    // on return.
    if (recipe_chosen()) show_dish(chosen_recipe_id());
}

// Leaves the textures loaded and only notes the time; `update` releases them once the hold has run
// out.
void CCcksIn::close() {
    visible = 0;
    drawn = 0;
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    textures.closed(close_time);
    clear_preview();
    free_member_buttons();
    skill_rows.clear();
    round_recipes.clear();
    picked_contestant = 0;
    buttons.clear();
}

// Also does work while the screen is hidden: that is when the texture hold runs out. The go button
// is shown only while a recipe is chosen.
void CCcksIn::update() {
    if (visible) {
        go_button.head.visible = recipe_chosen();
    } else if (close_time && sys.frame_time_ms - close_time > TEXTURE_HOLD_MS) {
        textures.release_all();
        close_time = 0;
    }
    turn_preview();
    // The toggles copy the real state of their windows, so one that was closed by its own controls
    // does not leave its button pressed in.
    recipe_button.pressed = recipe_book_shown();
    ingredients_button.pressed = chef_window_shown();
}

// The book opens on the contest's entry: its own buttons for the player's menus hidden, its
// contest button (and, while the recipe is chosen, its arrows through the round's recipes) shown.
void CCcksIn::show_book_for_contest(bool choosing) {
    RecipeIn& book = recipe_menu_interface;
    for (Button* b : {&book.duplicate_button, &book.add_to_menu_button, &book.open_menu_button, &book.all_recipes_tab,
                      &book.menu_recipes_tab})
        RecipeIn::show_button(*b, false);
    RecipeIn::show_button(book.contest_button, true);
    // The arrows step through the round's recipes, so they are of use only while the dish is still
    // open to choice.
    RecipeIn::show_button(book.contest_prev_button, choosing);
    RecipeIn::show_button(book.contest_next_button, choosing);
    // `recipe_book_shown` reads this flag, so from here on `detect` passes input to the book and
    // holds back the arrows and the quit button.
    book.is_open = 1;
}

bool CCcksIn::recipe_book_shown() const {
    return recipe_menu_interface.is_open != 0;
}

bool CCcksIn::chef_window_shown() const {
    return chef_assignment_panel.is_visible();
}

// While one of these is up, `detect` takes no input at all, leaving the clicks to the mini-game.
bool CCcksIn::is_mini_game_open() {
    return cc_mini_game1_panel.visible || cc_mini_game2_panel.visible || cc_mini_game3_panel.visible ||
           cc_mini_game4_panel.visible || cc_mini_game5_panel.visible;
}

// The quit question offers OK and cancel; the end notice only OK, put at the offset where cancel
// stands in the other box. CONFIRM_NONE leaves the buttons as they are, so code that ends a
// confirmation hides them itself.
void CCcksIn::set_confirm_mode(int32_t mode) {
    confirm_mode = uint8_t(mode);
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    const int32_t x = (W - CCCKS_CONFIRM_W) / 2;
    if (mode == CONFIRM_QUIT) {
        // 105 is the quit box's height of 150 less 45, the same distance from the bottom as in
        // `init`; the end notice has 230 - 45 = 185.
        const int16_t y = int16_t((H - 150) / 2 + 105);
        ok_button.move(int16_t(x + 245), y, -1, -1, 0);
        cancel_button.move(int16_t(x + 275), y, -1, -1, 0);
        ok_button.head.visible = cancel_button.head.visible = 1;
    } else if (mode == CONFIRM_END_NOTICE) {
        ok_button.move(int16_t(x + 275), int16_t((H - 230) / 2 + 185), -1, -1, 0);
        ok_button.head.visible = 1;
        cancel_button.head.visible = 0;
    }
}

// OK on the quit question resumes the game and ends the contest with false, where the result
// window passes true; OK on the end notice finishes the round. Either way the screen closes.
// Cancel only takes the box away and lets the game run on.
void CCcksIn::confirm_input() {
    CookCont* c = current_contest();
    if (cccks_clicked(ok_button)) {
        if (confirm_mode == CONFIRM_QUIT) {
            confirm_mode = CONFIRM_NONE;
            ok_button.head.visible = 0;
            // Undoes the pause set when the quit button was clicked. The cancel branch does the
            // same, so neither answer leaves the game paused.
            sys.resume_game();
            if (c) c->end_contest(false);
        } else if (c) {
            confirm_mode = CONFIRM_NONE;
            ok_button.head.visible = 0;
            c->finish_round();
        }
        close();
        return;
    }
    // The end notice hides this button, so visibility is tested before the click.
    if (cancel_button.head.visible && cccks_clicked(cancel_button)) {
        confirm_mode = CONFIRM_NONE;
        ok_button.head.visible = cancel_button.head.visible = 0;
        sys.resume_game();
    }
    // Anything else, inside the box or not, is swallowed.
}

// Controls are asked in order of precedence and `handled` stops a click from working twice:
// confirmation box, quit, recipe toggle, the book, arrows, scroll bar, mini-game, then the hall.
// The ingredients, go and member buttons follow only in the round phase. Returning 1 keeps the
// click from whatever lies behind.
int32_t CCcksIn::detect(uint8_t taken) {
    if (taken || !visible || is_mini_game_open()) return 0;
    CookCont* c = current_contest();
    if (!c) return 0;
    // A confirmation box takes all input until it is answered.
    if (confirm_mode != CONFIRM_NONE) {
        confirm_input();
        return 1;
    }
    bool handled = false;
    // Quitting is offered only with both windows closed. The game stays paused until the question
    // is answered.
    if (!recipe_book_shown() && !chef_window_shown() && cccks_clicked(quit_button)) {
        sys.pause_game();
        set_confirm_mode(CONFIRM_QUIT);
        handled = true;
    }
    if (!handled && cccks_clicked(recipe_button)) {
        handled = true;
        ingredients_button.pressed = 0;
        // The button has already switched when its click is reported, so `pressed` tells the state
        // wanted: not pressed means close the book.
        if (!recipe_button.pressed) {
            recipe_menu_interface.close();
            recipe_menu_interface.free_lists();
        } else {
            // The book and the chef window exclude each other; opening one closes the other, here
            // and in the ingredients branch below.
            chef_assignment_panel.close();
            // During the round the book is limited to what the round asks for and has its choosing
            // arrows. In other phases it opens only on the dish already chosen, and with no dish
            // it stays closed.
            if (c->phase == CookCont::PHASE_ROUND) {
                const ContestRound* r = current_round();
                recipe_menu_interface.reset_view();
                show_book_for_contest(true);
                if (r)
                    recipe_menu_interface.open(r->recipe_class, r->type, r->recipe, 0, r->min_ingredients,
                                               int16_t(r->ingredients.size()),
                                               r->ingredients.empty() ? nullptr : r->ingredients.data());
                else
                    recipe_menu_interface.open(0, 0, 0, 0, 0, 0, nullptr);
                if (recipe_chosen()) recipe_menu_interface.show_recipe(c->recipe);
            } else if (recipe_chosen()) {
                show_book_for_contest(false);
                recipe_menu_interface.open(0, 0, 0, c->recipe, 0, 0, nullptr);
            } else {
                recipe_menu_interface.close();
                // The click has switched the button in, but there is nothing to show, so it is set
                // back.
                recipe_button.pressed = 0;
            }
        }
    }
    // The recipe book's contest input: in the round its contest button chooses the shown dish.
    if (recipe_book_shown() && recipe_menu_interface.detect_contest(c, handled ? 1 : 0)) handled = true;
    const bool choosing = c->phase == CookCont::PHASE_ROUND;
    // The arrows beside the dish rest while the book is open, as the book brings its own pair.
    if (!handled && choosing && !recipe_book_shown()) {
        if (cccks_clicked(left_arrow)) {
            step_recipe(-1);
            handled = true;
        } else if (cccks_clicked(right_arrow)) {
            step_recipe(1);
            handled = true;
        }
    }
    if (!handled && scroll_bar.head.visible && scroll_bar.detect()) handled = true;
    if (!handled && mini_game_button.head.visible && cccks_clicked(mini_game_button)) {
        launch_mini_game();
        handled = true;
    }
    if (!handled) pick_in_hall();
    if (!choosing) return 0; // the interior view sees the click as well
    if (handled) return 1;
    // The chef window comes before the screen's own round controls, so a click it accepts does not
    // reach a button beneath it.
    if (chef_assignment_panel.detect_if_active(0)) return 1;
    if (cccks_clicked(ingredients_button)) {
        if (!recipe_chosen()) {
            // Ingredients cannot be assigned before there is a dish, so the switch made by the
            // click is taken back, and the click still counts as used.
            ingredients_button.pressed = 0;
            return 1;
        }
        recipe_button.pressed = 0;
        if (!ingredients_button.pressed) {
            chef_assignment_panel.close();
        } else {
            recipe_menu_interface.close();
            UnitChef* chef = c->get_team_chef(c->chef);
            chef_assignment_panel.open_for_contest(chef ? chef->recno : 0);
        }
        return 1;
    }
    // With either window open the go and member buttons are out of reach, and the input goes no
    // further.
    if (recipe_book_shown() || chef_window_shown()) return 1;
    if (cccks_clicked(go_button)) {
        press_go();
        return 1;
    }
    for (auto& b : member_buttons)
        if (b->head.visible && cccks_clicked(*b)) {
            select_member(int32_t(b->user_word_1));
            return 1;
        }
    // A press on one of the choosing controls is the screen's (a push button reacts at the
    // release), so the hall and the windows behind never see it.
    return press_on_control() ? 1 : 0;
}

// Tests the press of the left button, not the completed click, against controls that are both
// visible and already drawn. Reporting it as taken stops the first half of a click from reaching
// the hall.
bool CCcksIn::press_on_control() const {
    if (!input_device.get_press_count(BUTTON_LEFT)) return false;
    const auto on = [](const Button& b) {
        return b.head.visible && b.drawn && input_device.is_mouse_in_area(b.x1, b.y1, b.x2, b.y2);
    };
    for (const Button* b :
         {&go_button, &quit_button, &recipe_button, &left_arrow, &right_arrow, &ingredients_button})
        if (on(*b)) return true;
    for (const auto& b : member_buttons)
        if (on(*b)) return true;
    return false;
}

// Does nothing until the contest says it can cook. The step is counted up before cooking starts,
// and the cooking time returns to 0 so that `progress` begins afresh.
void CCcksIn::press_go() {
    CookCont* c = current_contest();
    if (!c || !c->can_cook()) return;
    recipe_menu_interface.current_recipe = 0;
    ++c->step;
    c->start_cooking();
    cook_time = 0;
}

// Works like a set of radio buttons: exactly the chosen member's button stays pressed. Numbers
// outside 1 to the team's size are ignored.
void CCcksIn::select_member(int32_t member) {
    CookCont* c = current_contest();
    if (!c || member < 1 || member > c->team.count) return;
    for (auto& b : member_buttons)
        b->pressed = int32_t(b->user_word_1) == member;
    c->chef = int16_t(member);
    // The ingredients gathered so far are dropped, so a choice made for one member does not carry
    // over to the next.
    c->ingredients.clear(0);
    // With nobody picked in the hall the skill list follows the chosen member. If someone is
    // picked, the view is reset only when that unit belongs to the player's team (`cont_team`
    // below 0) and is a different member; a picked rival stays on view.
    if (!picked_contestant) {
        build_skill_rows(c->get_team_chef(member));
        return;
    }
    Unit* u = unit_array.get_unit(picked_contestant);
    UnitPlayer* p = u ? u->as_player() : nullptr;
    if (p && p->is_contest_unit && p->cont_team < 0 && p->cont_member != c->chef) reset_view();
}

// Moves through the round's recipes and wraps at both ends: with four recipes, right from 4 gives
// 1 and left from 1 gives 4. An empty list changes nothing.
void CCcksIn::step_recipe(int32_t delta) {
    CookCont* c = current_contest();
    const int32_t n = int32_t(round_recipes.size());
    if (!c || n < 1) return;
    int32_t pos = recipe_pos + delta;
    if (pos < 1) pos = n;
    if (pos > n) pos = 1;
    recipe_pos = int16_t(pos);
    // Must be set before the dish is shown, because `chosen_recipe_id` reads it back from the
    // contest. What is stored is the position in `recipe_array`, not the recipe id.
    c->recipe = round_recipes[size_t(pos - 1)];
    show_dish(chosen_recipe_id());
    c->ingredients.clear(0);
}

// Collects the player's recipes that the round accepts, as positions in `recipe_array`.
// `step_recipe` walks this list, so it has to be built anew whenever the round or the recipes
// change; `open` does so.
void CCcksIn::build_round_recipes() {
    round_recipes.clear();
    const ContestRound* r = current_round();
    if (!r) return;
    for (int32_t k = recipe_array.size(); k >= 1; --k) {
        const Recipe* recipe = recipe_array.get(k);
        const RecipeInfo* e = recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr;
        if (!e) continue;
        bool fits;
        // A round that names a recipe takes only that one and ignores type and class. Otherwise a
        // type of 0 accepts all types, and a class of 0 accepts a recipe whose first class is in
        // play.
        if (r->recipe)
            fits = recipe->recipe == r->recipe;
        else
            fits =
                (!r->type || e->find_type(r->type)) &&
                (r->recipe_class ? e->find_class(r->recipe_class) != 0
                                 : e->get_first_class() && recipe_res.is_class_in_play(e->get_first_class()));
        if (fits) round_recipes.push_back(int16_t(k));
    }
    // The list was gathered from the highest position down and the sort is stable, so two records
    // with the same type and name keep that order: position 7 comes before position 3.
    std::stable_sort(round_recipes.begin(), round_recipes.end(), compare_round_recipes);
}

bool CCcksIn::compare_round_recipes(int16_t a, int16_t b) {
    const Recipe* ra = recipe_array.get(a);
    const Recipe* rb = recipe_array.get(b);
    const RecipeInfo* ea = ra ? recipe_res.get_recipe(ra->recipe) : nullptr;
    const RecipeInfo* eb = rb ? recipe_res.get_recipe(rb->recipe) : nullptr;
    // Records without a recipe entry sort to the end. Two such records compare as equal, which the
    // sort needs for a consistent order.
    if (!ea || !eb) return ea != nullptr;
    if (ea->get_main_type() != eb->get_main_type()) return ea->get_main_type() < eb->get_main_type();
    return std::strcmp(ea->name, eb->name) < 0;
}

// The fourth game joins from scenario 16 of campaign 1 and throughout campaign 2; scenario 15 of
// campaign 1 still draws from three.
int32_t CCcksIn::mini_game_pool() {
    if ((cur_game.campaign_id == 1 && cur_game.scenario_id >= 16) || cur_game.campaign_id == 2) return 4;
    return 3;
}

int32_t CCcksIn::mini_game_attempts(int32_t game) {
    switch (game) {
    case 1:
        return cc_mini_game1_panel.attempt_count;
    case 2:
        return cc_mini_game2_panel.attempt_count;
    case 3:
        return cc_mini_game3_panel.attempt_count;
    case 4:
        return cc_mini_game4_panel.attempt_count;
    case 5:
        return cc_mini_game5_panel.attempt_count;
    default:
        return 0;
    }
}

// Each game in the current pool allows two attempts, so the pool is used up once all of its counts
// have reached 2. A game outside the pool is not looked at.
bool CCcksIn::mini_games_exhausted() {
    for (int32_t i = 1; i <= mini_game_pool(); ++i)
        if (mini_game_attempts(i) <= 1) return false;
    return true;
}

// Draws a game at random and avoids playing the last one again while another in the pool still has
// an attempt left. `open` sets the last game to 0, so the first draw is taken as it comes.
void CCcksIn::launch_mini_game() {
    if (tutorial_state.tutorial_number) tutorial_panel.minimize();
    const int32_t n = mini_game_pool();
    int32_t g = misc.random_range(1, n);
    if (g == last_mini_game) {
        // Checked before redrawing because the loop below ends only if such a game exists. When
        // none is left, the repeat is accepted.
        bool other_open = false;
        for (int32_t i = 1; i <= n; ++i)
            other_open = other_open || (i != g && mini_game_attempts(i) < 2);
        // With a pool of three, game 2 played last and attempts of 2, 1 and 0, a draw of 2 is
        // repeated until it gives 3, the only game that passes both tests.
        if (other_open)
            while (mini_game_attempts(g) >= 2 || g == last_mini_game)
                g = misc.random_range(1, n);
    }
    switch (g) {
    case 1:
        cc_mini_game1_panel.open();
        break;
    case 2:
        cc_mini_game2_panel.open();
        break;
    case 3:
        cc_mini_game3_panel.open();
        break;
    case 4:
        cc_mini_game4_panel.open();
        break;
    default:
        return; // the fifth game is never launched
    }
    last_mini_game = int16_t(g);
}

// The share of the cooking that is done, from 0 to 1. It is 1 once the round is scored or all
// contestants have finished, and an estimate from the time passed until then.
float CCcksIn::progress() const {
    CookCont* c = current_contest();
    CookContDesc* d = c ? c->get_desc() : nullptr;
    if (!c || !d) return 0.0f;
    if (c->phase == CookCont::PHASE_SCORED) return 1.0f;
    // Read from the tuning table on the first call that gets this far and kept for the rest of the
    // run.
    static const int32_t max_anim = tuning_whole("COOKMETH", "MAXANIM");
    // With three teams and a maximum of 10, a cooking time of 20 gives 20 / 4 / 10 = 0.5. A
    // maximum of 0 or less gives 0 and avoids the division.
    float p = max_anim > 0 ? cook_time / float(d->team_count() + 1) / float(max_anim) : 0.0f;
    // Time alone stops at 0.95; the last step to full needs the contestants themselves to be
    // finished.
    p = std::min(p, 0.95f);
    // Every participant done or waiting: full.
    const Place* place = c->get_place();
    // `any` is needed because `all_done` starts out true: without it, a hall with no contestants
    // would count as finished.
    bool any = false, all_done = true;
    // Loops over a temporary copy of the unit list that lives until the loop ends; without a place
    // the copy is empty.
    for (int16_t n : place ? place->units : std::vector<int16_t>{}) {
        Unit* u = unit_array.get_unit(n);
        const UnitPlayer* pl = u ? u->as_player() : nullptr;
        if (!pl || !pl->is_contest_unit) continue;
        any = true;
        all_done = all_done && (u->task.task_step == 93 || u->task.task_step == 96);
    }
    return any && all_done ? 1.0f : p;
}
