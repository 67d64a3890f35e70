// Food orders: the record, its check in the listed order, stale orders after a dish is
// replaced; food lifts: the open orders they carry and when they are busy.
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemFoodLift.h"
#include "people/UnitCustomer.h"
#include "unit/UnitArray.h"

#include "MenuKitchen.h"

using namespace menu_kitchen;

namespace {
// Sets up a small restaurant in the global arrays, and the tests spoil either an order or that
// world, then ask the order or the lift what it makes of it. The fixture holds one dish and one
// beverage on menu 1, a customer beside a unit that is none, and a chair beside an item that is
// none. Its two builders fill orders from the entries on the menu at that moment, so orders made
// before and after a replacement can be compared. The lift fixture further down adds two lift
// parts and files such orders with the restaurant.
class Orders : public World {
public:
    UnitCustomer guest;
    Unit cook;
    ItemDiningChair chair;
    Item lamp;
    FoodMenu* menu = nullptr;
    int16_t soup = 0;

protected:
    void SetUp() override {
        World::SetUp();
        guest.recno = 1;
        // Any customer test needs a state the check accepts: the table below has 0 and 8 refused
        // with code 3, while 1 passes.
        guest.script_state = 1;
        cook.recno = 2;
        // The global array holds plain pointers to this fixture's members, and the recnos follow
        // the order of the list: guest 1, cook 2.
        unit_array.units = {&guest, &cook};
        chair.recno = 1;
        lamp.recno = 2;
        item_array.items = {&chair, &lamp};
        menu = &menu_of(1);
        soup = recipe_array.add_recipe(SOUP, true, 0);
        menu->add_dish(soup, 4, 1, "", 0);
        menu->add_beverage(COLA, 2);
    }
    void TearDown() override {
        // Both lists point into this object, so they are emptied before the members go away, and
        // before the base class tears down the rest.
        unit_array.units.clear();
        item_array.items.clear();
        World::TearDown();
    }
    FoodOrder dish_order() const {
        FoodOrder o;
        // Of the last two arguments exactly one is set, and that decides whether the order is for
        // a dish or a beverage. The entry is looked up on each call, so the order names whatever
        // dish is first on the menu now.
        o.fill(1, 620, 1, 1, 2, 4.0f, 0, menu->get_dish(1), nullptr);
        return o;
    }
    FoodOrder beverage_order() const {
        FoodOrder o;
        o.fill(1, 620, 1, 1, 1, 2.0f, 1, nullptr, menu->get_beverage(1));
        return o;
    }
};
} // namespace

TEST_F(Orders, AFilledOrderWaitsUnratedAndNotReady) {
    const FoodOrder o = dish_order();
    EXPECT_EQ(o.in_use, 1);
    EXPECT_EQ(int32_t(o.state), 0);
    EXPECT_EQ(int16_t(o.rating), -1);
    EXPECT_FLOAT_EQ(float(o.ready_at), 0.0f);
    EXPECT_EQ(int16_t(o.recipe), soup);
    EXPECT_FALSE(o.is_beverage());
    const FoodOrder b = beverage_order();
    EXPECT_TRUE(b.is_beverage());
    EXPECT_EQ(int16_t(b.beverage_id), COLA);
    EXPECT_EQ(b.set_menu, 1);
    FoodOrder c = b;
    // add_cook returns the place taken. Cook 5 gets place 1, the loop puts 6 to 9 in places 2 to
    // 5, and 10 finds no room, which is why place 5 still holds 9 after 11 is tried too.
    EXPECT_EQ(c.add_cook(5), 1);
    for (int n = 6; n <= 10; ++n)
        c.add_cook(n);
    EXPECT_EQ(c.add_cook(11), 5) << "the list stays full";
    EXPECT_EQ(c.get_cook(5), 9);
    c.clear_cooks();
    // A place without a cook reads as 0.
    EXPECT_EQ(c.get_cook(1), 0);
}

// Each case breaks one thing; the code is that of the first test that fails.
TEST_F(Orders, CheckGivesTheFirstReasonInOrder) {
    struct Case {
        const char* what;
        bool beverage;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // order and the fixture, so a case can spoil either the order or the world around it.
        void (*spoil)(FoodOrder&, Orders&);
        int32_t code;
    };
    const Case cases[] = {
        {"stands", false, [](FoodOrder&, Orders&) {}, 0},
        {"beverage stands", true, [](FoodOrder&, Orders&) {}, 0},
        {"no restaurant", false, [](FoodOrder& o, Orders&) { o.firm = 9; }, 5},
        {"both entries", false, [](FoodOrder& o, Orders&) { o.beverage = 1; }, 5},
        {"dish order without a dish", false, [](FoodOrder& o, Orders&) { o.dish = 0; }, 1},
        {"beverage order without one, before the customer", true,
         [](FoodOrder& o, Orders&) {
             // Two things are wrong here on purpose: the missing beverage would give 2 and the
             // unknown customer 3. Getting 2 shows that the entry is tested before the customer.
             o.beverage = 0;
             o.customer = 7;
         },
         2},
        {"known recipe gone", false, [](FoodOrder&, Orders&) { recipe_array.remove(1); }, 1},
        {"no such customer", false, [](FoodOrder& o, Orders&) { o.customer = 7; }, 3},
        {"not a customer", false, [](FoodOrder& o, Orders&) { o.customer = 2; }, 3},
        {"customer starting", false, [](FoodOrder&, Orders& t) { t.guest.script_state = 0; }, 3},
        {"customer leaving", true, [](FoodOrder&, Orders& t) { t.guest.script_state = 8; }, 3},
        {"no such chair", false, [](FoodOrder& o, Orders&) { o.chair = 9; }, 4},
        {"not a chair", false, [](FoodOrder& o, Orders&) { o.chair = 2; }, 4},
    };
    for (const Case& c : cases) {
        // The order is filled while the world is still intact and spoiled afterwards, so a case
        // such as the removed recipe meets an order that was good when it was made.
        FoodOrder o = c.beverage ? beverage_order() : dish_order();
        c.spoil(o, *this);
        EXPECT_EQ(o.check(), c.code) << c.what;
        // Orders are made anew for each case, but changes to the guest or the recipes would carry
        // over into the next one, so they are undone here.
        guest.script_state = 1;
        if (!recipe_array.get(soup)) {
            recipe_array.add_recipe(SOUP, true, 0); // takes slot 1 again
            // The menu's dish keeps the old recipe number, so the later cases mean something only
            // if the recipe came back in the same slot.
            ASSERT_NE(recipe_array.get(soup), nullptr);
        }
    }
}

