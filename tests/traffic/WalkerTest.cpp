// Walkers on the plus street: crossings, turning, arrival, getting unstuck, parties, road
// pieces and the processing interval.
#include "PedestrianKit.h"

#include <cmath>

using Walkers = PlusStreet;

namespace {
constexpr float WALK_PI = 3.14159265358979f;
}

TEST_F(Walkers, InitStandsOnTheNodeFacingItsFirstLinkOnItsRoadPiece) {
    Visitor* v = resident(west_emitter);
    auto* w = new Walker;
    walker_array.entries.push_back(w);
    w->id = 1;
    EXPECT_FALSE(w->init(Walker::SINGLE, int32_t(v->id), nullptr));
    ASSERT_TRUE(w->init(Walker::SINGLE, int32_t(v->id), graph->get_node(W)));
    EXPECT_EQ(int(w->nodes[1]), W);
    EXPECT_FLOAT_EQ(w->x, -100);
    EXPECT_NEAR(w->get_h_dir(), 3 * WALK_PI / 2, 1e-5); // its first link runs C -> W
    EXPECT_EQ(int(w->road_piece_id), 1);
    EXPECT_EQ(piece(1)->walker_ids.count, 1);
    EXPECT_TRUE(w->speed >= 30 && w->speed <= 50);
    EXPECT_TRUE(w->lateral_offset >= -50 && w->lateral_offset <= 50);
    EXPECT_EQ(w->walking, 1);
    EXPECT_LE(uint32_t(w->anim_start), uint32_t(sys.game_time_ms));
    // Walking again changes nothing, not even the animation's phase.
    const uint32_t phase = w->anim_start;
    w->set_walking(1);
    EXPECT_EQ(uint32_t(w->anim_start), phase);
    // A node outside every map part is no place to stand.
    PathNode* far = graph->get_node(graph->create_node());
    far->position = {9000, 0, 0};
    auto* lost = new Walker;
    walker_array.entries.push_back(lost);
    EXPECT_FALSE(lost->init(Walker::SINGLE, int32_t(v->id), far));
}

TEST_F(Walkers, WaitsAtAStopLinkFacingTheTargetAndGoesOnAtGo) {
    Visitor* v = resident(west_emitter);
    link(W, C)->signal_state = 0;
    Walker* w = walker(v, Walker::SINGLE, W);
    run(w, 2000);
    EXPECT_FLOAT_EQ(w->x, -100); // still at the kerb
    EXPECT_EQ(w->walking, 0);
    EXPECT_NE(w->stopped_since, 0u);
    EXPECT_NEAR(std::fmod(w->get_h_dir() - WALK_PI / 2 + 4 * WALK_PI, 2 * WALK_PI), 0, 1e-4); // facing +x, toward C
    EXPECT_EQ(link(W, C)->occupancy, 0);
    link(W, C)->signal_state = 1;
    run(w, 500);
    EXPECT_GT(w->x, -100);
    EXPECT_EQ(w->walking, 1);
    EXPECT_EQ(w->stopped_since, 0u);
    EXPECT_EQ(link(W, C)->occupancy, 1);
    run(w, 5000); // over the crossing: the link is left again
    EXPECT_EQ(link(W, C)->occupancy, 0);
}

TEST_F(Walkers, CautionHoldsOnlyAWalkerComingFromAGoLink) {
    Visitor* v = resident(west_emitter);
    Walker* w = walker(v, Walker::SINGLE, W);
    for (PathLink* l : {link(C, E), link(C, N), link(C, S)})
        l->signal_state = -1;
    run(w, 8000); // reaches C over a go link: the caution links hold it
    EXPECT_FLOAT_EQ(w->x, 0);
    EXPECT_FLOAT_EQ(w->y, 0);
    EXPECT_EQ(w->walking, 0);
}

