// Walker emitters and visitors: population shares, spawn nodes and visibility; the rolls,
// limits, parties and the coming and going at emitters.
#include "PedestrianKit.h"
#include "city/CityRes.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Emitters = PlusStreet;
using Visitors = PlusStreet;

TEST_F(Emitters, SharesFollowTheWeightsAndIdsStayAfterDelete) {
    EXPECT_EQ(walker_emitter_array.get(west_emitter)->get_population_share(), 250);
    EXPECT_EQ(walker_emitter_array.get(east_emitter)->get_population_share(), 750);
    // A new emitter takes weight 100 and residential kind; deleting the middle one keeps ids.
    const int32_t third = walker_emitter_array.add(town.city_id, 0, 0);
    EXPECT_EQ(walker_emitter_array.get(third)->kind, WalkerEmitter::RESIDENTIAL);
    EXPECT_EQ(walker_emitter_array.get(third)->get_population_share(), 200);
    walker_emitter_array.del(east_emitter);
    EXPECT_EQ(walker_emitter_array.get(east_emitter), nullptr);
    EXPECT_EQ(walker_emitter_array.get(west_emitter)->id, west_emitter);
    EXPECT_EQ(walker_emitter_array.get(third)->id, third);
    EXPECT_EQ(town.get_walker_emitter_count(), 2);
    EXPECT_EQ(walker_emitter_array.get(third)->get_population_share(), 500);
    // An emitter of weight 0 gets nothing, even as the city's only weight.
    walker_emitter_array.del(west_emitter);
    walker_emitter_array.get(third)->capacity_weight = 0;
    EXPECT_EQ(walker_emitter_array.get(third)->get_population_share(), 0);
    EXPECT_EQ(walker_emitter_array.add(99, 0, 0), 0); // no such city
}

TEST_F(Emitters, SpawnNodeIsTheNearestWalkerNodeAndViewDependsOnItsRoadPieces) {
    WalkerEmitter* west = walker_emitter_array.get(west_emitter);
    WalkerEmitter* east = walker_emitter_array.get(east_emitter);
    ASSERT_NE(west->get_spawn_node(), nullptr);
    EXPECT_EQ(west->get_spawn_node()->id, W);
    EXPECT_EQ(east->get_spawn_node()->id, E);
    graph->get_node(E)->spawn_type = 1; // a car node no longer serves
    EXPECT_EQ(east->get_spawn_node()->id, C);
    graph->get_node(E)->spawn_type = 2;

    EXPECT_TRUE(west->is_out_of_view()); // no actors at all
    piece(1)->actor_id = 5;
    EXPECT_TRUE(west->is_out_of_view()); // an actor not drawn
    piece(1)->visible = 1;
    EXPECT_FALSE(west->is_out_of_view());
    EXPECT_TRUE(east->is_out_of_view()); // piece 2 holds E
    graph->get_node(W)->owners[0] = 0;
    EXPECT_FALSE(west->is_out_of_view()); // no road piece to tell by
}

