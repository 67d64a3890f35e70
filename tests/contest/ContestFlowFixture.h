/*
 * Sets up and clears the shared state that cooking contest tests run on. SetUp builds one place
 * with a contest of two teams and three rounds, and tests reach these through the place, c and d
 * pointers. The helpers then add units, chefs or a company to the global arrays, so they need
 * SetUp to have run first. TearDown empties those globals so that nothing carries over into the
 * next test.
 */
#pragma once
// A place of the floor array holding a hand-made contest description, with helpers that make
// contest units, team chefs, candidates and the player's company.
#include "food/KnownRecipeSupport.h"
#include "../game/SampleSetTest.h"
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CCNamRes.h"
#include "contest/CookContDesc.h"
#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "screens/menu/RecipeIn.h"
#include "tables/AwardRes.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <vector>

class ContestFlow : public SampleSetTest {
protected:
    Place* place = nullptr;
    CookCont* c = nullptr;
    CookContDesc* d = nullptr;

    void SetUp() override {
        SampleSetTest::SetUp();
        call_log.start();
        place = new Place;
        // The index returned here is what the contest must report as its place, so the place joins
        // the array before it gets its contest name.
        const int32_t n = floor_array.add(place);
        place->set_contest_name("FLOW.TXT");
        c = place->cook_contest;
        // A failed ASSERT leaves SetUp at once with d still null; the test body is then skipped,
        // but TearDown still runs.
        ASSERT_EQ(c->place, n);
        ASSERT_STREQ(c->contest_name, "FLOW.TXT");
        // d and c->desc point to the same object, so a test can change the description through d
        // and the contest sees it.
        c->desc = d = new CookContDesc; // as if read from the pack
        d->max_team_size = 2;
        d->rounds.resize(3);
        d->teams.resize(2);
        for (int t = 0; t < 2; ++t) {
            d->teams[size_t(t)].competitors.resize(2);
            // The first value of each pair shifts by 10 per team: team 0 gets 2, 2, 5, 4 and team
            // 1 gets 12, 2, 15, 4, so the two areas differ.
            d->teams[size_t(t)].area[0] = int16_t(10 * t + 2);
            d->teams[size_t(t)].area[1] = 2;
            d->teams[size_t(t)].area[2] = int16_t(10 * t + 5);
            d->teams[size_t(t)].area[3] = 4;
        }
        d->player_slots.resize(2);
        // Only slot 1 gets values; slot 0 stays as resize made it.
        d->player_slots[1].cook = {6, 8, 1};
        d->player_slots[1].finish1 = {7, 12, 4};
        d->player_slots[1].finish2 = {8, 12, 5};
        const int16_t area[4] = {5, 7, 8, 9};
        std::copy(std::begin(area), std::end(area), d->player_area);
        cur_game.campaign_id = 0;
        cur_game.tutorial_id = 0;
    }
    void TearDown() override {
        floor_array.free_all();
        unit_array.free_all();
        item_array.free_all();
        // The list may hold the address of the fixture's own player member, so it is emptied
        // before the fixture is destroyed and the pointer dangles.
        group_array.groups.clear();
        award_array.clear();
        clear_test_known_recipes();
        cook_cont_reg_panel.candidates.clear();
        place_view.mode = 0;
        call_log.stop();
        SampleSetTest::TearDown();
    }

    // A contest unit in the place: team -1 the player's, and the chef it stands for.
    UnitPlayer* contest_unit(int8_t team, int8_t member, int16_t chef = 0) {
        const int32_t n = unit_array.add_unit(Unit::TYPE_PLAYER);
        UnitPlayer* u = unit_array.get_unit(n)->as_player();
        u->is_contest_unit = 1;
        u->cont_team = team;
        u->cont_member = member;
        u->cont_chef = chef;
        place->units.push_back(int16_t(n));
        return u;
    }
    // Puts the new chef's record number in the contest's team, but not in place->units, unlike
    // contest_unit.
    UnitChef* team_chef() {
        UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
        int16_t n = int16_t(chef->recno);
        c->team.add(&n);
        return chef;
    }
    // The chef goes on the registration panel's global list and is not added to c->team.
    UnitChef* candidate() {
        UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
        cook_cont_reg_panel.candidates.push_back(int16_t(chef->recno));
        return chef;
    }
    GroupPlayer player;
    // Replaces the whole group list with the one player member, so a second call only resets the
    // cash on the same object. The fixture owns it, and callers must not delete it.
    Group* player_group(float cash) {
        group_array.groups = {&player};
        player.cash = cash;
        return &player;
    }
};
