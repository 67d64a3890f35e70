// A restaurant visit on the "plus" street: a party made for the restaurant starts on an unseen
// sidewalk, walks to the restaurant's entrance node (S) and its door, becomes customer units
// inside, and on leaving regroups before the door and walks back to the road.
#include "PedestrianKit.h"

#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "scene/View3D.h"
#include "screens/front/GameOpti.h"
#include "shell/GameOption.h"
#include "traffic/NodePath.h"
#include "traffic/RoadModel.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
class Visit : public PlusStreet {
protected:
    Firm diner;
    Floor ground;
    ItemDoor door;

    void SetUp() override {
        PlusStreet::SetUp();
        enter_test_firm(diner);
        diner.city_recno = town.city_id;
        id_list_add(town.firm_ids, diner.recno);
        // The restaurant's frame starts 200 units south of the crossing; its door point lies
        // at (48, 16) inside it, so its walkers stand 40 further at world (48, -144).
        diner.model_matrix = {};
        diner.model_matrix._11 = diner.model_matrix._22 = diner.model_matrix._33 = diner.model_matrix._44 = 1;
        diner.model_matrix._42 = -200;
        ground.width = ground.height = 16;
        ground.cells.assign(16 * 16, FloorCell{OPEN, 0});
        ground.recno = 1;
        ground.occupier_recno = diner.recno;
        floor_array.floors = {&ground};
        id_list_add(diner.floors, 1);
        door.recno = 1;
        door.x1 = 2, door.y1 = 0, door.x2 = 3, door.y2 = 0;
        item_array.items = {&door};
        diner.entrance_door_recno = 1;
        // Open all day, never past its last order.
        diner.opening_time = 0;
        diner.closing_time = diner.last_order_time = 1439;
        diner.road_node_a = diner.road_node_b = S;
        town.road_array->set_entrance(diner.recno, S, S);
    }
    void TearDown() override {
        walker_array.free_all();
        for (int32_t i = unit_array.size(); i >= 1; --i)
            if (unit_array.get_unit(i)) unit_array.del_unit(i);
        ground.units.clear();
        floor_array.floors.clear();
        item_array.items.clear();
        forget_test_firms();
        PlusStreet::TearDown();
    }

    // A party of n (1 alone) made for the restaurant.
    Visitor* party(int32_t n) {
        Visitor* lead = visitor_array.get(visitor_array.create_group(town.city_id, n == 1 ? 0 : n, diner.recno));
        lead->target_occupier_id = int16_t(diner.recno);
        return lead;
    }
    std::vector<Visitor*> people(Visitor* lead) {
        std::vector<Visitor*> out;
        for (int32_t i = 0; i < lead->party_size(); ++i)
            out.push_back(lead->in_group ? visitor_array.get(lead->group->entries[i].visitor_id) : lead);
        return out;
    }
    // Ticks the whole walker array for `ms` of game time.
    void tick(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += uint32_t(sys.game_step_ms)) {
            sys.game_time_ms += uint32_t(sys.game_step_ms);
            walker_array.process();
        }
    }
    int32_t live_walkers() const {
        int32_t n = 0;
        for (int32_t i = 1; i <= walker_array.size(); ++i)
            n += walker_array.get(i) != nullptr;
        return n;
    }
};
} // namespace