// Leaving is taken from the visitor's own entry, not searched for: the others keep their
// order (companions and the next to go out are taken from the newest), the empty entries are
// passed over, and the list is packed before it grows past twice its visitors and for saving.
TEST_F(Emitters, LeavingKeepsTheOthersInOrderAndThePackedListIsTheSame) {
    WalkerEmitter* home = walker_emitter_array.get(west_emitter);
    home->clear_visitors();
    std::vector<Visitor*> people;
    for (int i = 0; i < 100; ++i)
        people.push_back(resident(west_emitter));
    const auto listed = [&] {
        std::vector<int32_t> ids;
        for (int32_t i = home->visitors.count; i >= 1; --i)
            if (const Visitor* v = home->get_visitor(i)) ids.push_back(int32_t(v->id));
        return ids;
    };
    std::vector<int32_t> expected;
    for (int i = 99; i >= 0; --i)
        if (i % 3 != 0) expected.push_back(int32_t(people[size_t(i)]->id));
    ASSERT_EQ(home->visitor_count(), 100);
    for (int i = 0; i < 100; i += 3)
        home->remove_visitor(int32_t(people[size_t(i)]->id));
    EXPECT_EQ(home->visitor_count(), 66);
    EXPECT_EQ(listed(), expected);
    home->remove_visitor(int32_t(people[0]->id)); // gone already: nothing
    EXPECT_EQ(home->visitor_count(), 66);

    // The newest leaving shortens the list at once; many leaving pack it.
    home->remove_visitor(int32_t(people[98]->id));
    expected.erase(expected.begin());
    EXPECT_EQ(home->get_visitor_id(home->visitors.count), int32_t(people[97]->id));
    for (int i = 1; i < 60; i += 3)
        home->remove_visitor(int32_t(people[size_t(i)]->id));
    for (int i = 1; i < 60; i += 3)
        expected.erase(std::find(expected.begin(), expected.end(), int32_t(people[size_t(i)]->id)));
    EXPECT_EQ(listed(), expected);
    EXPECT_LE(home->visitors.count, 2 * home->visitor_count() + WalkerEmitter::VISITOR_GROW_STEP);

    // Packed, as for saving: no empty entry, the same order; a list read back holds no hints,
    // and leaving still finds the entry.
    home->pack_visitors();
    EXPECT_EQ(home->visitors.count, home->visitor_count());
    EXPECT_EQ(listed(), expected);
    for (Visitor* v : people)
        v->emitter_slot = 0;
    home->remove_visitor(int32_t(people[50]->id));
    home->remove_visitor(int32_t(people[53]->id));
    for (int32_t id : {int32_t(people[50]->id), int32_t(people[53]->id)})
        expected.erase(std::find(expected.begin(), expected.end(), id));
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(home->visitor_count(), int32_t(expected.size()));
}

TEST_F(Visitors, RollsFallInTheirBands) {
    int bands[4] = {};
    for (int r = 1; r <= 100; ++r)
        ++bands[age_group_of_roll(r, 33, 33)];
    EXPECT_EQ(bands[Visitor::CHILD], 33);
    EXPECT_EQ(bands[Visitor::ADULT], 33);
    EXPECT_EQ(bands[Visitor::SENIOR], 34);
    for (int r = 1; r <= 100; ++r) {
        EXPECT_EQ(age_group_of_roll(r, 0, 100), Visitor::ADULT);
        EXPECT_EQ(age_group_of_roll(r, 0, 0), Visitor::SENIOR);
    }
    // Percentages summing to 90 leave the class as it was for 10 of 100 rolls.
    const int8_t pct[7] = {10, 20, 20, 10, 10, 10, 10};
    int kept = 0;
    for (int r = 0; r < 100; ++r)
        kept += social_class_of_roll(r, pct, 7, 99) == 99;
    EXPECT_EQ(kept, 10);
    EXPECT_EQ(social_class_of_roll(0, pct, 7, 99), 0);
    EXPECT_EQ(social_class_of_roll(10, pct, 7, 99), 1);
    EXPECT_EQ(social_class_of_roll(89, pct, 7, 99), 6);

    // Drawn ages stay inside their bands, and the sample town's classes come from its row.
    for (int i = 0; i < 200; ++i) {
        Visitor v;
        v.roll_age(0, 100, 0);
        EXPECT_TRUE(v.age >= 16 && v.age <= 49) << v.age;
        EXPECT_TRUE(v.sex == 1 || v.sex == 2);
        v.roll_age(100, 0, 2);
        EXPECT_TRUE(v.age >= 0 && v.age <= 15 && v.sex == 2) << v.age;
        v.roll_age(0, 0, 1);
        EXPECT_TRUE(v.age >= 50 && v.age <= 99) << v.age;
    }
    std::memcpy(city_res.get(1)->group7[0], pct, 7);
    Visitor* v = visitor_array.get(visitor_array.add(town.city_id));
    int counts[100] = {};
    for (int i = 0; i < 1000; ++i) {
        v->social_class = 99;
        v->roll_social_class();
        ++counts[v->social_class];
    }
    EXPECT_GT(counts[99], 50); // about one roll in ten keeps it
    EXPECT_LT(counts[99], 150);
}

