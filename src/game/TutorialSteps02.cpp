// The step checks of tutorial 2: the food menu and the recipe book.
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "screens/build/BeverIn.h"
#include "screens/hud/BotBar.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "view/CityView.h"

namespace {
// The dishes and beverages on the restaurant's menu.
int32_t menu_dish_count(const Firm* firm) {
    const FoodMenu* menu = firm->get_food_menu();
    return menu ? menu->get_dish_count() : 0;
}
int32_t menu_beverage_count(const Firm* firm) {
    const FoodMenu* menu = firm->get_food_menu();
    return menu ? menu->get_beverage_count() : 0;
}

using Kit = TutorialStepKit;

// Scratch flags the gate notes for the process hook.
enum : int32_t {
    SEEN_MENU_BUTTON = 0,  // step 0: the mouse is over "BMenu"
    SEEN_ADD_RECIPE = 1,   // step 1: the mouse has been over "FdAddRec"
    SEEN_BOOK_DETAILS = 2, // step 5: the recipe book was in its second state
    SEEN_TITLE_ARROW = 3,  // step 13: "FdMuTiLe" was shown
    SEEN_MENU_TITLE = 4,   // step 15: the mouse has been over the food menu's title
    SEEN_RECIPE_LIST = 5,  // step 17: the mouse has been over the recipe book's list
};
// Scratch counts: the dishes and the beverages of the food menu when recorded.
enum : int32_t { DISHES = 0, BEVERAGES = 1 };

int32_t gate() {
    uint8_t* seen = tutorial_panel.scratch;
    if (Kit::box()) {
        const HelpKeyRects& menu = food_menu_interface.buttons;
        switch (Kit::step()) {
        case 0:
            seen[SEEN_MENU_BUTTON] = Kit::over(bot_menu_bar.buttons, "BMenu");
            break;
        case 1:
            if (Kit::over(menu, "FdAddRec") && !Kit::over(bot_menu_bar.buttons, "BRecipe"))
                seen[SEEN_ADD_RECIPE] = 1;
            break;
        case 5:
            if (recipe_menu_interface.state == 2) seen[SEEN_BOOK_DETAILS] = 1;
            break;
        case 13:
            if (menu.find("FdMuTiLe")) seen[SEEN_TITLE_ARROW] = 1;
            break;
        case 15:
            if (Kit::over(menu, "FdTitle")) seen[SEEN_MENU_TITLE] = 1;
            break;
        case 17:
            if (Kit::over(recipe_menu_interface.buttons, "RcList")) seen[SEEN_RECIPE_LIST] = 1;
            break;
        default:
            break;
        }
    }
    return Kit::gate_always_usable_only();
}

void draw_before(uint8_t) {
    Kit::hide_next_on({0, 1, 5, 7, 10, 13, 15});
}

// This tutorial's own pointer table: its rows look like the other tutorials' but each names
// the screen and control of its step, so they stay apart.
void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    const FdMenuIn& menu = food_menu_interface;
    const RecipeIn& book = recipe_menu_interface;
    switch (Kit::step()) {
    case 0:
        // The button's own help box shows while the mouse is on it.
        if (!menu.is_open && !tutorial_panel.scratch[SEEN_MENU_BUTTON]) Kit::point_at(bar, "BMenu");
        break;
    case 7:
        if (!menu.is_open) Kit::point_at(bar, "BMenu");
        break;
    case 1:
        if (menu.is_open) Kit::point_at(menu.buttons, "FdAddRec");
        break;
    case 2:
        if (book.is_open) Kit::point_at(book.buttons, "RcFirst");
        break;
    case 3:
        if (book.is_open) Kit::point_at(Kit::span(book.buttons, "PrevReci", "NextReci"));
        break;
    case 5:
        if (book.is_open) Kit::point_at(book.buttons, "ReciInPr");
        break;
    case 6:
        if (book.is_open) {
            Kit::point_at(book.buttons, "RcAdd");
            Kit::point_at(book.buttons, "RcSelect");
        }
        break;
    case 8:
        if (menu.is_open) {
            Kit::point_at(menu.buttons, "FdNextPg");
            Kit::point_at(menu.buttons, "FdPrevPg");
        }
        break;
    case 13:
        if (menu.is_open) {
            Kit::point_at(Kit::span(menu.buttons, "FdMuTiLe", "FdMuTiRi"));
            Kit::point_at(Kit::span(menu.buttons, "FdMuTeLe", "FdMuBkRi"));
        }
        break;
    case 15:
        if (menu.is_open) Kit::point_at(menu.buttons, "FdTitle");
        break;
    case 17:
        if (book.is_open) Kit::point_at(book.buttons, "RcList");
        break;
    default:
        break;
    }
}

// Whether the current step is done (a step of no action of its own waits for Next).
bool step_done(int32_t step) {
    uint8_t* seen = tutorial_panel.scratch;
    int32_t* counts = tutorial_panel.scratch_count;
    const Firm* firm = Kit::selected_firm();
    const bool inside = firm && Kit::restaurant_entered();
    const FdMenuIn& menu = food_menu_interface;
    const RecipeIn& book = recipe_menu_interface;
    bool done = false;
    switch (step) {
    case 0:
    case 7:
        done = menu.is_open;
        break;
    case 1:
        done = seen[SEEN_ADD_RECIPE] && book.is_open;
        break;
    case 5:
        done = seen[SEEN_BOOK_DETAILS] && book.state == 1;
        break;
    case 6:
        done =
            (inside && menu_dish_count(firm) > counts[DISHES] && !book.set_menu_target) || Kit::next_pressed();
        break;
    case 10:
        if (beverage_panel.is_open() && inside) {
            counts[BEVERAGES] = menu_beverage_count(firm);
            done = true;
        }
        break;
    case 11:
        done = (inside && menu_beverage_count(firm) > counts[BEVERAGES]) || Kit::next_pressed();
        break;
    case 13:
        done = seen[SEEN_TITLE_ARROW] && !menu.buttons.find("FdMuTiLe");
        break;
    case 15:
        done = seen[SEEN_MENU_TITLE] && book.is_open;
        break;
    case 17:
        done = (seen[SEEN_RECIPE_LIST] && menu.is_open) || Kit::next_pressed();
        if (done && inside) counts[DISHES] = menu_dish_count(firm);
        break;
    case 18:
        done = (inside && (menu_dish_count(firm) < counts[DISHES] || menu_dish_count(firm) == 0)) ||
               Kit::next_pressed();
        break;
    default:
        done = Kit::next_pressed();
        break;
    }
    return done;
}

} // namespace

const TutorialStepSet tutorial_step_set_2 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
