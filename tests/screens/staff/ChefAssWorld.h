#pragma once
// The chef assignment window over the food-menu world: Corner Bistro's menu holds the bread,
// whose catalogue recipe uses capers, egg and thyme and whose company recipe has batches of
// capers (on), egg (off) and salt. Sam, the first chef, carries a plain and a fine lot of
// capers, an egg lot, a thyme lot, a salt lot and goods; Norah carries nothing. The window is
// created as the game creates it and driven by presses and releases at its buttons.
#include "../menu/MenuBookWorld.h"
#include "../../food/FoodRecords.h"
#include "food/IngreRes.h"
#include "food/Recipe.h"
#include "item/InventoryArray.h"
#include "item/InventoryEntry.h"
#include "people/UnitChef.h"
#include "screens/staff/ChefAss.h"
#include "ui/BmpRes.h"
#include "unit/UnitArray.h"

#include <vector>

class ChefAssWorld : public MenuBookWorld {
protected:
    enum : int16_t { CAPER = 1, EGG, SALT, THYME };
    enum : int16_t { SAM = 1, NORAH = 2, SERVER_UNIT = 3 };
    int16_t caper_plain = 0, caper_fine = 0, egg_lot = 0, thyme_lot = 0, salt_lot = 0, goods = 0;

    void SetUp() override {
        MenuBookWorld::SetUp();
        chef_assignment_res.free();
        chef_assignment_res.load("CHEFASS");
        food::add_ingredient("CAPER", "Caper");
        food::add_ingredient("EGG", "Egg");
        food::add_ingredient("SALT", "Salt");
        food::add_ingredient("THYME", "Thyme");
        food::set_ingredients(*recipe_res.get_recipe(BREAD), {CAPER, EGG, THYME}, {1, 1, 1});
        Recipe* bread = recipe_array.get(BREAD);
        bread->set_ingredient(CAPER, 50, 1.0f, 1, 0);
        bread->set_ingredient(EGG, 50, 1.0f, 0, 0);
        bread->set_ingredient(SALT, 50, 1.0f, 1, 0);
        add_dishes({BREAD});
        food_menu_interface.set_menu(menu().id);
        UnitChef* sam = unit(SAM);
        caper_plain = int16_t(sam->add_inventory_item(1, CAPER, 250, 70, 0.02f));
        caper_fine = int16_t(sam->add_inventory_item(1, CAPER, 100, 95, 0.03f));
        egg_lot = int16_t(sam->add_inventory_item(1, EGG, 6, 80, 0.1f));
        thyme_lot = int16_t(sam->add_inventory_item(1, THYME, 20, 80, 0.1f));
        salt_lot = int16_t(sam->add_inventory_item(1, SALT, 20, 80, 0.1f));
        goods = int16_t(sam->add_inventory_item(0, 1, 1, 0, 1.0f));
        panel().create(-1, -1, 0, 0, 0, 1, 0);
    }
    void TearDown() override {
        panel().destroy();
        input_device.mouse_x = input_device.mouse_y = -100; // no hover left for the next test
        unit(SAM)->inventory.clear();
        inventory_array.free_all();
        ingred_res.ingredients.clear();
        chef_assignment_res.free();
        food_menu_interface.set_menu(0);
        MenuBookWorld::TearDown();
    }

    static ChefAss& panel() { return chef_assignment_panel; }
    FoodMenuDish* dish() { return menu().get_dish(1); }
    static UnitChef* unit(int32_t recno) {
        Unit* u = unit_array.get_unit(recno);
        return u ? u->as_chef() : nullptr;
    }
    // The window on the bread with Sam shown (Norah is listed first).
    void open_on_sam() {
        dish()->chef = 0;
        panel().open(1);
        draw();
        click(panel().next_button);
        ASSERT_EQ(panel().shown_chef_recno(), SAM);
    }

    static std::vector<int16_t> slot_lots() {
        std::vector<int16_t> out;
        for (int32_t n = 1; n <= panel().slot_count(); ++n)
            out.push_back(int16_t(panel().slot(n)->user_word_1));
        return out;
    }
    static std::vector<int16_t> down_lots() {
        std::vector<int16_t> out;
        for (int32_t n = 1; n <= panel().slot_count(); ++n)
            if (panel().slot(n)->pressed) out.push_back(int16_t(panel().slot(n)->user_word_1));
        return out;
    }

    void draw() {
        render([](uint8_t layer) { panel().disp_if_visible(layer); });
    }
    // A press and a release a second after the last input; what the window answered.
    int32_t click_at(int32_t x, int32_t y) {
        now() += 1000;
        draw();
        push(EVENT_LEFT_PRESS, x, y, now());
        int32_t used = panel().detect(0);
        push(EVENT_LEFT_RELEASE, x, y, now() + 50);
        used |= panel().detect(0);
        scripted::idle();
        return used;
    }
    int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The lot row k (from 1) of the page.
    int32_t click_slot(int32_t k) {
        return click_at(panel().x1 + 184 + 40, panel().y1 + 46 + 32 * (k - 1) + 16);
    }
    int32_t key(int32_t scan) {
        draw();
        scripted::key_down(scan);
        const int32_t used = panel().detect(0);
        scripted::key_up(scan);
        panel().detect(0);
        return used;
    }
};
