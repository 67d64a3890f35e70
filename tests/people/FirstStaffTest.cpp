// The Corner Bistro's first staff on the whole program over the sample data: the first chapter
// of the first campaign starts, the game script hires the bistro's chef, receptionist, captain,
// server and kitchen porter onto its storeys and stocks the chef, once; the staff screen's
// inventory page lists the chef's stock by the gram and the millilitre.
#include "SampleTuningKept.h"
#include "shell/WholeGame.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/FoodMenu.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignVarArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/staff/ChefIn.h"
#include "tables/BeverageRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {
class FirstStaff : public WholeGame {
protected:
    SampleTuningKept kept; // the game's tuning is put back for the tests after it
    // The restaurant's menu as the codes of its dishes' recipes and of its drinks, in menu
    // order; a leading "open " when the restaurant is switched on.
    static std::vector<std::string> menu_of(const Firm& f) {
        std::vector<std::string> out;
        if (f.open_for_business == 1) out.push_back("open");
        const FoodMenu* menu = f.get_food_menu();
        for (int32_t d = 1; menu && d <= menu->get_dish_count(); ++d)
            if (const RecipeInfo* r = recipe_res.get_recipe(recipe_array.get_recipe_id(menu->get_dish(d)->recipe)))
                out.push_back(r->code);
        for (int32_t b = 1; menu && b <= menu->get_beverage_count(); ++b)
            out.push_back(beverage_res[menu->get_beverage(b)->beverage]->code);
        return out;
    }
    static Firm* firm_named(const char* code) {
        const int32_t name_id = restaurant_name_res.find(code);
        for (int32_t i = 1; i <= firm_array.size(); ++i)
            if (Firm* f = firm_array.get_firm(i); f && name_id && f->name_id == name_id) return f;
        return nullptr;
    }
    // The restaurant's staff by full name: the unit type, and whether it stands on one of the
    // restaurant's own storeys.
    struct Member {
        int32_t type = 0;
        bool on_storey = false;
        Unit* unit = nullptr;
    };
    static std::map<std::string, Member> staff_of(Firm& firm) {
        std::map<std::string, Member> out;
        for (int32_t n = 1; n <= firm.get_unit_count(); ++n) {
            Unit* u = firm.get_unit(n);
            const StaffInfo* info = u ? staff_res.get_staff(u->staff_id) : nullptr;
            if (!info) continue;
            const Floor* floor = floor_array.get_floor(u->floor_recno);
            out[info->full_name] = {u->unit_type, floor && floor->occupier_recno == firm.recno, u};
        }
        return out;
    }
    // Units working from a staff record, in every restaurant.
    static int32_t staff_units() {
        int32_t n = 0;
        for (int32_t u = 1; u <= unit_array.size(); ++u)
            if (const Unit* unit = unit_array.get_unit(u); unit && unit->staff_id) ++n;
        return n;
    }
};
} // namespace