TEST_F(Visit, APartyWalksInAndBecomesCustomersWithTheirRoadPiece) {
    Visitor* lead = party(3);
    // Townspeople: each takes the restaurant's cuisine as it becomes a customer.
    diner.cuisine_class = 3;
    for (Visitor* v : people(lead))
        v->origin = Visitor::LOCAL, v->menu_byte = 0;
    const int32_t id = walker_array.send_to_restaurant(diner.recno, int32_t(lead->id));
    ASSERT_NE(id, 0);
    Walker* w = walker_array.get(id);
    ASSERT_NE(w->route, nullptr) << "the leader follows its route to the entrance";
    EXPECT_EQ(w->route->get(w->route->count())->id, S);
    for (Visitor* v : people(lead))
        EXPECT_EQ(v->will_go, 1);

    tick(20000);
    EXPECT_EQ(live_walkers(), 0) << "every walker finished at the door";
    EXPECT_EQ(ground.units.size(), 3u);
    EXPECT_EQ(diner.arrivals_today, 1) << "one arrival counted at the entrance";
    std::set<int32_t> cells;
    for (Visitor* v : people(lead)) {
        SCOPED_TRACE(v->id);
        EXPECT_EQ(int(v->walker_id), 0);
        Unit* u = unit_array.get_unit(v->customer_unit_id);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->visitor_id, int32_t(v->id));
        EXPECT_EQ(u->road_piece_id, 2) << "the piece of S it came from";
        EXPECT_EQ(v->menu_byte, 3) << "the customer read its visitor as it was made";
        cells.insert(u->cell_x() * 100 + u->cell_y());
    }
    EXPECT_EQ(cells.size(), 3u) << "each on its own place";
}

TEST_F(Visit, APersonWithoutAPlaceWalksOnAloneAndIsRetiredLater) {
    // Two free blocks only: the leader and one friend find room.
    ground.set_cell_type(0, 0, 15, 15, BLOCKED_ITEM);
    ground.set_cell_type(2, 2, 3, 3, OPEN);
    ground.set_cell_type(8, 2, 9, 3, OPEN);
    Visitor* lead = party(3);
    ASSERT_NE(walker_array.send_to_restaurant(diner.recno, int32_t(lead->id)), 0);
    tick(20000);
    EXPECT_EQ(ground.units.size(), 2u);
    EXPECT_EQ(lead->party_size(), 2) << "the third left the party";
    Visitor* alone = nullptr;
    for (int32_t i = 1; i <= visitor_array.size(); ++i)
        if (Visitor* v = visitor_array.get(i); v && v->walker_id) alone = v;
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->in_group, 0);
    EXPECT_EQ(int16_t(alone->target_occupier_id), 0);
    Walker* w = walker_array.get(alone->walker_id);
    EXPECT_EQ(w->role, Walker::SINGLE);
    EXPECT_EQ(w->entering_occupier_id, 0);
    // Unseen and bound nowhere, it may go home: without a home emitter it is deleted.
    w->interval = WalkerArray::RETIRE_INTERVAL + 1;
    ASSERT_TRUE(walker_array.can_retire(w->id));
    const int32_t gone = int32_t(alone->id);
    walker_array.retire(w->id);
    EXPECT_EQ(visitor_array.get(gone), nullptr);
}

TEST_F(Visit, ARestaurantThatTakesNobodyIsPassedBy) {
    diner.opening_state = 2;
    Visitor* lead = party(1);
    ASSERT_NE(walker_array.send_to_restaurant(diner.recno, int32_t(lead->id)), 0);
    tick(20000);
    EXPECT_TRUE(ground.units.empty());
    EXPECT_EQ(diner.arrivals_today, 0);
    ASSERT_NE(walker_array.get(lead->walker_id), nullptr);
    EXPECT_EQ(walker_array.get(lead->walker_id)->entering_occupier_id, 0);
}

