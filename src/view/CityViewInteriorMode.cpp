// A restaurant storey (mode 1): a double click on a dish opens the recipe book at it, on a
// furnishing of the player its panel, on a customer or a staff member theirs; a single press
// selects the room under the cursor.
#include "view/CityView.h"

#include "audio/SoundMan.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStageProp.h"
#include "item/ItemTableware.h"
#include "mesh/Actor.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitStaff.h"
#include "scene/View3D.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/InputDevice.h"
#include "unit/Unit.h"
#include "view/ObjectType.h"

namespace {
constexpr int16_t DISH_ITEM_TYPE = 65;
constexpr const char* PANEL_SOUND = "I_PANEL";

// A piece that belongs to a larger item acts on that item: a piece of a place setting on its
// dining chair, then a stage prop on its stage. A served dish stays itself, so that it can open
// the recipe book.
Item* owning_item(Item* item) {
    if (!item) return nullptr;
    if (ItemTableware* piece = item->as_tableware(); piece && item->item_type != DISH_ITEM_TYPE)
        if (Item* chair = item_array.get(piece->chair)) item = chair;
    if (ItemStageProp* prop = item->as_stage_prop())
        if (Item* stage = item_array.get(prop->stage)) return stage;
    return item;
}

// The item or unit a picked actor stands for; both null when it stands for neither.
void resolve_pick(WorldObject* owner, Item*& item, Unit*& unit) {
    item = nullptr;
    unit = nullptr;
    switch (owner->type) {
    case OBJ_ITEM:
        item = static_cast<Item*>(owner);
        break;
    case OBJ_EFFECT_HOST:
        item = item_array.get(static_cast<ItemEffect*>(owner)->item_id);
        break;
    default:
        unit = BaseView::unit_of(owner);
        break;
    }
}

// The first position from 1 of the unit in the restaurant's unit list, 0 when absent.
int16_t unit_list_row(const Firm* firm, int32_t unit_recno) {
    for (int32_t n = 1; firm && n <= firm->get_unit_count(); ++n)
        if (const Unit* u = firm->get_unit(n); u && u->recno == unit_recno) return int16_t(n);
    return 0;
}

void play_panel_sound() {
    sound_man.try_play_sound(PANEL_SOUND, 0, 0, 0);
}
} // namespace

int32_t CityView::item_panel_layout(int32_t item_class, int32_t item_type) {
    if (item_type == 123 || item_class == 3) return 1;
    switch (item_class) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 15:
    case 20:
    case 22:
        return 3;
    default:
        break;
    }
    if (item_type == 124) return 3;
    if (item_class == 10 && item_type != 68) return 2;
    if (item_class == 16 || item_class == 12) return ITEM_PANEL_PERFORMER;
    return 0;
}

bool CityView::open_dish_recipe(const Item* item) {
    Firm* firm = get_selected_firm();
    const ItemInfo* info = item_res.find_record(item->item_id);
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    if (!info || !menu) return false;
    const int32_t recipe_id = recipe_res.find_recipe(info->name);
    if (!recipe_id) return false;
    for (int32_t n = menu->get_dish_count(); n >= 1; --n) {
        const FoodMenuDish* dish = menu->get_dish(n);
        if (!dish || recipe_array.get_recipe_id(dish->recipe) != recipe_id) continue;
        close_all_panels(true, true, false);
        recipe_menu_interface.is_open = 1;
        recipe_menu_interface.open_for_current_firm();
        recipe_menu_interface.show_recipe(dish->recipe);
        return true;
    }
    return false;
}

bool CityView::open_item_panel(Item* item) {
    const ItemInfo* info = item_res.find_record(item->item_id);
    if (!info) return false;
    const ItemType* type = info->item_type >= 1 && info->item_type <= item_res.type_count
                               ? item_res.get_item_type(info->item_type)
                               : nullptr;
    if (!type || !(type->flags & ItemType::PLAYER_OWNED)) return false;
    const int32_t layout = item_panel_layout(info->item_class, info->item_type);
    if (!layout) return false;
    close_all_panels(true, true, false);
    if (layout == ITEM_PANEL_PERFORMER)
        perf_detail_panel.open(item->recno);
    else
        item_detail_panel.open(layout, item->recno);
    play_panel_sound();
    return true;
}

