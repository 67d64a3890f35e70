// One restaurant's tick: its steps in order, finished orders retired, units stepped in turn
// within their share, leaving customers sent back to the street, one group's music (the one
// nearest the camera) and the ambient lights of the selected restaurant.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodOrderArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCustomer.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/PerfGRes.h"
#include "item/ItemStage.h"
#include "item/PerformGroupArray.h"
#include "view/BaseView.h"
#include "scene/ActorArray.h"
#include "mesh/Actor.h"
#include "people/UnitChef.h"
#include "render/Light.h"
#include "scene/Sector.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

// A customer whose own pre-step tells which units the tick stepped, in order; one that still
// has walking to do asks for more passes.
struct SteppedGuest : Unit {
    static inline std::vector<int32_t> steps;
    bool walking = false;
    void pre_process_role() override {
        steps.push_back(recno);
        if (walking) action_frame_flag = 1;
    }
};

class Tick : public ::testing::Test {
protected:
    Firm firm;
    Floor floor;
    SteppedGuest guests[3];

    void SetUp() override {
        enter_test_firm(firm, 1);
        floor.recno = 1;
        floor.occupier_recno = 1;
        floor_array.floors = {&floor};
        id_list_add(firm.floors, 1);
        sys.game_speed = 1;
        sys.elapsed_ms = 0;
        SteppedGuest::steps.clear();
    }
    void TearDown() override {
        call_log.stop();
        forget_test_firms();
        floor_array.floors.clear();
        unit_array.units.clear();
        unit_array.freed_count = 0;
        item_array.items.clear();
        food_order_array.deinit();
        perform_group_array.clear();
        visitor_array.free_all();
        group_array.groups.clear();
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        city_view.camera_position[0] = city_view.camera_position[1] = city_view.camera_position[2] = 0;
        sys.game_speed = 0;
        game_time = GameTime();
    }
    // Three customers on the floor, units 1 to 3.
    void seat_guests() {
        for (int i = 0; i < 3; ++i) {
            guests[i].recno = i + 1;
            guests[i].floor_recno = 1;
            unit_array.units.push_back(&guests[i]);
            floor.units.push_back(int16_t(i + 1));
            firm.add_unit_to_list(i + 1);
        }
    }
    static int count(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : call_log.lines())
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
};
} // namespace

TEST_F(Tick, EachStepComesInItsPlace) {
    ItemDoor door;
    door.recno = 1;
    door.add_passer(5); // someone at the door: the door's step opens it
    item_array.items = {&door};
    firm.entrance_door_recno = 1;
    // The floors' step first: with a removal pending on a floor not shown, its items that are
    // staying are shown fully.
    ItemRef on_floor;
    on_floor.recno = 1;
    floor.items = {on_floor};
    floor.pending_removals = 1;
    door.alpha = 1;
    // Stamps a minute ago (a day back): the attraction and the demand are both due.
    firm.satisfaction = 40;
    firm.attraction_update_time = firm.demand_update_time = game_time.minutes + 1;
    call_log.start();
    firm.process();
    EXPECT_EQ(door.alpha, 254);
    EXPECT_EQ(door.door_state, ItemDoor::OPENING);
    floor.items.clear();
    EXPECT_EQ(firm.opening_state, 2) << "switched off: closed";
    EXPECT_FLOAT_EQ(firm.satisfaction_history[Firm::HISTORY_MONTHS - 1], 40) << "satisfaction stored";
    EXPECT_FLOAT_EQ(firm.attraction_update_time, game_time.minutes) << "attraction updated";
    EXPECT_FLOAT_EQ(firm.demand_update_time, game_time.minutes) << "demand exchanged";

    // No door: its step is left out. A computer-run restaurant only exchanges demand.
    firm.entrance_door_recno = 0;
    door.door_state = ItemDoor::CLOSED;
    call_log.start();
    firm.process();
    EXPECT_EQ(door.door_state, ItemDoor::CLOSED);
    GroupAI rival;
    group_array.groups = {&rival};
    firm.group_recno = 1;
    seat_guests();
    firm.demand_update_time = game_time.minutes + 1;
    call_log.start();
    firm.process();
    EXPECT_EQ(call_log.lines(), Lines{});
    EXPECT_FLOAT_EQ(firm.demand_update_time, game_time.minutes + 1) << "it takes no part in the exchange";
}