TEST_F(Visit, LeavingOneAtATimeThePartyRegroupsAfterTheLastHasStoodThreeSeconds) {
    Visitor* lead = party(3);
    ASSERT_NE(walker_array.send_to_restaurant(diner.recno, int32_t(lead->id)), 0);
    tick(20000);
    ASSERT_EQ(ground.units.size(), 3u);
    const float heading = 0;
    auto leave = [&](Visitor* v) {
        Unit* u = unit_array.get_unit(v->customer_unit_id);
        const float at[3] = {u->x + 16, u->y + 16 - 200, 0};
        const int32_t piece = u->road_piece_id;
        v->customer_unit_id = 0;
        for (size_t i = 0; i < ground.units.size(); ++i)
            if (ground.units[i] == u->recno) {
                ground.remove_unit(int32_t(i + 1));
                break;
            }
        return walker_array.spawn_from_restaurant(int32_t(v->id), diner.recno, piece, at, heading, 1);
    };
    std::vector<Visitor*> all = people(lead);
    std::vector<int32_t> walkers;
    for (Visitor* v : all) {
        walkers.push_back(leave(v));
        ASSERT_NE(walkers.back(), 0);
        const Walker* w = walker_array.get(walkers.back());
        EXPECT_EQ(w->role, v == lead ? Walker::LEADER : Walker::MEMBER);
        EXPECT_TRUE(w->flags & Walker::TO_WAITING_AREA);
        EXPECT_EQ(v->will_go, 0);
        tick(2000); // the next one comes out two seconds later
    }
    Walker* leader = walker_array.get(walkers[0]);
    Walker* last = walker_array.get(walkers[2]);
    for (int i = 0; i < 200 && last->walking; ++i)
        tick(100);
    ASSERT_FALSE(last->walking) << "the last one reached its spot";
    // Until the last one has stood there three seconds, the party waits.
    tick(2900);
    EXPECT_TRUE(leader->flags & Walker::TO_WAITING_AREA);
    EXPECT_EQ(leader->members.count, 0);
    tick(300);
    EXPECT_FALSE(leader->flags & Walker::TO_WAITING_AREA) << "regrouped";
    EXPECT_EQ(leader->members.count, 2);
    EXPECT_TRUE(door.passers.empty()) << "nobody is left in the door's queue";
    // Back to the building-entrance node, then wandering on from it.
    tick(10000);
    EXPECT_FALSE(leader->flags & Walker::WAITING_AREA_TO_ROAD);
    EXPECT_GT(int(leader->nodes[1]), 0);
}

TEST_F(Visit, ASingleThatDoesNotWalkOutIsPlacedOnItsTarget) {
    Visitor* v = party(1);
    const float at[3] = {40, -180, 0};
    const int32_t id = walker_array.spawn_from_restaurant(int32_t(v->id), diner.recno, 2, at, 0, 0);
    ASSERT_NE(id, 0);
    Walker* w = walker_array.get(id);
    const PathNode* s = graph->get_node(S);
    EXPECT_NEAR(w->x, s->position.x, 33);
    EXPECT_NEAR(w->y, s->position.y, 33);
    EXPECT_EQ(w->door_item_id, 0) << "placed past the door";
    // Its next processing takes it out of the waiting state.
    tick(500);
    EXPECT_FALSE(w->flags & Walker::TO_WAITING_AREA);
    // Refused: a visitor that still has a unit or a walker.
    EXPECT_EQ(walker_array.spawn_from_restaurant(int32_t(v->id), diner.recno, 2, at, 0, 0), 0);
}

TEST_F(Visit, PartiesStartOnAnUnseenSidewalkElseFarFromTheCamera) {
    // Both pieces plain streets; piece 1 (W, C, N) is drawn in the view.
    RoadModel plain;
    piece(1)->road_model = piece(2)->road_model = &plain;
    piece(1)->actor_id = 7;
    for (int round = 0; round < 8; ++round) {
        Visitor* v = party(1);
        const int32_t id = walker_array.send_to_restaurant(diner.recno, int32_t(v->id));
        ASSERT_NE(id, 0);
        const Walker* w = walker_array.get(id);
        const int32_t start = w->route ? w->route->get(0) ? w->route->get(0)->id : w->route->get(1)->id : w->nodes[1];
        EXPECT_NE(start, W) << "W's way in is seen";
        walker_array.del(id);
        v->walker_id = 0;
    }
    // Everything seen: the candidate farthest from the camera's target (the origin) is taken.
    piece(2)->actor_id = 8;
    graph->get_node(E)->position.x = 150;
    Visitor* v = party(1);
    const int32_t id = walker_array.send_to_restaurant(diner.recno, int32_t(v->id));
    ASSERT_NE(id, 0);
    const Walker* w = walker_array.get(id);
    ASSERT_NE(w->route, nullptr);
    EXPECT_EQ((w->route->get(0) ? w->route->get(0) : w->route->get(1))->id, E);
    piece(1)->road_model = piece(2)->road_model = nullptr;
}

