// The Corner Bistro as its staff work it, on the whole program over the sample data: the first
// chapter opens the bistro, and every place a unit must stand to cook the known recipes, to
// take a dish from the kitchen counter and to serve, take orders at or pour water for a chair is
// open floor. A spot inside a wall, an appliance or the table leaves the chef walking to no end,
// so no order is ever cooked, or a guest is never served and leaves.
#include "shell/WholeGame.h"

#include "SampleTuningKept.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "people/UnitChef.h"
#include "people/UnitServer.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "screens/front/MainMenu.h"
#include "tables/BeverageRes.h"
#include "tables/RestaurantNameRes.h"
#include "unit/UnitOrder.h"

#include <string>

namespace {
class ChefSampleBistro : public WholeGame {
protected:
    SampleTuningKept kept; // the sample tables' tuning goes with the fixture
    Floor* floor = nullptr;
    Firm* bistro = nullptr;

    void SetUp() override {
        WholeGame::SetUp();
        start_program();
        main_menu.start_campaign(1);
        const int32_t name_id = restaurant_name_res.find("CORNERB");
        for (int32_t i = 1; i <= firm_array.size() && !floor; ++i)
            if (Firm* f = firm_array.get_firm(i); f && name_id && f->name_id == name_id) {
                bistro = f;
                floor = f->get_floor(1);
            }
        ASSERT_NE(floor, nullptr);
    }
    // Where a unit stands to give `order` at the item, and whether its 2 x 2 block is open floor.
    bool spot_is_open(Item& item, int32_t order, std::string& where) const {
        ItemRef ref;
        item.get_ref(ref);
        int32_t x = 0, y = 0, dir = 0;
        if (!ref.get_use_location(1, x, y, dir, order, nullptr, 0)) {
            where = "no spot";
            return false;
        }
        where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return floor->is_rect_open(x, y, x + 1, y + 1, true);
    }
};
} // namespace

TEST_F(ChefSampleBistro, EveryStepOfTheKnownRecipesHasAnApplianceWorkedFromOpenFloor) {
    int32_t steps = 0;
    for (int32_t n = 1; n <= recipe_array.size(); ++n) {
        const Recipe* r = recipe_array.get(n);
        const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
        if (!info) continue;
        const CookingStepList list = info->get_steps();
        for (int32_t s = 0; s < list.count; ++s, ++steps) {
            const CookingStep& step = list.steps[s];
            SCOPED_TRACE(std::string(info->code) + " step " + std::to_string(s + 1));
            bool found = false, open = false;
            std::string where;
            for (int32_t i = 1; i <= int32_t(floor->items.size()) && !open; ++i) {
                Item* item = floor->get_item(i);
                if (!item || item->item_type != step.appliance) continue;
                found = true;
                open = spot_is_open(*item, step.action, where);
            }
            EXPECT_TRUE(found) << "an appliance of type " << step.appliance;
            EXPECT_TRUE(open) << "order " << step.action << " is worked from " << where;
        }
    }
    EXPECT_GT(steps, 0) << "the chapter knows a recipe";
}

TEST_F(ChefSampleBistro, TheCounterAndEveryDiningChairAreServedFromOpenFloor) {
    int32_t chairs = 0, counters = 0;
    for (int32_t i = 1; i <= int32_t(floor->items.size()); ++i) {
        Item* item = floor->get_item(i);
        if (!item) continue;
        std::string where;
        if (item->item_class == 4 && item->item_type == 12) {
            ++counters;
            EXPECT_TRUE(spot_is_open(*item, UnitOrder::TAKE_FOOD, where)) << "the server takes the dish from " << where;
        }
        if (!item->as_dining_chair()) continue;
        ++chairs;
        SCOPED_TRACE("chair at (" + std::to_string(item->x1) + ", " + std::to_string(item->y1) + ")");
        for (int32_t order : {UnitOrder::TAKE_ORDER, UnitOrder::SERVE_FOOD, UnitOrder::POUR_WATER})
            EXPECT_TRUE(spot_is_open(*item, order, where)) << "order " << order << " from " << where;
    }
    EXPECT_EQ(counters, 1);
    EXPECT_GE(chairs, 21) << "five tables of four and the lone chair";
}

TEST_F(ChefSampleBistro, AnOrderGivenAtAChairIsForThatChairThoughItsCornerLiesUnderTheTable) {
    UnitServer server;
    server.floor_recno = int16_t(floor->recno);
    int32_t covered = 0;
    for (int32_t i = 1; i <= int32_t(floor->items.size()); ++i) {
        Item* chair = floor->get_item(i);
        if (!chair || !chair->as_dining_chair()) continue;
        covered += floor->get_item_overlapping(chair->x1, chair->y1, nullptr) != chair;
        server.order = UnitOrder(UnitOrder::SERVE_FOOD, chair->recno, chair->x1, chair->y1, 0);
        ItemRef ref;
        EXPECT_TRUE(server.get_order_item_ref(ref));
        EXPECT_EQ(ref.recno, chair->recno) << "chair at (" << chair->x1 << ", " << chair->y1 << ")";
    }
    EXPECT_GT(covered, 0) << "a chair whose corner cell another item covers";
}

TEST_F(ChefSampleBistro, EveryDrinkIsServedAsAnItemTheGuestDrinksFrom) {
    // The server puts the beverage's plain item on the place setting; a sip takes it from the
    // setting's dish place.
    for (int32_t b = 1; b <= beverage_res.rec_count; ++b) {
        SCOPED_TRACE(beverage_res[b]->code);
        const int32_t plain = beverage_res[b]->get_item(0);
        ASSERT_NE(plain, 0);
        EXPECT_EQ(item_res.get_item(plain)->item_type, 65);
    }
}

// The bistro has a kitchen and a patio, both rooms a chef may work in. A chef who stands outside
// both (crossing the dining room) goes back to the kitchen, never to the patio, where no stove
// stands: a chef who took the patio for his room strolled there between dishes and the dishes he
// finished named it as the room to take them from. On the patio itself it is his room.
TEST_F(ChefSampleBistro, AChefOutsideEveryRoomTakesTheKitchenForHisRoom) {
    int32_t kitchen = 0, patio = 0, patio_on_floor = 0;
    for (int32_t n = 1; n <= int32_t(floor->rooms.size()); ++n)
        if (const Room* r = floor->get_room(n)) {
            if (r->kind == 1) kitchen = r->recno;
            if (r->kind == 4) patio = r->recno, patio_on_floor = n;
        }
    ASSERT_NE(kitchen, 0);
    ASSERT_NE(patio, 0) << "the bistro's patio corner is a room of the chefs' second kind";
    UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
    ASSERT_NE(chef, nullptr);
    chef->unit_type = Unit::TYPE_CHEF;
    chef->floor_recno = int16_t(floor->recno);
    chef->room_recno = 0;
    ASSERT_EQ(chef->get_firm(), bistro);
    for (int32_t i = 0; i < 40; ++i)
        ASSERT_EQ(chef->get_work_room(), kitchen) << "call " << i;
    chef->room_recno = int16_t(patio_on_floor);
    EXPECT_EQ(chef->get_work_room(), patio);
}