TEST_F(Walkers, TurnsTheShortWayAndLandsExactlyOnTheTarget) {
    Visitor* v = resident(west_emitter);
    Walker* w = walker(v, Walker::SINGLE, W);
    w->set_position(0, 0, 0);
    w->target[0] = 10, w->target[1] = 0, w->target[2] = 0; // wanted heading pi/2
    struct Case {
        float from, t, expected;
    } cases[] = {
        {WALK_PI / 2 + 0.5f, 0.2f, WALK_PI / 2 + 0.3f}, // down by t
        {WALK_PI / 2 - 0.5f, 0.2f, WALK_PI / 2 - 0.3f}, // up by t
        {WALK_PI / 2 + 0.5f, 1.0f, WALK_PI / 2},        // enough budget: exactly the wanted heading
        {WALK_PI / 2 - 4.0f, 0.2f, WALK_PI / 2 - 4.2f}, // 4 rad below is 2.28 above: the short way is down
    };
    for (const Case& c : cases) {
        w->set_h_dir(c.from);
        float d = 0, t = c.t;
        w->step_to_target(d, t);
        EXPECT_NEAR(w->get_h_dir(), c.expected, 1e-5) << c.from;
    }
    float d = 3, t = 0;
    EXPECT_FALSE(w->step_to_target(d, t));
    EXPECT_FLOAT_EQ(w->x, 3);
    EXPECT_EQ(d, 0);
    w->target[1] = 0.001f;
    d = 100;
    EXPECT_TRUE(w->step_to_target(d, t));
    EXPECT_EQ(w->x, 10.0f);
    EXPECT_EQ(w->y, 0.001f);
    EXPECT_NEAR(d, 93, 1e-3);
}

TEST_F(Walkers, ADeadEndStopsTheWalkerWhichTurnsBackAfterFiveSeconds) {
    Visitor* v = resident(west_emitter);
    Walker* w = walker(v, Walker::SINGLE, N); // N has no way out
    run(w, 1000);
    EXPECT_EQ(w->walking, 0);
    EXPECT_EQ(w->stuck, 0);
    run(w, 5000);
    EXPECT_EQ(w->stuck, 1);
    run(w, 3000);
    EXPECT_EQ(w->walking, 1);
    EXPECT_LT(w->y, 100); // back along C -> N, against its direction
}

TEST_F(Walkers, APartyOfThreeKeepsTheFormationTable) {
    visitor_array.add(town.city_id);
    visitor_array.add(town.city_id);
    Visitor* lead = resident(west_emitter); // id 3: variant 0
    Visitor* second = resident(west_emitter);
    Visitor* third = resident(west_emitter);
    lead->add_friends(2);
    ASSERT_EQ(lead->group->count, 3);
    Walker* lw = walker(lead, Walker::LEADER, W);
    Walker* mw[2] = {walker(second, Walker::MEMBER, W), walker(third, Walker::MEMBER, W)};
    for (Walker* m : mw)
        lw->members.add(&m->id);
    const float expected[3][2] = {{-16, 0}, {16, 0}, {-16, 32}};
    Walker* all[3] = {lw, mw[0], mw[1]};
    for (int i = 0; i < 3; ++i) {
        float dx = 0, dy = 0;
        all[i]->get_formation_offset(0, dx, dy);
        EXPECT_NEAR(dx, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(dy, expected[i][1], 1e-4) << i;
    }
    lw->update_formation_centre();
    EXPECT_NEAR(lw->formation_offset[0], -16, 1e-4); // centred on the box (0, 16)
    EXPECT_NEAR(lw->formation_offset[1], -16, 1e-4);
    run(lw, 1500);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(mw[i]->x - lw->x, expected[i + 1][0] + 16, 1e-3);
        EXPECT_NEAR(mw[i]->y - lw->y, expected[i + 1][1], 1e-3);
        EXPECT_EQ(mw[i]->walking, lw->walking);
        EXPECT_EQ(mw[i]->get_h_dir(), lw->get_h_dir());
    }
    // Members never walk on their own.
    const float before = mw[0]->x;
    run(mw[0], 1000);
    EXPECT_EQ(mw[0]->x, before);
}

TEST_F(Walkers, RoadPieceListsFollowTheLeaderAndItsParty) {
    Visitor* lead = resident(west_emitter);
    Visitor* friend_ = resident(west_emitter);
    lead->add_friends(1);
    Walker* lw = walker(lead, Walker::LEADER, C);
    Walker* mw = walker(friend_, Walker::MEMBER, C);
    lw->members.add(&mw->id);
    EXPECT_EQ(piece(1)->walker_ids.count, 2);
    // Reaching C from W: C's first piece is the current one, so its second one is taken.
    lw->nodes[0] = W, lw->nodes[1] = C;
    lw->update_road_piece();
    EXPECT_EQ(int(lw->road_piece_id), 2);
    EXPECT_EQ(piece(1)->walker_ids.count, 0);
    EXPECT_EQ(piece(2)->walker_ids.count, 2);
    // Back to W: W's piece is one of C's.
    lw->nodes[0] = C, lw->nodes[1] = W;
    lw->update_road_piece();
    EXPECT_EQ(int(lw->road_piece_id), 1);
    EXPECT_EQ(piece(1)->walker_ids.count, 2);
    // Without a node behind, the piece both ends of the link share.
    lw->nodes[0] = 0, lw->nodes[1] = C, lw->nodes[2] = E;
    lw->links[1] = link(C, E)->id;
    lw->update_road_piece();
    EXPECT_EQ(int(lw->road_piece_id), 2);
    EXPECT_EQ(piece(2)->walker_ids.count, 2);
    EXPECT_EQ(piece(1)->walker_ids.count, 0);
    // A piece gone at teardown is reported and the teardown goes on.
    lw->road_piece_id = 7;
    lw->deinit();
    EXPECT_EQ(int(lw->road_piece_id), 0);
}