TEST(VisitorStream, TheHoursShareByDivisionNeverDividesByZero) {
    struct Case {
        int32_t division;
        int8_t g, c;
        int16_t sum_g, sum_c;
        float want;
    } cases[] = {
        {1, 12, 3, 100, 50, 20 * 2 * 12 / 100.0f}, // restaurants follow the street table
        {2, 12, 3, 100, 50, 20 * 2 * 3 / 50.0f},   // coffee and dessert the cafe table
        {3, 12, 3, 100, 50, 20 * 2 * 3 / 50.0f},
        {0, 12, 3, 100, 50, 20 * 2.0f},            // any other keeps the whole
        {1, 12, 3, 0, 50, 0},                      // a table summing to 0 adds nothing
        {2, 12, 3, 100, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(stream_share(20, 2, c.division, c.g, c.sum_g, c.c, c.sum_c), c.want) << c.division;
}

TEST_F(Visit, WithOneAndAHalfPendingASingleComesOnlyOnTheOneInFourRoll) {
    visitor_array.generate_tuning_read = true;
    visitor_array.generate_interval = 30;
    visitor_array.generate_factor = 0; // the demand adds nothing: the pending figure decides
    diner.demand_a = 40;
    game_time.minutes = 600;
    int32_t sent = 0, waited = 0;
    misc.set_random_seed(77);
    for (int32_t pass = 1; pass <= 200; ++pass) {
        diner.pending_visitors = 1.7f;
        visitor_array.last_generate_minute = 560; // 40 minutes ago: a pass is due
        const int32_t before = visitor_array.size();
        visitor_array.generate_walkers();
        EXPECT_EQ(visitor_array.last_generate_minute, 600);
        if (visitor_array.size() == before) {
            ++waited;
            EXPECT_FLOAT_EQ(diner.pending_visitors, 1.7f);
            continue;
        }
        ++sent;
        const Visitor* v = visitor_array.get(visitor_array.size());
        EXPECT_EQ(v->party_size(), 1);
        EXPECT_EQ(int16_t(v->target_occupier_id), int16_t(diner.recno));
        EXPECT_NEAR(diner.pending_visitors, 0.7f, 1e-5);
    }
    EXPECT_GT(sent, 0);
    EXPECT_GT(waited, sent) << "three chances in four to wait";
    // The game-option menu holds the world still: no pass runs.
    game_option_menu.visible = 1;
    visitor_array.last_generate_minute = 560;
    visitor_array.generate_walkers();
    EXPECT_EQ(visitor_array.last_generate_minute, 560);
    game_option_menu.visible = 0;
    // Inside the interval nothing is generated.
    diner.pending_visitors = 5;
    visitor_array.last_generate_minute = 590;
    const int32_t before = visitor_array.size();
    visitor_array.generate_walkers();
    EXPECT_EQ(visitor_array.size(), before);
    game_time = GameTime();
}

TEST(WalkerShadow, WalkersAndWhatTheyCarryCastShadowsAsTheStreetsSignalsDo) {
    View3D city, shadow_map, plain;
    shadow_map.shadow_pass = 1;
    View3D* const saved_view = city_view.view;
    const int32_t saved_detail = game_option.shadow_detail;
    city_view.view = &city;
    Walker w;
    struct Case {
        int32_t detail;
        float distance;
        bool casts;
    } cases[] = {{0, 100, false}, {1, 2500, true}, {2, 2500.5f, false}, {3, 9000, true}};
    for (const Case& c : cases) {
        game_option.shadow_detail = c.detail;
        city.camera.distance = c.distance;
        EXPECT_EQ(w.casts_shadow(&shadow_map), c.casts) << c.detail;
        EXPECT_EQ(w.can_draw_in_view(&shadow_map, 1), c.casts ? 1 : 0);
        EXPECT_EQ(w.attachment.can_draw_in_view(&shadow_map, 1), c.casts ? 1 : 0);
        EXPECT_EQ(w.can_draw_in_view(&plain, 0), 1) << "an ordinary view always draws it";
    }
    city_view.view = saved_view;
    game_option.shadow_detail = saved_detail;
}
