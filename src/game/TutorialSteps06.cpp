// The step checks of tutorial 6: rooms, decoration and ornaments, a dish with its chef, the
// suppliers and the customers.
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/RecipeRes.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemRes.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/SuppList.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/CustomIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "scene/View3D.h"
#include "view/CityView.h"

#include <climits>

namespace {

using Kit = TutorialStepKit;

constexpr int32_t DECOR_TAB = 4;    // the catalogue tab the tutorial opens first
constexpr int32_t ROOM_SUB_TAB = 3; // its sub-tab of rooms
constexpr int32_t ROOM_MODE = 7, ROOM_SUB_MODE = 3, ROOM_KIND = 3, DECOR_MODE = 9;
constexpr int32_t TABLE_TYPE = 123, LAMP_TYPE = 71;
constexpr int32_t PLACED_TYPES[2] = {TABLE_TYPE, LAMP_TYPE};
constexpr int32_t ORNAMENT_TYPE = 70;
constexpr const char* DISH_RECIPE = "SPICYMAR";
constexpr int32_t CUSTOMER_PROFILE_PAGE = 2;

// Scratch values: the room count recorded at step 7, the room-removed flag of step 8 and the
// item detail panel's count of ornament confirms as step 14 left it (step 15 waits for one more).
int32_t& recorded_rooms = tutorial_panel.scratch_count[0];
uint8_t& room_removed = tutorial_panel.scratch[0];
int32_t& recorded_ornament_applies = tutorial_panel.scratch_count[1];

const char* item_type_name(int32_t type) {
    return type >= 1 && type <= item_res.type_count ? item_res.get_item_type(type)->code : "";
}

int32_t room_count(const Firm* firm) {
    return firm ? firm->rooms.count : 0;
}

bool has_room_kind(const Firm* firm, int32_t kind) {
    if (firm)
        for (int32_t n = 1; n <= firm->rooms.count; ++n)
            if (const Room* room = room_array.get(firm->get_room(n)); room && room->kind == kind) return true;
    return false;
}

bool holds_placed_items(const Firm* firm) {
    if (!firm) return false;
    for (int32_t type : PLACED_TYPES)
        if (firm->count_items(0, type) <= 0) return false;
    return true;
}

bool dish_on_menu(const Firm* firm) {
    const int32_t recipe = recipe_res.find_recipe(DISH_RECIPE);
    if (!firm || !recipe) return false;
    const FoodMenu* menu = firm->get_food_menu();
    return menu && menu->find_dish_by_recipe_info(recipe) != 0;
}

bool dish_has_chef(const Firm* firm) {
    if (const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr)
        for (const auto& dish : menu->dishes)
            if (dish->chef) return true;
    return false;
}

const ScreenRect* detail_button(const char* key) {
    return item_detail_panel.visible ? item_detail_panel.buttons.find(key) : nullptr;
}

const ScreenRect* either(const ScreenRect* a, const ScreenRect* b) {
    return a ? a : b;
}

// The item-detail, chef-assignment and customer-panel control the step points at (the gate
// lets input through it); null for none.
const ScreenRect* screen_target(int32_t step) {
    switch (step) {
    case 13:
        return either(detail_button("IDNAMENT"), detail_button("IDPAMENT"));
    case 14:
        return either(detail_button("IDNAPPLY"), detail_button("IDPAPPLY"));
    case 15:
        return detail_button("okD");
    case 19:
        return chef_assignment_panel.visible ? chef_assignment_panel.buttons.find("ChAssign") : nullptr;
    case 20:
        return chef_assignment_panel.visible ? chef_assignment_panel.buttons.find("ChAsList") : nullptr;
    case 26:
        return customer_panel.is_open ? nullptr : bot_menu_bar.buttons.find("BCust");
    case 27:
        return customer_panel.is_open ? customer_panel.buttons.find("Profile") : nullptr;
    case 28:
        return customer_panel.is_open ? customer_panel.buttons.find("Complain") : nullptr;
    default:
        return nullptr;
    }
}

// Whether the step waits for an action (its next button hidden until the process advances).
bool needs_action(int32_t step) {
    switch (step) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 8:
    case 10:
    case 11:
    case 13:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22:
    case 24:
    case 26:
    case 27:
    case 28:
        return true;
    default:
        return false;
    }
}

bool over_storey() {
    const View3D* v = city_view.view;
    return v && Kit::mouse_in(ScreenRect{v->x1, v->y1, v->x2, v->y2}) &&
           !(interior_panel.visible && Kit::mouse_in(interior_panel.window));
}

