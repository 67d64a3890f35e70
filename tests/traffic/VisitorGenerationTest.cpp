// The street population and the parties made for restaurants: the hour, the target, the
// hourly tables, the party builder and residents going out and coming home.
#include "PedestrianKit.h"

using Generation = PlusStreet;

TEST_F(Generation, HourTargetAndTables) {
    const int32_t hours[][2] = {{0, 0}, {59, 0}, {60, 1}, {1439, 23}, {1440, 23}, {5000, 23}, {-5, 0}};
    for (const auto& c : hours)
        EXPECT_EQ(hour_of_minute(c[0]), c[1]) << c[0];
    EXPECT_EQ(street_target(1000, 10, 1.0f, 14), 14);
    EXPECT_EQ(street_target(250, 10, 1.0f, 2), 1);   // 0.5 rounds away from zero
    EXPECT_EQ(street_target(150, 10, 1.0f, 1), 0);   // 0.15
    EXPECT_EQ(street_target(350, 10, 1.0f, -2), -1); // -0.7
    EXPECT_EQ(street_target(1000, 10, 1.0f, 0), 0);

    visitor_array.load_hourly_tables();
    EXPECT_EQ(visitor_array.generate[12], 14);
    EXPECT_EQ(visitor_array.get_sum_generate(), 161);
    // A table summing to 0 is counted again at each use, and adds nothing.
    for (int8_t& v : visitor_array.genecafe)
        v = 0;
    visitor_array.sum_genecafe = 0;
    EXPECT_EQ(visitor_array.get_sum_genecafe(), 0);
    visitor_array.genecafe[3] = 4;
    EXPECT_EQ(visitor_array.get_sum_genecafe(), 4);
}

TEST_F(Generation, GroupsBySize) {
    EXPECT_EQ(visitor_array.create_group(town.city_id, 5, 0), 0);
    EXPECT_EQ(visitor_array.size(), 0);
    const int32_t single = visitor_array.create_group(town.city_id, 0, 0);
    EXPECT_FALSE(visitor_array.get(single)->in_group);
    const int32_t couple = visitor_array.create_group(town.city_id, 1, 0);
    const Visitor* lead = visitor_array.get(couple);
    ASSERT_TRUE(lead->group && lead->group->count == 2);
    const Visitor* partner = visitor_array.get(lead->group->entries[1].visitor_id);
    EXPECT_NE(partner->sex, lead->sex);
    EXPECT_LE(std::abs(partner->age - lead->age), 4);
    EXPECT_EQ(lead->group->kind, VisitorGroup::COUPLE);
    EXPECT_EQ(lead->group->entries[1].role, VisitorGroup::PARTNER);
    for (int32_t size : {2, 3, 4}) {
        const Visitor* v = visitor_array.get(visitor_array.create_group(town.city_id, size, 0));
        ASSERT_TRUE(v->group);
        EXPECT_EQ(v->group->count, size);
        EXPECT_EQ(v->group->kind, size);
        for (int32_t i = 1; i < size; ++i)
            EXPECT_EQ(visitor_array.get(v->group->entries[i].visitor_id)->social_class, v->social_class);
    }
    EXPECT_EQ(town.visitor_ids.count, 1 + 2 + 2 + 3 + 4);
    EXPECT_EQ(visitor_array.get(single)->home_emitter_id, 0);
}

TEST_F(Generation, ResidentsGoOutToTheTargetAndTheSurplusGoesHome) {
    visitor_array.load_hourly_tables();
    city_res.get(1)->percentages[0] = 10;
    for (int i = 0; i < 30; ++i)
        resident(west_emitter);
    // 1000 people, 10 % walkers, hour 12 of weight 14: 14 should walk. One party per emitter
    // and pass, and a pass only after GVISINTR minutes.
    visitor_array.leave_walker_emitters(720);
    EXPECT_EQ(town.walker_ids.count, 0); // the timer starts here
    visitor_array.leave_walker_emitters(724);
    EXPECT_EQ(town.walker_ids.count, 0);
    visitor_array.leave_walker_emitters(726);
    const int32_t out = town.walker_ids.count;
    EXPECT_GE(out, 1);
    for (int32_t m = 732; m < 1000 && visitor_array.get(1); m += 6)
        visitor_array.leave_walker_emitters(m);
    int32_t walking = 0;
    for (int32_t i = 1; i <= visitor_array.size(); ++i)
        if (const Visitor* v = visitor_array.get(i); v && v->walker_id) ++walking;
    EXPECT_GE(walking, 14);
    EXPECT_LE(walking, 14 + 3);
    // At 03:00 (weight 0) every walker that may go is sent home.
    for (int32_t i = 1; i <= walker_array.size(); ++i)
        if (Walker* w = walker_array.get(i)) w->interval = 500;
    visitor_array.leave_walker_emitters(180);
    EXPECT_EQ(town.walker_ids.count, 0);
    EXPECT_EQ(walker_emitter_array.get(west_emitter)->visitors.count, 30);
}

// Over the target, the surplus that may go home goes in the tick that counts it, and a walker
// just seen stays; a scripted person who may go leaves at once, and the rest are weighed again
// after it, with the same outcome.
TEST_F(Generation, TheSurplusGoesHomeInTheTickThatCountsItButNotWhoWasJustSeen) {
    visitor_array.load_hourly_tables();
    city_res.get(1)->percentages[0] = 10;
    for (int i = 0; i < 30; ++i)
        resident(west_emitter);
    for (bool one_scripted : {false, true}) {
        SCOPED_TRACE(one_scripted ? "one scripted" : "none scripted");
        for (int32_t m = 720; m < 1000; m += 6)
            visitor_array.leave_walker_emitters(m);
        // Two who walk alone: one just seen, one perhaps scripted.
        std::vector<Walker*> alone;
        for (int32_t i = 1; i <= town.walker_ids.count; ++i) {
            Walker* w = town.get_walker(i);
            w->interval = 500;
            if (!visitor_array.get(w->visitor_id)->in_group) alone.push_back(w);
        }
        ASSERT_GE(alone.size(), 2u);
        ASSERT_GT(town.walker_ids.count, 2);
        Walker* seen = alone[0];
        seen->interval = 100;
        Visitor* scripted = visitor_array.get(alone[1]->visitor_id);
        scripted->scripted = one_scripted;
        visitor_array.leave_walker_emitters(180); // weight 0: nobody should walk
        ASSERT_EQ(town.walker_ids.count, 1);
        EXPECT_EQ(town.get_walker(1), seen);
        EXPECT_EQ(int(scripted->walker_id), 0); // a packed field, compared by value
        scripted->scripted = 0;
        seen->interval = 500;
        visitor_array.leave_walker_emitters(180);
        EXPECT_EQ(town.walker_ids.count, 0);
        EXPECT_EQ(walker_emitter_array.get(west_emitter)->visitors.count, 30);
    }
}