TEST_F(Tick, ADeselectedRestaurantStepsItsUnitsInTurnAfterFiveMinutes) {
    firm.set_selected(1);
    EXPECT_EQ(firm.detail_level, 1);
    game_time.minutes = 600;
    firm.set_selected(0);
    EXPECT_FLOAT_EQ(firm.deselected_at, 600);
    game_time.minutes = 605;
    firm.process();
    EXPECT_EQ(firm.detail_level, 1) << "five minutes are not more than five";
    game_time.minutes = 605.5f;
    firm.process();
    EXPECT_EQ(firm.detail_level, 2);

    // Selecting what is already selected changes nothing.
    firm.set_selected(0);
    game_time.minutes = 700;
    firm.set_selected(0);
    EXPECT_FLOAT_EQ(firm.deselected_at, 600);
    firm.set_selected(1);
    firm.detail_level = 2;
    firm.set_selected(1);
    EXPECT_EQ(firm.detail_level, 2);
}

TEST_F(Tick, ServedOrdersAreKeptAndOthersOnlyRetired) {
    // A seated customer (unit 1) on a dining chair (item 1) orders the menu's beverage; unit 2
    // is not a customer, so its orders do not stand.
    UnitCustomer guest;
    guest.recno = 1;
    guest.script_state = 1;
    Unit other;
    other.recno = 2;
    unit_array.units = {&guest, &other};
    ItemDiningChair chair;
    chair.recno = 1;
    item_array.items = {&chair};
    firm.create_food_menu();
    FoodMenu* menu = firm.get_food_menu();
    menu->add_beverage(1, 2.0f);
    struct Case {
        int32_t state;
        int16_t customer;
    } orders[] = {{5, 1}, {6, 1}, {2, 2}, {2, 1}, {5, 2}};
    for (const Case& c : orders) {
        FoodOrder o;
        o.fill(c.customer, 600, 1, firm.recno, 1, 2.0f, 0, nullptr, menu->get_beverage(1));
        o.state = c.state;
        firm.add_food_order(o);
    }
    firm.process_food_orders();
    ASSERT_EQ(firm.food_orders.count, 1);
    EXPECT_EQ(int(firm.get_food_order(1)->state), 2);
    EXPECT_EQ(firm.get_food_order(1)->check(), 0);
    ASSERT_EQ(firm.completed_orders.count, 2);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(int(firm.get_completed_order(n)->state), 5);
        EXPECT_EQ(int16_t(firm.get_completed_order(n)->firm), 1);
    }
    int live = 0;
    for (int32_t n = 1; n <= food_order_array.size(); ++n)
        live += food_order_array.get(n) != nullptr;
    EXPECT_EQ(live, 3) << "the retired orders left the order array";
    firm.free_food_menu();
}

TEST_F(Tick, ALeavingCustomerLowersTheShareOfTheRestOfTheStep) {
    seat_guests();
    guests[0].flags = Unit::FLAG_DELETE;
    call_log.start();
    firm.process_units();
    EXPECT_EQ(firm.get_unit_count(), 2);
    EXPECT_EQ(firm.units_per_tick, 2);
    EXPECT_EQ(SteppedGuest::steps.size(), 1u) << "the second unit's turn went to the third";
    EXPECT_EQ(unit_array.units[0], nullptr) << "the customer is gone";

    // Open, every unit steps in detail level 1, the last first, but none on the outdoor floor.
    Floor outside;
    outside.recno = 2;
    floor_array.floors.push_back(&outside);
    firm.outdoor_floor_recno = 2;
    guests[1].floor_recno = 2;
    firm.detail_level = 1;
    SteppedGuest::steps.clear();
    firm.process_units();
    EXPECT_EQ(SteppedGuest::steps, std::vector<int32_t>{3});
}