int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const int32_t step = Kit::step();
    if (Kit::mouse_in(screen_target(step))) return 0;
    // Step 8 waits for a room removed: the room-removing tool works the storey only on input
    // no screen took, so its clicks in the 3D view, off the catalogue, pass.
    if (step == 8 && city_view.mode == CV_MODE_ROOM_DELETE && over_storey()) return 0;
    if (step == 11 && Kit::double_click_picks({TABLE_TYPE, LAMP_TYPE})) return 0;
    if (step == 16 && Kit::double_click_picks({ORNAMENT_TYPE})) return 0;
    if (step == 25 && Kit::over_speed_buttons()) return 0;
    return 1;
}

void draw_before(uint8_t) {
    Kit::show_next_when(!needs_action(Kit::step()));
}

// The catalogue pointers of the steps that have the player pick from it.
void point_in_catalogue(int32_t step) {
    if (step != 0 && step != 3 && step != 10) return;
    if (!interior_panel.visible) {
        Kit::point(bot_menu_bar.buttons.find("BInter"));
        return;
    }
    if (step == 0)
        tutorial_panel.point_at_catalogue_tab(DECOR_TAB, 0);
    else if (step == 3)
        tutorial_panel.point_at_catalogue_tab(DECOR_TAB, ROOM_SUB_TAB);
    else
        tutorial_panel.point_at_catalogue_item(DECOR_TAB, 0, item_type_name(PLACED_TYPES[0]),
                                               item_type_name(PLACED_TYPES[1]));
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    const int32_t step = Kit::step();
    point_in_catalogue(step);
    if (step == 17 && !dish_on_menu(Kit::selected_firm())) {
        if (!recipe_menu_interface.is_open)
            Kit::point(bot_menu_bar.buttons.find("BRecipe"));
        else
            Kit::point(recipe_menu_interface.list_entries.find(DISH_RECIPE));
    }
    Kit::point(screen_target(step));
}

// Whether the current step is done (a step of no action of its own waits for Next).
bool step_done(int32_t step) {
    Firm* firm = Kit::selected_firm();
    bool done = false;
    switch (step) {
    case 0:
        done = interior_panel.visible && interior_panel.main_group() == DECOR_TAB;
        break;
    case 3:
        done = city_view.mode == ROOM_MODE && city_view.room_kind_shown == ROOM_SUB_MODE;
        break;
    case 4:
        done = has_room_kind(firm, ROOM_KIND);
        break;
    case 5:
        done = city_view.mode == DECOR_MODE;
        break;
    case 7:
        if (Kit::next_pressed()) {
            recorded_rooms = room_count(firm);
            done = true;
        }
        break;
    case 8:
        if (firm && room_count(firm) < recorded_rooms) {
            room_removed = 1;
            city_view.set_mode(1);
            done = true;
        }
        break;
    case 9:
        if (Kit::next_pressed()) {
            city_view.select_room(0);
            done = true;
        }
        break;
    case 10:
        if (holds_placed_items(firm)) {
            city_view.set_mode(1);
            done = true;
        }
        break;
    case 11:
        done = item_detail_panel.visible;
        break;
    case 13:
        done = item_detail_panel.visible && item_detail_panel.shown_item_type == ORNAMENT_TYPE;
        break;
    case 14:
        if (Kit::next_pressed()) {
            recorded_ornament_applies = item_detail_panel.ornament_applies;
            done = true;
        }
        break;
    case 15:
        // The panel's confirm has put the ornaments on the tables.
        done = item_detail_panel.ornament_applies != recorded_ornament_applies;
        break;
    case 17:
        done = dish_on_menu(firm);
        break;
    case 18:
        done = chef_assignment_panel.visible;
        break;
    case 19:
        done = chef_assignment_panel.assign_pressed != 0;
        break;
    case 20:
        done = chef_assignment_panel.selected_entry != 0;
        break;
    case 22:
        done = dish_has_chef(firm);
        break;
    case 24:
        done = supplier_panel.visible;
        break;
    case 25:
        if (Kit::next_pressed()) {
            sys.pause_game();
            done = true;
        }
        break;
    case 26:
        done = customer_panel.is_open;
        break;
    case 27:
        done = customer_panel.is_open && customer_panel.page == CUSTOMER_PROFILE_PAGE;
        break;
    case 28:
        done = customer_panel.is_open && customer_panel.complaints_seen;
        break;
    default:
        done = Kit::next_pressed();
        break;
    }
    return done;
}

} // namespace

const TutorialStepSet tutorial_step_set_6 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