TEST_F(Visitors, ExpectationCasesAndTheirClamps) {
    struct Case {
        int which, p, f, roll, offset, food, price;
    } cases[] = {
        {2, 100, 0, 0, 10, 50, 50},   // price rating 200 halved, food 0
        {0, 90, 50, 20, 10, 100, 90}, // food = p + roll - offset, clamped
        {0, 5, 50, 0, 10, 0, 5},      {1, 40, 70, 0, 10, 70, 60}, {1, 40, 98, 20, 10, 98, 100},
    };
    for (const Case& c : cases) {
        uint8_t food = 0;
        int16_t price = 0;
        expectation_case(c.which, c.p, c.f, c.roll, c.offset, food, price);
        EXPECT_EQ(food, c.food) << c.which << " " << c.p << " " << c.f;
        EXPECT_EQ(price, c.price) << c.which << " " << c.p << " " << c.f;
    }
    Visitor v;
    v.menu_byte = v.food_expectation = 9;
    v.price_expectation = 9;
    v.set_expectations(0);
    EXPECT_EQ(v.menu_byte + v.food_expectation + v.price_expectation, 0);
}

TEST_F(Visitors, NamesAndScriptsKeepTheirLimits) {
    Visitor v;
    v.set_name(std::string(32, 'a').c_str());
    EXPECT_EQ(std::strlen(v.name), 32u);
    v.set_name(std::string(33, 'b').c_str());
    EXPECT_EQ(v.name[0], 'a'); // refused: the old name stays
    v.set_script("");
    EXPECT_EQ(v.script_set, 1); // an empty script counts as set
    EXPECT_FALSE(v.has_script());
    v.set_script(std::string(260, 's').c_str());
    EXPECT_TRUE(v.has_script());
    v.script_set = 0;
    v.set_script(std::string(261, 't').c_str());
    EXPECT_EQ(v.script[0], 's');
    EXPECT_EQ(v.script_set, 0);
    EXPECT_EQ(social_class_from_name("local_upper"), 2);
    EXPECT_EQ(social_class_from_name("TOURIST_LOWER"), 3);
    EXPECT_EQ(social_class_from_name("MIDDLE"), -1);
    EXPECT_EQ(origin_from_name("Tourist"), 1);
    EXPECT_EQ(origin_from_name("LOCAL"), 0);
    EXPECT_EQ(origin_from_name("ALIEN"), -1);
}

TEST_F(Visitors, GroupBuildersFillAtMostFourEntries) {
    Visitor* friends[5];
    for (Visitor*& f : friends)
        f = resident(west_emitter);
    Visitor* child = resident(west_emitter, 8, Visitor::FEMALE);
    Visitor* partner = resident(west_emitter, 40, Visitor::FEMALE);
    Visitor* lead = resident(west_emitter, 35, Visitor::MALE);
    WalkerEmitter* home = walker_emitter_array.get(west_emitter);

    lead->add_partner();
    ASSERT_TRUE(lead->in_group);
    EXPECT_EQ(lead->group->kind, VisitorGroup::COUPLE);
    EXPECT_EQ(int(lead->group->entries[1].visitor_id), int32_t(partner->id));
    EXPECT_EQ(partner->emitter_id, 0); // left without going out
    lead->add_child();
    EXPECT_EQ(lead->group->kind, VisitorGroup::COUPLE_WITH_CHILD);
    EXPECT_EQ(lead->group->entries[2].role, VisitorGroup::DAUGHTER);
    EXPECT_EQ(child->group, lead->group);
    EXPECT_TRUE(child->is_member && child->in_group);
    lead->add_friends(3); // one place left
    EXPECT_EQ(lead->group->count, 4);
    EXPECT_EQ(int(lead->group->entries[3].visitor_id), int32_t(friends[4]->id)); // the newest first
    lead->add_friends_of_age_group(0);
    EXPECT_EQ(lead->group->count, 4);
    EXPECT_EQ(home->visitor_count(), 1 + 4); // the leader and four friends stay listed
    EXPECT_EQ(partner->get_group_leader(), lead);

    // A member going home keeps the group; the leader going home dissolves it.
    partner->enter_emitter(west_emitter);
    EXPECT_EQ(lead->group->count, 4);
    EXPECT_TRUE(partner->in_group);
    lead->enter_emitter(west_emitter);
    EXPECT_EQ(lead->group, nullptr);
    EXPECT_FALSE(lead->in_group);
    for (Visitor* v : {child, partner, friends[4]})
        EXPECT_TRUE(!v->group && !v->in_group && !v->is_member);
    EXPECT_EQ(int(lead->walker_id), 0);
}