TEST_F(Tick, AClosedRestaurantStepsNoUnitButStillLetsCustomersGo) {
    seat_guests();
    firm.opening_state = 2;
    firm.detail_level = 1;
    guests[1].flags = Unit::FLAG_DELETE;
    call_log.start();
    firm.process_units();
    EXPECT_TRUE(SteppedGuest::steps.empty());
    EXPECT_EQ(floor.units, (std::vector<int16_t>{1, 3})) << "the leaving customer left its floor";
    EXPECT_EQ(firm.get_unit_count(), 2);
}

TEST_F(Tick, UnitsThatAskForMoreWalkingStepAgainInSlices) {
    seat_guests();
    firm.detail_level = 1;
    sys.game_speed = 4;
    // 100 ms at 0.1 units a ms, times the speed 4: 40 units, 15 now, then 15 and 10 more.
    sys.view_mode = VIEW_MODE_PLACE, sys.elapsed_ms = 100;
    unit_constants.walk_speed_inside = 0.1f * 1000;
    guests[2].walking = true;
    firm.process_units();
    EXPECT_EQ(SteppedGuest::steps, (std::vector<int32_t>{3, 2, 1, 3, 3}));
    EXPECT_FLOAT_EQ(unit_array.walk_step, 10);
    EXPECT_TRUE(unit_array.sub_step_units.empty());
}

TEST_F(Tick, AVisitorGoesBackToTheStreetUnlessAChefBearsItsName) {
    seat_guests();
    UnitChef chef;
    chef.recno = 4;
    chef.unit_type = Unit::TYPE_CHEF;
    chef.name = "Ann Lee";
    unit_array.units.push_back(&chef);
    firm.add_unit_to_list(4);
    for (const char* name : {"Bo Park", "Ann Lee"}) {
        auto* v = new Visitor;
        visitor_array.entries.push_back(v);
        v->id = uint32_t(visitor_array.size());
        v->set_name(name);
    }
    firm.x = 1000, firm.y = 2000;
    firm.place(0, 1000, 2000, 0, 0); // no kind: the model's corner is the centre
    guests[0].visitor_id = 1, guests[0].road_piece_id = 7;
    guests[0].x = 32, guests[0].y = 48;
    guests[0].at_entrance = 1;
    visitor_array.get(1)->customer_unit_id = 1;
    EXPECT_TRUE(firm.release_leaving_customer(&guests[0]));
    EXPECT_EQ(visitor_array.get(1)->customer_unit_id, 0) << "free to take a walker";
    EXPECT_EQ(guests[0].visitor_id, 0);
    EXPECT_EQ(floor.units, (std::vector<int16_t>{2, 3}));

    guests[1].visitor_id = 2, guests[1].road_piece_id = 7; // named like the chef
    guests[2].visitor_id = 1;                              // no road piece to walk from
    visitor_array.get(2)->customer_unit_id = 2;
    EXPECT_FALSE(firm.release_leaving_customer(&guests[1]));
    EXPECT_FALSE(firm.release_leaving_customer(&guests[2]));
    EXPECT_EQ(walker_array.size(), 0);
    EXPECT_EQ(firm.get_unit_count(), 1);
}