TEST_F(Walkers, IntervalGrowsFasterOutOfTheShownCityAndSpeedZeroMovesNothing) {
    Visitor* v = resident(west_emitter);
    Walker* w = walker(v, Walker::SINGLE, W);
    sys.game_step_ms = 10;
    for (int i = 0; i < 2000 && w->interval < 1250; ++i) {
        sys.game_time_ms += 10;
        w->process();
    }
    EXPECT_EQ(uint32_t(w->interval), 1250u);
    city_view.shown_city = &town;
    w->interval = 600;
    sys.game_time_ms += 1000;
    w->process();
    EXPECT_EQ(uint32_t(w->interval), 650u);
    sys.game_time_ms += 1000;
    w->process();
    EXPECT_EQ(uint32_t(w->interval), 650u);

    const float x = w->x, y = w->y;
    sys.game_speed = 0;
    sys.game_time_ms += 5000;
    w->process();
    EXPECT_EQ(w->x, x);
    EXPECT_EQ(w->y, y);
}

TEST_F(Walkers, SubStepsAreBoundedByTheGameSpeed) {
    Visitor* v = resident(west_emitter);
    Walker* w = walker(v, Walker::SINGLE, W);
    w->speed = 1000; // a long stride each frame
    sys.game_speed = 2;
    sys.game_step_ms = 10000;
    sys.game_time_ms += 10000;
    w->process();
    // 20 sub-steps at most, each ending at a node at the latest: the walker cannot be farther
    // than 20 links of 100 from where it started, and arrives somewhere on the street.
    EXPECT_LE(std::fabs(w->x) + std::fabs(w->y), 2000.0f);
}

TEST_F(Walkers, ByteQueueAndCells) {
    Walker w;
    EXPECT_EQ(w.queue_pop(), -1);
    EXPECT_TRUE(w.queue_push_back(3));
    EXPECT_TRUE(w.queue_push_front(1));
    for (uint8_t v = 4; v <= 6; ++v)
        EXPECT_TRUE(w.queue_push_back(v));
    EXPECT_FALSE(w.queue_push_back(7));
    EXPECT_EQ(w.queue_peek(), 1);
    EXPECT_EQ(w.queue_pop(), 1);
    EXPECT_EQ(w.queue_pop(), 3);
    w.x = 600, w.y = 257;
    EXPECT_EQ(w.cell_x(), 2);
    EXPECT_EQ(w.cell_y(), 1);
}

TEST_F(Walkers, SpawningIsRefusedForPeopleAlreadyOutOrInsideAndAtEmittersInView) {
    Visitor* v = resident(west_emitter);
    v->leave_emitter(false);
    v->customer_unit_id = 3;
    EXPECT_EQ(walker_array.spawn_at_node(graph->get_node(W), int32_t(v->id)), 0);
    v->customer_unit_id = 0;
    v->walker_id = 9;
    EXPECT_EQ(walker_array.spawn_at_node(graph->get_node(W), int32_t(v->id)), 0);
    v->walker_id = 0;
    // A failed start deletes the new walker again.
    PathNode* far = graph->get_node(graph->create_node());
    far->position = {9000, 0, 0};
    EXPECT_EQ(walker_array.spawn_at_node(far, int32_t(v->id)), 0);
    EXPECT_EQ(walker_array.get(1), nullptr);
    EXPECT_EQ(int(v->walker_id), 0);
    EXPECT_EQ(town.walker_ids.count, 0);

    // A party: refused while one member walks, else a leader with its members.
    Visitor* lead = resident(east_emitter);
    Visitor* a = resident(east_emitter);
    Visitor* b = resident(east_emitter);
    lead->add_friends(2);
    ASSERT_TRUE(lead->group && lead->group->count == 3);
    a->walker_id = 5;
    EXPECT_EQ(walker_array.spawn_at_node(graph->get_node(E), int32_t(lead->id)), 0);
    a->walker_id = 0;
    const int32_t id = walker_array.spawn_at_node(graph->get_node(E), int32_t(lead->id));
    ASSERT_NE(id, 0);
    Walker* lw = walker_array.get(id);
    EXPECT_EQ(lw->role, Walker::LEADER);
    EXPECT_EQ(lw->members.count, 2);
    for (Visitor* o : {a, b}) {
        ASSERT_NE(walker_array.get(o->walker_id), nullptr);
        EXPECT_EQ(walker_array.get(o->walker_id)->role, Walker::MEMBER);
    }
    EXPECT_EQ(town.walker_ids.count, 3);

    // Emitters let people out only while nobody sees their spawn node.
    Visitor* c = resident(west_emitter);
    piece(1)->actor_id = 1, piece(1)->visible = 1;
    EXPECT_EQ(walker_array.spawn_at_emitter(west_emitter, int32_t(c->id)), 0);
    piece(1)->visible = 0;
    EXPECT_NE(walker_array.spawn_at_emitter(west_emitter, int32_t(c->id)), 0);
    EXPECT_EQ(walker_array.spawn_at_emitter(99, int32_t(c->id)), 0);
}