bool CityView::open_unit_panel(Unit* unit) {
    if (unit->as_customer()) {
        // The panel plays its own opening sound.
        customer_panel.open_on_customer(unit->recno);
        customer_panel.scroll_to_customer();
        return true;
    }
    const bool chef = unit->as_chef() != nullptr;
    if (!chef && !unit->as_staff()) return false;
    close_all_panels(true, true, false);
    chef_panel.load_textures();
    chef_panel.page = chef ? ChefInState::CHEFS_PAGE : ChefInState::STAFF_PAGE;
    chef_panel.chef_tab_button.pressed = chef ? 1 : 0;
    chef_panel.staff_tab_button.pressed = chef ? 0 : 1;
    chef_panel.open();
    const int16_t row = unit_list_row(get_selected_firm(), unit->recno);
    if (chef) {
        chef_panel.selected_chef = int16_t(unit->recno);
        chef_panel.chef_row = row;
    } else {
        chef_panel.selected_staff = int16_t(unit->recno);
        chef_panel.staff_row = row;
    }
    chef_panel.build_preview();
    // The member shown is the one clicked: no applicant is looked for on the page.
    if (chef) {
        chef_panel.no_chef_applicant = chef_panel.chef_applicant_wanted = 0;
        chef_panel.chef_choice_valid = 1;
    } else {
        chef_panel.no_staff_applicant = chef_panel.staff_applicant_wanted = 0;
        chef_panel.staff_choice_valid = 1;
    }
    play_panel_sound();
    return true;
}

void CityView::process_interior_mode() {
    if (!view3d) return;
    const int32_t x1 = view3d->x1, y1 = view3d->y1, x2 = view3d->x2, y2 = view3d->y2;
    Floor* storey = get_open_floor();
    // What lies under the mouse, as the tutorials read it. Every press on the storey marks the
    // selected spot, the second press of a double click as well: a double click that opens a
    // furnishing's panel still tells which spot the player chose.
    int16_t cx = 0, cy = 0;
    under_mouse = {};
    under_mouse.firm = get_selected_firm();
    if (storey && pick_floor_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy, storey->storey, nullptr)) {
        under_mouse.on_floor = 1;
        under_mouse.cell_x = cx, under_mouse.cell_y = cy;
        if (input_device.get_press_count_in_area(x1, y1, x2, y2, 0) > 0) selected_x = cx, selected_y = cy;
    }
    if (input_device.is_double_pressed_in_area(x1, y1, x2, y2, 0)) {
        float point[3];
        Actor* hit = nullptr;
        pick_actor(input_device.left_button.press_x, input_device.left_button.press_y, point, ~0u, ~0u, &hit);
        Item* item = nullptr;
        Unit* unit = nullptr;
        if (hit && hit->owner) resolve_pick(hit->owner, item, unit);
        item = owning_item(item);
        if (item && !(item->state_flags & Item::REMOVING)) {
            if (item->item_type == DISH_ITEM_TYPE) {
                if (open_dish_recipe(item)) return;
            } else if (open_item_panel(owning_item(item))) {
                return;
            }
        }
        if (unit && open_unit_panel(unit)) return;
    }
    // Only a single press selects the room.
    if (!under_mouse.on_floor || !input_device.is_pressed_in_area(x1, y1, x2, y2, 0)) return;
    for (int32_t n = storey->room_count(); n >= 1; --n) {
        const Room* room = storey->get_room(n);
        if (room && cx >= room->x1 && cx <= room->x2 && cy >= room->y1 && cy <= room->y2) {
            select_room(room->recno);
            return;
        }
    }
    select_room(0);
}