TEST_F(Orders, RemovingAnEntryInvalidatesItsOrdersEvenWhenANewOneTakesItsPlace) {
    const FoodOrder dish = dish_order();
    const FoodOrder drink = beverage_order();
    ASSERT_EQ(dish.check(), 0);
    // The dish goes while the order for it is still around; get_dish then gives null rather than a
    // neighbouring entry.
    menu->remove_dish(1, false);
    EXPECT_EQ(dish.check(), 1);
    EXPECT_EQ(dish.get_dish(), nullptr);
    // The same recipe again, first on the list: the old order still names the removed dish.
    menu->add_dish(soup, 4, 1, "", 0);
    EXPECT_EQ(dish.check(), 1);
    EXPECT_EQ(dish_order().check(), 0) << "a new order for the new dish stands";
    // The same holds for beverages: the new entry has the same beverage and the same position, yet
    // the old order fails with 2.
    menu->remove_beverage(1, false);
    menu->add_beverage(COLA, 2);
    EXPECT_EQ(drink.check(), 2);
}

TEST_F(Orders, TheArrayNumbersOrdersBySlotAndReusesFreedOnes) {
    const int16_t a = food_order_array.add(dish_order());
    const int16_t b = food_order_array.add(beverage_order());
    EXPECT_EQ(int16_t(food_order_array.get(a)->id), a);
    EXPECT_EQ(int16_t(food_order_array.get(b)->id), b);
    // The second order stays in its slot, so the next add gets number a only by filling the gap,
    // not by appending.
    food_order_array.remove(a);
    EXPECT_EQ(food_order_array.get(a), nullptr);
    EXPECT_EQ(food_order_array.add(dish_order()), a);
}

namespace {
class Lifts : public Orders {
protected:
    ItemFoodLift parts[2];
    void SetUp() override {
        // This must come first: it assigns the item list anew as chair and lamp, and would drop
        // parts added earlier. The parts then follow as items 3 and 4.
        Orders::SetUp();
        for (int i = 0; i < 2; ++i) {
            parts[i].recno = 3 + i;
            // One user slot for each part, with 0 for nobody.
            parts[i].user_slots.assign(1, 0);
            item_array.items.push_back(&parts[i]);
        }
    }
    int16_t order_on(int16_t lift, int32_t state) {
        FoodOrder o = dish_order();
        // Lift and state are set after filling, so the check plays no part here; the order goes
        // straight into the list of the first restaurant.
        o.food_lift = lift;
        o.state = state;
        return int16_t(firms[0].add_food_order(o));
    }
};
} // namespace

TEST_F(Lifts, ALiftIsBusyWithReadyOrCarriedOrdersOrAnOccupiedPart) {
    const int16_t lift = food_lift_array.add(1);
    const int16_t other = food_lift_array.add(1);
    FoodLift* l = food_lift_array.get(lift);
    // The lift names its parts by item recno, and get_item counts from 1: place 2 holds 4, which
    // is parts[1], and place 3 is past the end.
    l->items = {3, 4};
    EXPECT_EQ(l->get_item(2), &parts[1]);
    EXPECT_EQ(l->get_item(3), nullptr);
    // None of these states counts as open. The order in state 2 after the loop would count, but it
    // belongs to the other lift.
    for (int32_t state : {0, 1, 4, 5, 6})
        order_on(lift, state);
    order_on(other, 2);
    EXPECT_EQ(l->count_open_orders(), 0);
    EXPECT_FALSE(l->is_busy());
    parts[1].user_slots[0] = 2;
    EXPECT_TRUE(l->is_busy()) << "someone uses a part";
    // Freed again, so that the last expectation can be met only by the orders in states 2 and 3.
    parts[1].user_slots[0] = 0;
    order_on(lift, 2);
    order_on(lift, 3);
    EXPECT_EQ(l->count_open_orders(), 2);
    EXPECT_TRUE(l->is_busy());
}

TEST_F(Lifts, RemovingALiftTakesOnlyItsOwnNumberFromTheRestaurant) {
    const int16_t a = food_lift_array.add(1), b = food_lift_array.add(1), c = food_lift_array.add(1);
    // The middle one is removed, so the test sees the list close up with the order of the other
    // two kept.
    food_lift_array.remove(b);
    ASSERT_EQ(firms[0].food_lifts.count, 2);
    EXPECT_EQ(id_list_at(firms[0].food_lifts, 1), a);
    EXPECT_EQ(id_list_at(firms[0].food_lifts, 2), c);
    EXPECT_EQ(food_lift_array.add(1), b) << "the freed number is reused";
    food_lift_array.load_settings();
    EXPECT_EQ(FoodLift::max_order, 4);
}
