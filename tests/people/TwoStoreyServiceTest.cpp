// A two-storey restaurant built from the sample data as a player founds one: the CORNER2
// building with its storeys 1 and 2 from the floor map, furnished by the Corner Bistro's layout
// (the kitchen below with its counter, washing places and a food lift with a part on each storey,
// tables above). A dish ready in the kitchen for a guest on a chair of its own upstairs goes
// porter -> food lift -> server; without a porter the server carries it up the stairs. The
// porter also washes the dirty dishes at the kitchen's washing places. The same bistro on one
// storey, as campaign one's map places it: its ground-floor tables served from the kitchen's
// counter at the top speed while the chef idles in the kitchen; so are the ground-floor tables
// of campaign two's Bay Loft.
#include "SampleTuningKept.h"
#include "StaffFrames.h"
#include "item/SampleItemSet.h"

#include "firm/FirmFileArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemFoodLift.h"
#include "item/PlacedItemSet.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/TextureRes.h"
#include "unit/UnitArray.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
constexpr int TWO_STOREY_FRAMES = 20000; // frames of 20 ms: close to seven minutes of play

class TwoStoreyService : public ::testing::Test {
protected:
    SampleTuningKept kept; // first: put back last
    Firm firm;
    GroupPlayer player;
    UnitCustomer guest;
    std::vector<std::unique_ptr<Unit>> staff;
    std::filesystem::path old_dir = std::filesystem::current_path();
    Floor* ground = nullptr;
    Floor* upper = nullptr;
    int16_t storeys = 2; // the storeys founded, 1 to this
    const char* layout = "CORNERB.LAY";
    int16_t kitchen = 0;
    FoodMenu* menu = nullptr;

    void SetUp() override {
        open_sample_items();
        FoodLift::read_class_settings(); // as the game's loading reads it
        building_res.init();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        player.recno = 1;
        group_array.groups = {&player};
        enter_test_firm(firm);
        firm.group_recno = 1;
        firm.firm_kind = uint8_t(firm_res.find_code("BISTRO"));
        // Founded with the storeys 1 to 2: two floors.
        firm.kind = int16_t(building_res.find("CORNER2"));
        ASSERT_NE(firm.kind, 0);
        firm.first_storey = 1;
        firm.top_storey = storeys;
        ASSERT_TRUE(firm.create_floors());
        ASSERT_EQ(firm.get_floor_count(), storeys);
        firm_file_array.init();
        // The fittings in the order of a founding: the layout, the entrance door, the stairs.
        firm.apply_layout(firm_file_array.find(layout));
        firm.place_entrance_door();
        firm.place_stairs();
        ground = firm.get_floor(1);
        upper = firm.get_floor(storeys);
        ASSERT_TRUE(ground && upper);
        for (int32_t n = 1; n <= ground->room_count(); ++n)
            if (const Room* r = ground->get_room(n); r->kind == 1) kitchen = r->recno;
        ASSERT_NE(kitchen, 0);
        ASSERT_EQ(firm.food_lifts.count, storeys == 2 ? 1 : 0);

        firm.create_food_menu();
        menu = firm.get_food_menu();
        menu->add_dish(recipe_array.add_recipe(1, true, 0), 5, 1, "", 0);
        ASSERT_NE(menu->get_dish(1), nullptr);

        guest.unit_type = Unit::TYPE_CUSTOMER;
        stand_on_test_storey(guest, firm);
        guest.script_state = UnitCustomer::WAITING;
        unit_array.units = {&guest};
        guest.recno = 1;
        list_test_unit(firm, guest);
        misc.set_random_seed(7);
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1, sys.elapsed_ms = 20;
        game_time.minutes = 600;
    }
    void TearDown() override {
        for (auto& u : staff) {
            if (UnitServer* s = u->as_server()) s->purge_carried_orders(false);
            if (UnitPorter* p = u->as_porter()) p->purge_carried_orders(false);
            u->release_all_held_items(-10, true);
            u->release_cells_if_held();
            u->init_state = 0;
        }
        guest.release_cells_if_held();
        guest.init_state = 0;
        staff.clear();
        unit_array.units.clear();
        food_order_array.deinit();
        food_lift_array.deinit();
        food_menu_array.deinit();
        recipe_array.deinit();
        firm.food_menu_recno = 0;
        firm.units.clear();
        firm.free_floors();
        item_array.free_all();
        placed_item_set_array.clear();
        forget_test_firms();
        group_array.groups.clear();
        firm_file_array.deinit();
        wall_texture_res.deinit();
        floor_texture_res.deinit();
        building_res.deinit();
        close_sample_items();
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0, sys.elapsed_ms = 0;
        std::filesystem::current_path(old_dir);
    }