TEST_F(Visitors, FriendsKindsFollowTheAskedNumber) {
    for (int32_t n : {1, 2, 3}) {
        visitor_array.free_all();
        for (int i = 0; i < 5; ++i)
            resident(east_emitter);
        Visitor* lead = resident(east_emitter);
        lead->add_friends(n);
        EXPECT_EQ(lead->group->count, n + 1);
        EXPECT_EQ(lead->group->kind, n == 3 ? 4 : n == 2 ? 3 : 2);
        visitor_array.del(int32_t(lead->id)); // frees the group with it
    }
}

// An emitter in view lets nobody out: a leaving party goes back to its emitter whole.
TEST_F(Visitors, AFailedWalkOutPutsEveryoneBack) {
    for (int32_t p : {1, 2})
        piece(p)->actor_id = p, piece(p)->visible = 1;
    for (int32_t emitter : {west_emitter, east_emitter})
        for (int round = 0; round < 20; ++round) {
            visitor_array.free_all();
            walker_emitter_array.get(emitter)->clear_visitors();
            for (int i = 0; i < 6; ++i)
                resident(emitter);
            Visitor* v = resident(emitter);
            EXPECT_EQ(v->leave_emitter(true), 0);
            EXPECT_EQ(walker_array.size(), 0);
            WalkerEmitter* e = walker_emitter_array.get(emitter);
            EXPECT_EQ(e->visitor_count(), 7);
            for (int32_t i = 1; i <= 7; ++i) {
                const Visitor* o = visitor_array.get(i);
                EXPECT_EQ(o->emitter_id, emitter);
                EXPECT_TRUE(!o->group && !o->in_group && !o->is_member);
            }
            // A leaving resident is an adult or a senior.
            EXPECT_NE(v->get_age_group(), Visitor::CHILD);
        }
}

TEST_F(Visitors, ArrayIdsStayAndMonthClearsTargets) {
    const int32_t a = visitor_array.add(town.city_id), b = visitor_array.add(town.city_id);
    visitor_array.get(a)->target_occupier_id = 4;
    visitor_array.get(b)->target_occupier_id = 5;
    visitor_array.del(a);
    EXPECT_EQ(visitor_array.get(a), nullptr);
    EXPECT_EQ(visitor_array.get(b)->id, uint32_t(b));
    EXPECT_EQ(visitor_array.get(b)->city_id, town.city_id);
    visitor_array.clear_targets();
    EXPECT_EQ(int16_t(visitor_array.get(b)->target_occupier_id), 0);
    EXPECT_EQ(visitor_array.get_name(a), nullptr);
    EXPECT_STREQ(visitor_array.get_name(b), "");
}

TEST_F(Visitors, TheBuiltTuningHoldsEveryKeyThePedestriansRead) {
    for (const char* key :
         {"will/go", "single/a", "2fri/a", "2fri/s", "script", "script/f", "GVISINTR", "GVISINT"})
        EXPECT_STRNE(tuning_value("GVISITOR", key), "") << key;
    for (const char* key : {"speed", "speedR"})
        EXPECT_STRNE(tuning_value("WALKER", key), "") << key;
    for (const char* key : {"QERAND1", "QERAND2"})
        EXPECT_STRNE(tuning_value("UNIT", key), "") << key;
    EXPECT_EQ(visitor_tuning().will_go, 50);
    EXPECT_EQ(visitor_tuning().friends_senior, 20);
    EXPECT_FLOAT_EQ(walker_array.speed_min, 30);
    EXPECT_FLOAT_EQ(walker_array.speed_max, 50);
    EXPECT_FLOAT_EQ(walker_array.turn_rate, 3);
}