TEST_F(Walkers, TheArrayStepsNothingWhilePausedAndDeletesFinishedWalkersAfterTheOthers) {
    Visitor* v = resident(west_emitter);
    Visitor* u = resident(west_emitter);
    for (Visitor* o : {v, u})
        o->leave_emitter(false);
    const int32_t a = walker_array.spawn_at_node(graph->get_node(W), int32_t(v->id));
    const int32_t b = walker_array.spawn_at_node(graph->get_node(E), int32_t(u->id));
    walker_array.get(b)->flags |= Walker::FINISHED;
    sys.game_speed = 0;
    sys.game_time_ms += 1000;
    walker_array.process();
    EXPECT_NE(walker_array.get(b), nullptr);
    EXPECT_EQ(uint32_t(walker_array.get(a)->last_process), sys.game_time_ms - 1000);
    sys.game_speed = 1;
    walker_array.process();
    EXPECT_EQ(walker_array.get(b), nullptr);
    EXPECT_EQ(uint32_t(walker_array.get(a)->last_process), uint32_t(sys.game_time_ms));
    EXPECT_EQ(piece(2)->walker_ids.count, 0);
}

TEST_F(Walkers, RetireRulesAndGoingHome) {
    Visitor* lead = resident(west_emitter);
    Visitor* mate = resident(west_emitter);
    lead->add_friends(1);
    lead->leave_emitter(false);
    const int32_t id = walker_array.spawn_at_node(graph->get_node(W), int32_t(lead->id));
    Walker* lw = walker_array.get(id);
    Walker* mw = walker_array.get(mate->walker_id);
    struct Case {
        const char* what;
        uint32_t interval;
        int16_t entering;
        bool drop_member;
        bool expected;
    } cases[] = {
        {"seen lately", 400, 0, false, false},
        {"unobserved", 450, 0, false, true},
        {"entering a restaurant", 450, 4, false, false},
        {"party not complete", 450, 0, true, false},
    };
    for (const Case& c : cases) {
        lw->interval = c.interval;
        lw->entering_occupier_id = c.entering;
        const int32_t kept = lw->members.count;
        if (c.drop_member) lw->members.count = 0;
        EXPECT_EQ(walker_array.can_retire(id), c.expected) << c.what;
        lw->members.count = kept;
    }
    lw->entering_occupier_id = 0;
    mw->interval = 1000;
    EXPECT_FALSE(walker_array.can_retire(mw->id)); // members go with their leader

    // Residents go home and their party dissolves; a person without a home is deleted.
    const int32_t member_id = mw->id; // the member is deleted with its leader
    walker_array.retire(id);
    EXPECT_EQ(walker_array.get(id), nullptr);
    EXPECT_EQ(walker_array.get(member_id), nullptr);
    for (Visitor* o : {lead, mate}) {
        EXPECT_EQ(o->emitter_id, west_emitter);
        EXPECT_EQ(int(o->walker_id), 0);
        EXPECT_FALSE(o->in_group);
    }
    EXPECT_EQ(walker_emitter_array.get(west_emitter)->visitors.count, 2);
    Visitor* guest = visitor_array.get(visitor_array.add(town.city_id));
    const int32_t guest_id = int32_t(guest->id);
    const int32_t g = walker_array.spawn_at_node(graph->get_node(E), guest_id);
    walker_array.retire(g);
    EXPECT_EQ(visitor_array.get(guest_id), nullptr);
    EXPECT_EQ(town.walker_ids.count, 0);
}
