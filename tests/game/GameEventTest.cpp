// The game event list: its order by city, site and number, lookups that keep a person to one
// entry, clearing only once enabled, and the saved form that keeps the messages only.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "game/GameEventSys.h"
#include "game/MessageArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "firm/FirmTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Sites 1 and 2 in city 2, site 3 in city 1; units 1 to 4 stand at sites 2, 3, 2 and nowhere.
class EventWorld : public ::testing::Test {
protected:
    Firm firms[3];
    std::vector<std::unique_ptr<Unit>> units;

    void SetUp() override {
        const int16_t city_of[3] = {2, 2, 1};
        for (int s = 1; s <= 3; ++s) {
            firms[s - 1].city_recno = city_of[s - 1];
            enter_test_firm(firms[s - 1], s);
        }
        // Each restaurant's ground storey; a unit's site is the restaurant of the storey it stands on.
        for (int16_t s = 1; s <= 3; ++s) {
            auto* f = new Floor;
            floor_array.add(f);
            f->occupier_recno = s;
            f->storey = 1;
        }
        for (int16_t site : {2, 3, 2, 0}) {
            auto u = std::make_unique<Unit>();
            u->recno = int32_t(units.size() + 1);
            u->floor_recno = site;
            unit_array.units.push_back(u.get());
            units.push_back(std::move(u));
        }
    }
    void TearDown() override {
        game_event_sys.enabled = 1;
        game_event_sys.clear();
        message_array.clear();
        unit_array.units.clear();
        floor_array.free_all();
        forget_test_firms();
    }
    // "m<number>" or "u<number>" for each entry in list order.
    static std::vector<std::string> order() {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= game_event_sys.size(); ++i) {
            const GameEvent* e = game_event_sys.get_event(i);
            out.push_back(e->message ? "m" + std::to_string(e->message) : "u" + std::to_string(e->unit));
        }
        return out;
    }
};
} // namespace

TEST_F(EventWorld, EntriesSortByCityThenSiteWithPersonsBeforeMessages) {
    const int16_t m1 = message_array.add(1, "a", 2); // city 2, site 2
    const int16_t m2 = message_array.add(1, "b", 3); // city 1, site 3
    const int16_t m3 = message_array.add(1, "c", 1); // city 2, site 1
    const int16_t m4 = message_array.add(1, "d", 2);
    for (int16_t m : {m4, m1, m3, m2})
        game_event_sys.add_event(m, GameEventSys::KIND_MESSAGE);
    for (int16_t u : {3, 2, 1})
        game_event_sys.add_event(u, GameEventSys::KIND_UNIT);
    EXPECT_EQ(order(), (std::vector<std::string>{"u2", "m2", "m3", "u1", "u3", "m1", "m4"}));
    EXPECT_EQ(game_event_sys.get_event(1)->get_city(), 1);
    EXPECT_EQ(game_event_sys.get_event(4)->get_site(), 2);

    // A person in no restaurant and a message that has gone sort as site 0, first.
    game_event_sys.add_event(4, GameEventSys::KIND_UNIT);
    message_array.del(m3);
    game_event_sys.add_event(99, GameEventSys::KIND_MESSAGE);
    EXPECT_EQ(order().front(), "u4");
    EXPECT_EQ(order()[1], "m3");
    EXPECT_EQ(game_event_sys.get_event(0), nullptr);
    EXPECT_EQ(game_event_sys.get_event(game_event_sys.size() + 1), nullptr);
}

TEST_F(EventWorld, APersonMarkedTwiceThroughTheLookupStaysOneEntry) {
    // What the script built-ins do: look up first, add only when there is none.
    for (int i = 0; i < 2; ++i)
        if (!game_event_sys.find_event(1, GameEventSys::KIND_UNIT))
            game_event_sys.add_event(1, GameEventSys::KIND_UNIT);
    EXPECT_EQ(game_event_sys.size(), 1);
    EXPECT_EQ(game_event_sys.find_event(1, GameEventSys::KIND_MESSAGE), 0) << "kinds are kept apart";
    EXPECT_EQ(game_event_sys.find_event(0, GameEventSys::KIND_MESSAGE), 0);
    game_event_sys.del_event(1, GameEventSys::KIND_UNIT);
    EXPECT_EQ(game_event_sys.size(), 0);
}

TEST_F(EventWorld, ClearEmptiesOnlyAListThatWasEnabled) {
    game_event_sys.add_event(1, GameEventSys::KIND_UNIT);
    game_event_sys.clear();
    EXPECT_EQ(game_event_sys.size(), 1);
    game_event_sys.enable();
    game_event_sys.clear();
    EXPECT_EQ(game_event_sys.size(), 0);
    EXPECT_EQ(game_event_sys.enabled, 0);
}

TEST_F(EventWorld, ASaveKeepsTheMessageEntriesOnly) {
    FileTestDir tmp;
    const int16_t m1 = message_array.add(1, "a", 3);
    const int16_t m2 = message_array.add(1, "b", 1);
    game_event_sys.enable();
    game_event_sys.add_event(m1, GameEventSys::KIND_MESSAGE);
    game_event_sys.add_event(2, GameEventSys::KIND_UNIT);
    game_event_sys.add_event(m2, GameEventSys::KIND_MESSAGE);
    const std::vector<std::string> saved = order();
    {
        File f;
        f.file_create(tmp.path("events").c_str());
        ASSERT_EQ(game_event_sys.write_file(&f), 1);
    }
    EXPECT_EQ(std::filesystem::file_size(tmp.path("events")), 1u + 2 + 3 * 1 + 2 * 4);
    game_event_sys.clear();
    game_event_sys.add_event(3, GameEventSys::KIND_UNIT);
    {
        File f;
        f.file_open(tmp.path("events").c_str());
        ASSERT_EQ(game_event_sys.read_file(&f), 1);
    }
    EXPECT_EQ(game_event_sys.enabled, 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(saved, (std::vector<std::string>{"u2", "m1", "m2"}));
}
