// The step checks of tutorial 2: the food menu and the recipe book.
#include "game/TutorialStepSet.h"
#include "game/TutorialStepTools.h"
#include "screens/build/BeverIn.h"
#include "screens/hud/BotBar.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"

using namespace tutorial_steps;

namespace {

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
    if (box_loaded()) {
        const HelpKeyRects& menu = food_menu_interface.buttons;
        switch (step()) {
        case 0:
            seen[SEEN_MENU_BUTTON] = over(bot_menu_bar.buttons, "BMenu");
            break;
        case 1:
            if (over(menu, "FdAddRec") && !over(bot_menu_bar.buttons, "BRecipe")) seen[SEEN_ADD_RECIPE] = 1;
            break;
        case 5:
            if (recipe_menu_interface.state == 2) seen[SEEN_BOOK_DETAILS] = 1;
            break;
        case 13:
            if (menu.find("FdMuTiLe")) seen[SEEN_TITLE_ARROW] = 1;
            break;
        case 15:
            if (over(menu, "FdTitle")) seen[SEEN_MENU_TITLE] = 1;
            break;
        case 17:
            if (over(recipe_menu_interface.buttons, "RcList")) seen[SEEN_RECIPE_LIST] = 1;
            break;
        default:
            break;
        }
    }
    return tutorial_panel.pass_through() ? 0 : 1;
}

void draw_before(uint8_t) {
    hide_next_on({0, 1, 5, 7, 10, 13, 15});
}

void draw_after(uint8_t layer_flags) {
    if (!box_loaded() || !(layer_flags & 1)) return;
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    const FdMenuIn& menu = food_menu_interface;
    const RecipeIn& book = recipe_menu_interface;
    switch (step()) {
    case 0:
        // The button's own help box shows while the mouse is on it.
        if (!menu.is_open() && !tutorial_panel.scratch[SEEN_MENU_BUTTON]) point_at(bar, "BMenu");
        break;
    case 7:
        if (!menu.is_open()) point_at(bar, "BMenu");
        break;
    case 1:
        if (menu.is_open()) point_at(menu.buttons, "FdAddRec");
        break;
    case 2:
        if (book.is_open()) point_at(book.buttons, "RcFirst");
        break;
    case 3:
        if (book.is_open()) point_at(span(book.buttons, "PrevReci", "NextReci"));
        break;
    case 5:
        if (book.is_open()) point_at(book.buttons, "ReciInPr");
        break;
    case 6:
        if (book.is_open()) {
            point_at(book.buttons, "RcAdd");
            point_at(book.buttons, "RcSelect");
        }
        break;
    case 8:
        if (menu.is_open()) {
            point_at(menu.buttons, "FdNextPg");
            point_at(menu.buttons, "FdPrevPg");
        }
        break;
    case 13:
        if (menu.is_open()) {
            point_at(span(menu.buttons, "FdMuTiLe", "FdMuTiRi"));
            point_at(span(menu.buttons, "FdMuTeLe", "FdMuBkRi"));
        }
        break;
    case 15:
        if (menu.is_open()) point_at(menu.buttons, "FdTitle");
        break;
    case 17:
        if (book.is_open()) point_at(book.buttons, "RcList");
        break;
    default:
        break;
    }
}

void process() {
    if (!box_loaded()) return;
    uint8_t* seen = tutorial_panel.scratch;
    int32_t* counts = tutorial_panel.scratch_count;
    const Firm* firm = selected_firm();
    const bool inside = firm && restaurant_entered();
    const FdMenuIn& menu = food_menu_interface;
    const RecipeIn& book = recipe_menu_interface;
    bool advance = false;
    switch (step()) {
    case 0:
    case 7:
        advance = menu.is_open();
        break;
    case 1:
        advance = seen[SEEN_ADD_RECIPE] && book.is_open();
        break;
    case 5:
        advance = seen[SEEN_BOOK_DETAILS] && book.state == 1;
        break;
    case 6:
        advance = (inside && firm->get_dish_count() > counts[DISHES] && !book.selection_flag) ||
                  tutorial_panel.detect_next();
        break;
    case 10:
        if (beverage_panel.is_open() && inside) {
            counts[BEVERAGES] = firm->menu_second_count;
            advance = true;
        }
        break;
    case 11:
        advance = (inside && firm->menu_second_count > counts[BEVERAGES]) || tutorial_panel.detect_next();
        break;
    case 13:
        advance = seen[SEEN_TITLE_ARROW] && !menu.buttons.find("FdMuTiLe");
        break;
    case 15:
        advance = seen[SEEN_MENU_TITLE] && book.is_open();
        break;
    case 17:
        advance = (seen[SEEN_RECIPE_LIST] && menu.is_open()) || tutorial_panel.detect_next();
        if (advance && inside) counts[DISHES] = firm->get_dish_count();
        break;
    case 18:
        advance = (inside && (firm->get_dish_count() < counts[DISHES] || firm->get_dish_count() == 0)) ||
                  tutorial_panel.detect_next();
        break;
    default:
        advance = tutorial_panel.detect_next() != 0;
        break;
    }
    if (advance) tutorial_state.next_step();
}

} // namespace

const TutorialStepSet tutorial_step_set_2 = {gate, draw_before, draw_after, process, nullptr};