TEST_F(Tick, OnlyTheGroupNearestTheCameraPlaysMusic) {
    // Two stages of the restaurant, their models at x 100 and 900, each with a group of a type
    // that has music, playing all day.
    PerformGroupType& band = perform_group_res.types.emplace_back();
    band.recno = 1;
    band.music = 1;
    base_view_init();
    ItemStage stages[2];
    const float at[2] = {100, 900};
    for (int k = 0; k < 2; ++k) {
        stages[k].recno = int16_t(k + 1);
        stages[k].floor = 1;
        stages[k].actor_id = base_view_actors->add(nullptr);
        BaseView::get_actor(stages[k].actor_id)->set_position_xyz(at[k], 0, 0);
    }
    item_array.items = {&stages[0], &stages[1]};
    const int32_t near = firm.hire_perform_group(1), far = firm.hire_perform_group(1);
    PerformGroup* a = perform_group_array.get(near);
    PerformGroup* b = perform_group_array.get(far);
    ASSERT_TRUE(a && b);
    a->set_stage(1);
    b->set_stage(2);
    for (PerformGroup* g : {a, b})
        g->show_start = 0, g->show_end = 1440;
    city_view.camera_position[0] = 0;
    firm.process_perform_groups();
    EXPECT_TRUE(a->wants_music() && b->wants_music());
    EXPECT_EQ(firm.nearest_perform_group, near);

    city_view.camera_position[0] = 1000; // the camera moves to the other stage
    firm.process_perform_groups();
    EXPECT_EQ(firm.nearest_perform_group, far);

    // Closing stops the music.
    firm.opening_state = 2;
    firm.process_perform_groups();
    EXPECT_EQ(firm.nearest_perform_group, 0);
    EXPECT_FALSE(b->is_music_playing());
    for (PerformGroup* g : {a, b})
        g->clear_stage();
    item_array.items.clear();
    base_view_deinit();
    perform_group_res.types.clear();

    // Removing a group pays it and rates the performers again.
    firm.performance_rating = 200;
    firm.get_perform_group(1)->pay_rate = 10;
    firm.get_perform_group(1)->pay_due = 30;
    firm.remove_perform_group(1);
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_ENTERTAINMENT], 30) << "paid what it earned";
    EXPECT_EQ(firm.performance_rating, 0) << "the remaining group's appeal caps the rating";
    EXPECT_EQ(perform_group_array.get(near), nullptr);
    EXPECT_EQ(firm.performers.count, 1);
}

TEST_F(Tick, TheSelectedRestaurantRelightsItsAmbientLights) {
    Sector floor_lights, room_lights;
    for (uint32_t type : {1u, 2u, 3u})
        floor_lights.add_light()->type = type;
    room_lights.add_light()->type = 1;
    floor.light_set = &floor_lights;
    floor.get_room(list_test_room(floor, 2, 0, 0, 9, 9))->light_set = &room_lights;

    firm.set_ambient_brightness(0.4f);
    EXPECT_EQ(firm.lights_dirty, 0) << "not the selected restaurant";
    firm.lights_dirty = 1;
    firm.process_lighting();
    EXPECT_EQ(firm.lights_dirty, 0);
    EXPECT_FLOAT_EQ(floor_lights.get_light(0)->intensity, 0);

    city_view.selected_firm = &firm;
    city_view.selected_occupier = 0;
    firm.set_ambient_brightness(0.4f);
    EXPECT_EQ(firm.lights_dirty, 1);
    call_log.start();
    city_view.floor_lights_done = 1;
    firm.process_lighting();
    EXPECT_EQ(city_view.floor_lights_done, 0) << "the storey's items are lit again at the new level";
    EXPECT_FLOAT_EQ(floor_lights.get_light(0)->intensity, 0.4f);
    EXPECT_FLOAT_EQ(floor_lights.get_light(1)->intensity, 0.4f);
    EXPECT_FLOAT_EQ(floor_lights.get_light(2)->intensity, 0) << "not an ambient kind";
    EXPECT_EQ(floor_lights.get_light(1)->changed, 1);
    EXPECT_FLOAT_EQ(room_lights.get_light(0)->intensity, 0.4f);
    floor.light_set = nullptr;
    clear_test_rooms(floor);
}