    template <class Kind> Kind& hire(Floor* on, int32_t room, uint8_t type) {
        auto* u = new Kind;
        staff.emplace_back(u);
        unit_array.units.push_back(u);
        u->recno = int32_t(unit_array.units.size());
        u->unit_type = type;
        int32_t x = 0, y = 0;
        EXPECT_TRUE(on->find_random_free_location(x, y, room));
        u->set_location(on->recno, x, y);
        u->init_state = 255;
        u->skill = 50;
        list_test_unit(firm, *u);
        return *u;
    }
    // The kitchen's position among the ground storey's rooms.
    int32_t kitchen_index() const {
        for (int32_t n = 1; n <= ground->room_count(); ++n)
            if (ground->get_room(n)->recno == kitchen) return n;
        return 0;
    }
    // A dining chair standing on its own in the open upstairs.
    ItemDiningChair* upstairs_chair() const {
        Item* it = item_array.get(upper->add_item(item_res.find_item("CHAIR"), 0, 24, 6, 0, 1));
        return it ? it->as_dining_chair() : nullptr;
    }
    void seat_guest(ItemDiningChair* seat) {
        guest.set_location(seat->floor, seat->x1, seat->y1);
        guest.flags |= Unit::FLAG_SEATED;
        guest.release_cells_if_held();
        guest.use_item = seat->recno;
        seat->seated_unit() = int16_t(guest.recno);
    }
    // The first dining chair of the ground storey's tables.
    ItemDiningChair* ground_chair() const {
        for (const ItemRef& ref : ground->items)
            if (Item* it = item_array.get(ref.recno); it && it->as_dining_chair()) return it->as_dining_chair();
        return nullptr;
    }
    FoodOrder& ready_for(ItemDiningChair* seat) {
        FoodOrder o;
        o.fill(guest.recno, float(food_order_array.size() + 1), seat->recno, firm.recno, 1, 5, 0, menu->get_dish(1),
               nullptr);
        o.state = FoodOrder::STATE_READY;
        o.ready_at = 0; // long ready: no wait for a fuller batch
        o.kitchen_room = kitchen;
        FoodOrder& placed = *food_order_array.get(firm.add_food_order(o));
        guest.food_order_id = placed.id;
        return placed;
    }
    // At the top speed a server whose way to the counter ends short of it, at a chef standing
    // idle where he strolled to, waits a frame or two and tries again until the chef strolls on,
    // minutes later. Wherever the chef idles in the kitchen, out of the way in at its door, the
    // server reaches the counter's pickup spot and takes the dish to the guest.
    void serve_wherever_the_chef_idles() {
        // The blocks the chef strolls to: open 2 x 2 blocks inside the kitchen.
        const int32_t room = kitchen_index();
        std::vector<std::pair<int32_t, int32_t>> idles;
        for (int32_t y = 0; y + 1 < ground->height; ++y)
            for (int32_t x = 0; x + 1 < ground->width; ++x)
                if (ground->get_room_at(x, y) == room && ground->get_room_at(x + 1, y + 1) == room &&
                    ground->is_rect_open(x, y, x + 1, y + 1, false))
                    idles.emplace_back(x, y);
        // The block just inside the kitchen's door, which everyone going in crosses.
        const Item* door = nullptr;
        for (const ItemRef& ref : ground->items)
            if (const Item* it = item_array.get(ref.recno); it && it->item_class == 6) door = it;
        ASSERT_NE(door, nullptr);
        ASSERT_EQ(door->y1, door->y2) << "a door in the kitchen's south wall";
        const int32_t inside_x = door->x1, inside_y = door->y1 - 2;

        UnitChef& chef = hire<UnitChef>(ground, room, Unit::TYPE_CHEF);
        UnitServer& server = hire<UnitServer>(ground, 0, UnitStaff::TYPE_SERVER);
        ItemDiningChair* seat = ground_chair();
        ASSERT_NE(seat, nullptr);
        seat_guest(seat);
        sys.game_speed = 12, sys.game_step_ms = 12 * sys.elapsed_ms;
        int32_t tried = 0;
        for (const auto& [x, y] : idles) {
            if (std::abs(x - inside_x) <= 1 && std::abs(y - inside_y) <= 1) continue;
            SCOPED_TRACE("the chef idles at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            chef.set_location(ground->recno, x, y);
            seat->remove_tableware(UnitServer::SET_DISH, 0);
            FoodOrder& dish = ready_for(seat);
            bool carried = false;
            const int frames = staff_frames::run({&chef, &server}, [&] {
                carried |= server.order.order_id == UnitOrder::SERVE_FOOD;
                return dish.state == FoodOrder::STATE_AT_TABLE;
            }, 3000);
            EXPECT_LT(frames, 3000);
            EXPECT_TRUE(carried) << "the plate carried to the table";
            ++tried;
        }
        EXPECT_GT(tried, 10);
    }
};

class GroundStoreyService : public TwoStoreyService {
protected:
    GroundStoreyService() { storeys = 1; }
};

// Campaign two's Bay Loft on its two storeys: the tables its guests take first stand on the
// ground storey beside the kitchen.
class LoftGroundStorey : public TwoStoreyService {
protected:
    LoftGroundStorey() { layout = "BAYLOFT.LAY"; }
};
} // namespace

