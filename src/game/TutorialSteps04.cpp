// The step checks of tutorial 4: the kitchen, the storeys of the restaurant and a recipe.
#include "firm/Firm.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "screens/build/InterIn.h"
#include "screens/hud/BotBar.h"
#include "screens/menu/RecipeIn.h"
#include "shell/InputDevice.h"
#include "view/CityView.h"

namespace {
// The stars of a known recipe as the book shows it: no chef, the recipe's own batches.
float shown_rating(int32_t recipe) {
    const Recipe* r = recipe_array.get(recipe);
    return r ? r->get_food_rating(nullptr, false, false) : 0.0f;
}

using Kit = TutorialStepKit;

constexpr const char* TUTORIAL_RECIPE = "CREPESMA";
constexpr int32_t STOVE_KIND = 1;                       // the item placed at step 0
constexpr int32_t KITCHEN_CLASS = 4, KITCHEN_TYPE = 19; // the item that lets step 4 change storeys
constexpr int32_t SEATING_TYPE = 14;
constexpr int32_t KITCHEN_ROOM = 1;
// Scratch count: the kitchen sets of the storey when the catalogue opened at step 5.
constexpr int32_t KITCHEN_SETS = 0;
// Scratch: whether the chosen recipe's food rating was 2 at step 14.
constexpr int32_t RATING_TWO = 0;

// Items of item class 1 on the storey, counted in sets of three.
int32_t kitchen_sets(const Floor& floor) {
    int32_t count = 0;
    for (const ItemRef& ref : floor.items) {
        const Item* item = item_array.get(ref.recno);
        const ItemInfo* kind = item ? item_res.find_record(item->item_id) : nullptr;
        if (kind && kind->item_class == 1) ++count;
    }
    return count / 3;
}

// Steps 0 and 4: a double click on the storey shown that falls into a room. The cell is
// picked here where the view can pick it: the view notes what lies under the mouse only on
// the input it is given, and this gate decides whether it is given any; without a 3D view
// the last noted cell stands.
bool double_click_into_room(const Floor& shown) {
    if (input_device.get_press_count(BUTTON_LEFT) < 2) return false;
    const CityView::Pick& noted = city_view.under_mouse;
    int16_t cx = int16_t(noted.cell_x), cy = int16_t(noted.cell_y);
    const bool on_floor =
        city_view.pick_floor_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy, shown.storey, nullptr) ||
        (!city_view.view3d && noted.on_floor);
    return on_floor && shown.get_room_at(cx, cy) != 0;
}

int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const Firm* firm = Kit::selected_firm();
    const Floor* place = city_view.get_place();
    if (!firm || !place) return 1;
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    const int32_t s = Kit::step();
    const bool has_kitchen = firm->count_items(KITCHEN_CLASS, KITCHEN_TYPE) > 0;
    if (s == 0 || (s == 4 && !has_kitchen)) return Kit::let_through(double_click_into_room(*place));
    if (s == 4) return Kit::let_through(Kit::mouse_in(Kit::span(bar, "BFup", "BFdown")));
    if (s == 11) return Kit::let_through(Kit::over(bar, "BFdown"));
    if (s == 12) return Kit::let_through(Kit::over_any(bar, {"BFdown", "BFup"}));
    if (s == 15)
        return Kit::let_through(recipe_menu_interface.is_open &&
                                Kit::over(recipe_menu_interface.buttons, "RcList"));
    return Kit::let_through(s > 16);
}

void draw_before(uint8_t) {
    Kit::hide_next_on({0, 4, 5, 6, 9, 11, 12});
}

// This tutorial's own pointer table: its rows look like the other tutorials' but each names
// the screen and control of its step, so they stay apart.
void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    const InterIn& cat = interior_panel;
    const RecipeIn& book = recipe_menu_interface;
    switch (Kit::step()) {
    case 4:
        Kit::point_at(Kit::span(bar, "BFup", "BFdown"));
        break;
    case 5:
        if (!cat.visible) Kit::point_at(bar, "BInter");
        break;
    case 6:
        if (cat.visible)
            for (const Button* b : cat.sub_tabs)
                if (InterIn::kind_of(b) == 1) Kit::point_at(InterIn::rect_of(b));
        break;
    case 9:
        Kit::point_at(bar, "BRecipe");
        break;
    case 11:
        if (book.is_open) {
            Kit::point_at(book.buttons, "RcList");
            Kit::point_at(book.buttons, "PrevReci");
            Kit::point_at(book.buttons, "NextReci");
        } else {
            Kit::point_at(bar, "BFdown");
        }
        break;
    case 12:
        if (!cat.visible) Kit::point_at(bar, "BInter");
        break;
    default:
        break;
    }
}

// Whether the current step is done (a step of no action of its own waits for Next).
bool step_done(int32_t step) {
    Firm* firm = Kit::selected_firm();
    const Floor* place = city_view.get_place();
    if (!firm || !place) return false;
    RecipeIn& book = recipe_menu_interface;
    bool done = false;
    switch (step) {
    case 0:
        if (tutorial_panel.is_item_on_floor(STOVE_KIND)) {
            city_view.wall_display = 0;
            done = true;
        }
        break;
    case 1:
        if (Kit::next_pressed()) {
            city_view.wall_display = 2;
            done = true;
        }
        break;
    case 4:
        if (place->storey == firm->get_floor_count()) {
            interior_panel.close();
            done = true;
        }
        break;
    case 5:
        if (interior_panel.visible) {
            tutorial_panel.scratch_count[KITCHEN_SETS] = kitchen_sets(*place);
            done = true;
        }
        break;
    case 6:
        done = interior_panel.visible && interior_panel.sub_tab != 0 && interior_panel.sub_type() == 1;
        break;
    case 9:
        done = book.is_open;
        break;
    case 11: {
        const int32_t recipe = recipe_res.find_recipe(TUTORIAL_RECIPE);
        if (recipe && recipe_array.get_recipe_id(book.current_recipe) == recipe &&
            firm->get_floor_count() == place->storey + 1) {
            book.close();
            const int32_t room = place->find_room_of_kind(KITCHEN_ROOM);
            city_view.select_room(room);
            interior_panel.select_room(KITCHEN_ROOM);
            interior_panel.open();
            done = true;
        }
        break;
    }
    case 12:
        done = firm->count_items(0, SEATING_TYPE) > 0 && book.is_open;
        break;
    case 14:
        if (Kit::next_pressed()) {
            tutorial_panel.scratch[RATING_TWO] = shown_rating(book.current_recipe) == 2.0f;
            done = true;
        }
        break;
    default:
        done = Kit::next_pressed();
        break;
    }
    return done;
}

} // namespace

const TutorialStepSet tutorial_step_set_4 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