TEST_F(FirstStaff, TheFirstChapterOpensTheBistroWithItsStaffOnceAndTheChefsStockInGramsAndMillilitres) {
    start_program();
    main_menu.start_campaign(1);
    ASSERT_EQ(int(cur_game.scenario_id), 1);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    Firm* bistro = firm_named("CORNERB");
    ASSERT_NE(bistro, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        frame();

    std::map<std::string, Member> staff = staff_of(*bistro);
    const std::map<std::string, int32_t> expected = {
        {"Sam Porter", Unit::TYPE_CHEF},           {"Iris Lane", UnitStaff::TYPE_RECEPTIONIST},
        {"Hugo Hale", UnitStaff::TYPE_CAPTAIN},    {"Mae Brook", UnitStaff::TYPE_SERVER},
        {"Ned Fenn", UnitStaff::TYPE_PORTER},
    };
    ASSERT_EQ(staff.size(), expected.size());
    for (const auto& [name, type] : expected) {
        SCOPED_TRACE(name);
        ASSERT_EQ(staff.count(name), 1u);
        EXPECT_EQ(staff[name].type, type);
        EXPECT_TRUE(staff[name].on_storey) << "the member stands in the bistro";
        EXPECT_EQ(staff_res.get_staff(staff[name].unit->staff_id)->hired_unit, staff[name].unit->recno);
    }
    EXPECT_GT(campaign_var_array.find_var("first_staff"), 0);

    // The chef's stock: two lots of capers bought by the gram (a plain and a fine one, so that
    // the chef assignment window has lots of one ingredient to choose between), cola syrup by
    // the millilitre, as the inventory page shows them.
    UnitChef* chef = staff["Sam Porter"].unit->as_chef();
    ASSERT_NE(chef, nullptr);
    ASSERT_EQ(chef->inventory_count(), 3);
    std::vector<std::string> rows;
    for (int32_t n = 1; n <= chef->inventory_count(); ++n) {
        const InventoryEntry* e = chef->get_inventory_item(n);
        char quantity[48];
        ChefIn::format_inventory_quantity(*e, quantity, sizeof quantity);
        rows.push_back(std::string(ChefIn::inventory_entry_name(*e)) + ": " + quantity);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Capers: 250 Gram", "Capers: 100 Gram", "Cola syrup: 1 Litre"}));
    city_view.selected_firm = bistro;
    chef_panel.open();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = int16_t(chef->recno);
    chef_panel.action = ChefIn::INVENTORY_ACTION;
    chef_panel.build_trash_buttons();
    ASSERT_NE(chef_panel.trash_buttons, nullptr);
    EXPECT_EQ(chef_panel.trash_buttons->count, 3) << "one row a stock entry";
    chef_panel.close();

    // Its menu: the dishes of the chapter's recipes (the one it does not know is left off),
    // the drinks of the house, and its doors open.
    const std::vector<std::string> menu = {"open",     "TOMSOUP", "STUFFEDP", "BEEFSTEW", "RISOTTO", "PIZZAMAR",
                                           "CREPESMA", "MIXEDCAS", "WATER",   "TEA",      "COLA",     "REDWINE"};
    std::vector<std::string> sorted_menu = menu_of(*bistro), expected_menu = menu;
    std::sort(sorted_menu.begin() + 1, sorted_menu.begin() + 8);
    std::sort(expected_menu.begin() + 1, expected_menu.begin() + 8);
    EXPECT_EQ(sorted_menu, expected_menu);

    // The script again, as after a reload: nobody is hired twice, nothing added twice.
    const int32_t staff_before = staff_units();
    cur_game.set_script_file("GAME.TXT");
    for (int32_t i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(staff_of(*bistro).size(), expected.size());
    EXPECT_EQ(staff_units(), staff_before);
    EXPECT_EQ(menu_of(*bistro).size(), menu.size());
    EXPECT_EQ(platform_message_box_last_text(), "") << "no script error on the way";
}

// The Northbay campaign's script hires the Bay Loft's five people once, however often it runs;
// the title's background game, which has no bistro, hires nobody running the bistro's script.
// Neither reports a script error.
TEST_F(FirstStaff, NorthbayHiresItsLoftsStaffOnceAndTheTitleGameNobody) {
    start_program();
    main_menu.start_campaign(2);
    ASSERT_EQ(int(cur_game.scenario_id), 1);
    EXPECT_STREQ(cur_game.script_name, "NORTH.TXT");
    const int32_t northbay_staff = staff_units();
    for (int32_t i = 0; i < 3; ++i)
        frame();
    const int32_t hired = staff_units();
    EXPECT_EQ(hired, northbay_staff + 5) << "chef, receptionist, captain, server and porter";
    const Firm* loft = firm_named("BAYLOFT");
    ASSERT_NE(loft, nullptr);
    EXPECT_EQ(menu_of(*loft), (std::vector<std::string>{"open", "TOMSOUP", "STUFFEDP", "BEEFSTEW", "CREPESMA",
                                                        "WATER", "TEA", "COLA"}))
        << "American dishes and the drinks, and open";
    for (int32_t i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(staff_units(), hired) << "nobody twice";

    cur_game.deinit_game();
    cur_game.campaign_id = cur_game.scenario_id = 0;
    cur_game.new_game();
    sys.set_mode(VIEW_MODE_CITY, 1);
    cur_game.set_script_file("GAME.TXT");
    const int32_t title_staff = staff_units();
    for (int32_t i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(staff_units(), title_staff);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no script error";
}

// A free game: the job market of the player's city offers servers and kitchen porters for the
// restaurant's cuisine, and the staff screen hires one of each onto its storey.
TEST_F(FirstStaff, TheSandboxMarketOffersAServerAndAPorterWhoJoinThePlayersRestaurant) {
    start_program();
    sand_box_panel.open();
    sand_box_panel.start_game();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    Firm* mine = nullptr;
    for (int32_t i = 1; i <= firm_array.size() && !mine; ++i)
        if (Firm* f = firm_array.get_firm(i); f && f->group_recno == 1) mine = f;
    ASSERT_NE(mine, nullptr);
    frame();
    const City* city = city_array.get_city(mine->city_recno);
    ASSERT_NE(city, nullptr);

    city_view.selected_firm = mine;
    chef_panel.open();
    ASSERT_TRUE(chef_panel.press_hire()); // which renews the market
    for (const int32_t kind : {int32_t(UnitStaff::TYPE_SERVER), int32_t(UnitStaff::TYPE_PORTER)}) {
        SCOPED_TRACE(kind);
        int32_t applicant = 0;
        for (int32_t id = staff_res.get_count(); id >= 1 && !applicant; --id)
            if (const StaffInfo* s = staff_res.get_staff(id);
                s->unit_id == kind && s->is_available() && s->city == city->city_res_id &&
                s->cuisine_class == mine->cuisine_class)
                applicant = id;
        ASSERT_NE(applicant, 0) << "the market offers one";
        chef_panel.page = ChefIn::STAFF_PAGE;
        chef_panel.staff_applicant = int16_t(applicant);
        ASSERT_TRUE(chef_panel.confirm_hire());
        for (PopUpWin* p : {&chef_panel.popup_1, &chef_panel.popup_2, &chef_panel.popup_3, &chef_panel.popup_4})
            p->state = 0; // the player reads the welcome and closes it
        const Unit* hired = unit_array.get_unit(staff_res.get_staff(applicant)->hired_unit);
        ASSERT_NE(hired, nullptr) << "hired";
        EXPECT_EQ(hired->unit_type, kind);
        EXPECT_EQ(hired->get_firm(), mine);
        const Floor* floor = floor_array.get_floor(hired->floor_recno);
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->occupier_recno, mine->recno) << "on the restaurant's storey";
    }
    chef_panel.close();
    EXPECT_EQ(platform_message_box_last_text(), "");
}
