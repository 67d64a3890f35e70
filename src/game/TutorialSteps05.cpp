// The step checks of tutorial 5: a cooking contest, from the registration to the first round.
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "interior/Place.h"
#include "screens/menu/RecipeIn.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "view/PlaceView.h"

namespace {

using Kit = TutorialStepKit;

constexpr int32_t CHOICE_CURSOR = 7;
constexpr const char* CONTEST_RECIPE = "MIXEDCAS";

const ScreenRect* registration_button(const char* key) {
    return cook_cont_reg_panel.visible ? cook_cont_reg_panel.buttons.find(key) : nullptr;
}

const ScreenRect* contest_button(const char* key) {
    return cook_cont_cs_panel.visible ? cook_cont_cs_panel.buttons.find(key) : nullptr;
}

const ScreenRect* enter_button() {
    const ScreenRect* r = registration_button("CCS2ENT1");
    return r ? r : registration_button("CCS2ENT2");
}

// Where the casserole is chosen in the book: its row while the list shows it; the book's contest
// button while the book shows the casserole itself; else the list's header, which opens it.
const ScreenRect* recipe_entry() {
    RecipeIn& book = recipe_menu_interface;
    if (!book.is_open) return nullptr;
    if (const ScreenRect* entry = book.list_entries.find(CONTEST_RECIPE)) return entry;
    const Recipe* shown = recipe_array.get(book.current_recipe);
    if (shown && shown->recipe == recipe_res.find_recipe(CONTEST_RECIPE) && book.contest_button.head.visible) {
        static ScreenRect cook;
        cook = {book.contest_button.x1, book.contest_button.y1, book.contest_button.x2, book.contest_button.y2};
        return &cook;
    }
    return book.buttons.find("RcSelect");
}

bool registration_in_team_choice() {
    return cook_cont_reg_panel.visible && cook_cont_reg_panel.step == 2;
}

CookCont* current_contest() {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}

// The recipe the player chose for the round: a place in the company's recipe array, whose
// entry names the recipe.
bool contest_recipe_chosen() {
    const CookCont* contest = current_contest();
    const int32_t recipe = recipe_res.find_recipe(CONTEST_RECIPE);
    const Recipe* chosen = contest ? recipe_array.get(contest->recipe) : nullptr;
    return recipe && chosen && chosen->recipe == recipe;
}

// The control the step points at, which the gate also lets through; null for none.
const ScreenRect* target(int32_t step) {
    switch (step) {
    case 1:
        return registration_button("CCS1Join");
    case 2:
        return registration_button("CCS2JOIN");
    case 4:
        return enter_button();
    case 6:
        return contest_button("CCRecipe");
    case 7:
        return recipe_entry();
    case 8:
        return contest_button("CCGo");
    default:
        return nullptr;
    }
}

bool over_mini_game() {
    const ScreenRect* windows[5] = {cc_mini_game1_panel.visible ? &cc_mini_game1_panel.window : nullptr,
                                    cc_mini_game2_panel.visible ? &cc_mini_game2_panel.window : nullptr,
                                    cc_mini_game3_panel.visible ? &cc_mini_game3_panel.window : nullptr,
                                    cc_mini_game4_panel.visible ? &cc_mini_game4_panel.window : nullptr,
                                    cc_mini_game5_panel.visible ? &cc_mini_game5_panel.window : nullptr};
    for (const ScreenRect* w : windows)
        if (Kit::mouse_in(w)) return true;
    return false;
}

// Steps that wait for an action hide the next button.
bool needs_action(int32_t step) {
    return (step >= 1 && step <= 2) || (step >= 4 && step <= 8) || step == 10;
}

int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const int32_t step = Kit::step();
    if (step == 2)
        mouse_cursor.set_cursor(Kit::mouse_in(registration_button("CCS2JOIN")) ? CHOICE_CURSOR
                                                                               : POINTER_CURSOR);
    if (step == 5 || step > 11) return 0;
    // The registration's ways out take their clicks at every step: Forgo and the close button
    // (leaving ends this tutorial; from the team choice the close goes back to the first page),
    // and from the first page Join goes on again once the lesson is past its Join.
    if (Kit::mouse_in(registration_button("CCS1Forg")) || Kit::mouse_in(registration_button("CloseInt")))
        return 0;
    // A refused Join shows a notice whose OK is then the window's only way on.
    const CCRegIn& reg = cook_cont_reg_panel;
    if (reg.visible && reg.ok_shown && Kit::mouse_in(ScreenRect{reg.ok_x1, reg.ok_y1, reg.ok_x2, reg.ok_y2}))
        return 0;
    if (step >= 1 && Kit::mouse_in(registration_button("CCS1Join"))) return 0;
    if (step == 9) {
        for (const char* key : {"CCGo", "CCQuit", "CCRecipe", "CCIngred"})
            if (Kit::mouse_in(contest_button(key))) return 1;
        return 0;
    }
    if (step == 10) return Kit::let_through(Kit::mouse_in(contest_button("CCGo")) || over_mini_game());
    return Kit::let_through(Kit::mouse_in(target(step)));
}

void draw_before(uint8_t) {
    Kit::show_next_when(!needs_action(Kit::step()));
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    Kit::point(target(Kit::step()));
}

bool step_done(int32_t step) {
    switch (step) {
    case 1:
        return registration_in_team_choice();
    case 2:
        if (!registration_in_team_choice()) return false;
        mouse_cursor.set_cursor(POINTER_CURSOR);
        return true;
    case 4:
        return place_view.mode == 2 || place_view.mode == 3;
    case 5:
        return cook_cont_cs_panel.visible;
    case 6:
        return recipe_menu_interface.is_open;
    case 7:
        return contest_recipe_chosen();
    case 8: {
        const CookCont* contest = current_contest();
        if (!contest || contest->phase != CookCont::PHASE_COOKING) return false;
        sys.pause_game();
        return true;
    }
    case 10:
        return true;
    default:
        return Kit::next_pressed();
    }
}

} // namespace

const TutorialStepSet tutorial_step_set_5 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