TEST_F(TwoStoreyService, AnUpstairsDishGoesThroughTheSampleLiftAndWithoutAPorterUpTheStairs) {
    UnitPorter& porter = hire<UnitPorter>(ground, kitchen_index(), UnitStaff::TYPE_PORTER);
    UnitServer& server = hire<UnitServer>(upper, 0, UnitStaff::TYPE_SERVER);
    ItemDiningChair* seat = upstairs_chair();
    ASSERT_NE(seat, nullptr);
    seat_guest(seat);
    FoodOrder& dish = ready_for(seat);
    const FoodLift* lift = food_lift_array.get(id_list_at(firm.food_lifts, 1));
    ASSERT_NE(lift, nullptr);

    bool porter_put_in = false, server_took_out = false;
    const int frames = staff_frames::run({&porter, &server}, [&] {
        porter_put_in |= porter.order.order_id == UnitOrder::PUT_INTO_LIFT;
        server_took_out |= server.order.order_id == UnitOrder::TAKE_FROM_LIFT && server.floor_recno == upper->recno;
        return dish.state == FoodOrder::STATE_AT_TABLE;
    }, TWO_STOREY_FRAMES);
    EXPECT_LT(frames, TWO_STOREY_FRAMES);
    EXPECT_TRUE(porter_put_in) << "order 57 at the lift's part in the kitchen";
    EXPECT_TRUE(server_took_out) << "order 56 at the lift's part upstairs";
    EXPECT_EQ(int(dish.state), FoodOrder::STATE_AT_TABLE);
    EXPECT_EQ(porter.floor_recno, ground->recno) << "the porter stays in the kitchen";
    EXPECT_EQ(server.floor_recno, upper->recno) << "the server stays upstairs";

    // The porter leaves: the server goes down for the next dish and carries it up the stairs.
    porter.cancel_task(true);
    firm.units.clear();
    list_test_unit(firm, guest);
    list_test_unit(firm, server);
    seat->remove_tableware(UnitServer::SET_DISH, 0);
    FoodOrder& next = ready_for(seat);
    bool down = false, on_stairs = false;
    const int more = staff_frames::run({&server}, [&] {
        down |= server.floor_recno == ground->recno;
        on_stairs |= server.task.task_id == UnitServer::TASK_GO_FLOOR && server.floor_recno == ground->recno;
        return next.state == FoodOrder::STATE_AT_TABLE;
    }, TWO_STOREY_FRAMES);
    EXPECT_LT(more, TWO_STOREY_FRAMES);
    EXPECT_TRUE(down) << "to the kitchen's counter";
    EXPECT_TRUE(on_stairs) << "and back up";
    EXPECT_EQ(next.food_lift, 0);
    EXPECT_EQ(int(next.state), FoodOrder::STATE_AT_TABLE);
}

TEST_F(TwoStoreyService, ThePorterWashesTheDirtyDishesAtTheSampleKitchensPlaces) {
    UnitPorter& porter = hire<UnitPorter>(ground, kitchen_index(), UnitStaff::TYPE_PORTER);
    // The dishwasher first; with it taken, the washing-up sink by hand.
    for (const int32_t order : {UnitPorter::ORDER_DISHWASHER, UnitPorter::ORDER_WASH_BY_HAND}) {
        SCOPED_TRACE(order);
        if (order == UnitPorter::ORDER_WASH_BY_HAND) {
            Item* washer = item_array.get(porter.preferred_wash_item);
            ASSERT_NE(washer, nullptr);
            ASSERT_EQ(washer->item_type, UnitPorter::TYPE_DISHWASHER);
            washer->user_slots.assign(1, 99);
        }
        firm.tableware_count = 3;
        bool washing = false;
        const int frames = staff_frames::run({&porter}, [&] {
            washing |= porter.order.order_id == order;
            return firm.tableware_count == 0 && porter.washing_count == 0;
        }, TWO_STOREY_FRAMES);
        EXPECT_LT(frames, TWO_STOREY_FRAMES);
        EXPECT_TRUE(washing);
        EXPECT_EQ(porter.washing_count, 0) << "washed, not taken and dropped";
    }
}

TEST_F(GroundStoreyService, AtTheTopSpeedTheServerTakesTheDishWhereverTheChefIdles) {
    serve_wherever_the_chef_idles();
}

TEST_F(LoftGroundStorey, AtTheTopSpeedTheServerTakesTheDishWhereverTheChefIdles) {
    EXPECT_GE(ground->item_sets.count, 5) << "the ground storey's tables";
    EXPECT_GE(upper->item_sets.count, 7) << "and the dining room upstairs";
    serve_wherever_the_chef_idles();
}
