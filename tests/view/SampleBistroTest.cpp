// The sample scenario's "Corner Bistro" as a new game furnishes it: its ground storey has a sofa
// with two cushions on it and a stage on which the city's performance group plays from the
// start, both in its patio. The move tool carries the sofa with its cushions and the stage with
// its group; a second group hired for the stage ends the first one's show and takes the stage
// with props of its own.
#include "../city/SampleWorld.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmFileArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/ItemStageProp.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "people/PerformGroupStart.h"
#include "screens/front/FrontFixture.h"
#include "tables/ItemSetRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"
#include "view/CityViewMove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {
// Runs the furnished bistro of the sample city through the move tool and a change of performers.
// SetUp loads the resources, creates the city, finds the firm by its name, applies its saved
// layout and hires its performers; only then is storey 1 opened and kept in ground. The tests work
// on global arrays and the one global city view, so TearDown has to undo all of it. Items are
// looked up by record name through items_named, and looked up again after a move, since lifting
// sells an item and putting it back buys a new one.
class SampleBistro : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;
    Firm* bistro = nullptr;
    Floor* ground = nullptr;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        room_res.init();
        item_res.init();
        item_set_res.init();
        perform_group_res.init();
        firm_file_array.init();
        t_inter.load_text(); // the storey's refusals
        base_view_init();
        city_view.init();
        ASSERT_GT(city_array.create_city_by_res(city_res.find("BAYTOWN")), 0);
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
        // Record numbers start at 1, and get_firm may give null for a slot.
        for (int32_t i = 1; i <= firm_array.size(); ++i)
            if (Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant_name_res.find("CORNERB")) bistro = f;
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so it has to cope
        // with a half-built fixture.
        ASSERT_NE(bistro, nullptr);
        // As the scenario's start furnishes it.
        game_time.minutes = 480;
        bistro->apply_layout(firm_file_array.find("CORNERB.LAY"));
        // Comes after the layout, which brings the stage the group is hired for.
        hire_start_performers(bistro);
        city_view.select_occupier(bistro->recno, 1);
        ground = city_view.get_open_floor();
        ASSERT_NE(ground, nullptr);
        // The view must have opened the firm's own storey object, as the tests change the storey
        // through one and read it through the other.
        ASSERT_EQ(ground, bistro->get_floor(1));
        city_view.set_mode(CV_MODE_INTERIOR);
    }
    void TearDown() override {
        // A test may end in the move tool's mode, so the view goes back to plain viewing before
        // its storey and city are taken away.
        city_view.set_mode(CV_MODE_INTERIOR);
        perform_group_array.clear();
        city_view.select_occupier(0, 0);
        city_view.free_floor_sectors();
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        firm_file_array.deinit();
        perform_group_res.deinit();
        t_inter.free();
        item_set_res.deinit();
        item_res.deinit();
        room_res.deinit();
        world.reset();
        // Clears a file from the game's own map folder. If it isn't there, remove just returns
        // false.
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        floor_texture_res.deinit();
        wall_texture_res.deinit();
        base_view_deinit();
        // The clock is global and would carry 08:00 into the next test.
        game_time.minutes = 0;
        FrontFixture::TearDown();
    }
    // The ground storey's items of that record, in list order.
    std::vector<Item*> items_named(const char* name) const {
        const int32_t id = item_res.find_item(name);
        std::vector<Item*> found;
        // An item marked REMOVING can still be in the storey's list, so it is skipped here;
        // otherwise the counts after a lift or a change of group would be too high.
        for (const ItemRef& ref : ground->items)
            if (Item* it = item_array.get(ref.recno); it && it->item_id == id && !(it->state_flags & Item::REMOVING))
                found.push_back(it);
        return found;
    }
    // Gives the place in the storey's list counted from 1, or 0 if the item is not there.
    // collect_items_on_item wants this place, not the record number.
    int32_t position_of(const Item* item) const {
        for (size_t n = 1; n <= ground->items.size(); ++n)
            if (ground->items[n - 1].recno == item->recno) return int32_t(n);
        return 0;
    }
    float cash() const { return bistro->account.assets[ASSET_CASH]; }
};
} // namespace

TEST_F(SampleBistro, TheSofaSeatsTwoAndCarriesItsCushions) {
    const std::vector<Item*> sofas = items_named("SOFA01");
    ASSERT_EQ(sofas.size(), 1u);
    Item* sofa = sofas[0];
    ASSERT_NE(sofa->as_seat(), nullptr) << "a plain seat, no dining chair with a place setting";
    const ItemInfo& info = *item_res.get_item(sofa->item_id);
    EXPECT_EQ(info.use_spot_count, 2) << "two seats";
    EXPECT_GT(info.surface_height, 0);
    ASSERT_EQ(items_named("CUSHION01").size(), 2u);

    int32_t on_it[CityView::MAX_ATTACHMENTS];
    // Has to be a fatal check, as the loop below reads two entries that are only filled if two
    // were found.
    ASSERT_EQ(city_view.collect_items_on_item(position_of(sofa), on_it), 2);
    for (int32_t recno : {on_it[0], on_it[1]})
        EXPECT_EQ(item_array.get(recno)->item_id, item_res.find_item("CUSHION01"));

    // Lifted with the move tool: sold with both cushions, and bought again when put back.
    const float before = cash();
    // The expected refund is the full list price of the sofa and of both cushions, with nothing
    // taken off for use.
    const float value = item_res.get_price(sofa->item_id) + 2 * item_res.get_price(item_res.find_item("CUSHION01"));
    city_view.set_mode(CV_MODE_ITEM_MOVE);
    // From here on the old sofa pointer is not used again, because the item it points to has been
    // sold.
    ASSERT_TRUE(item_tools::lift(city_view, *ground, *sofa));
    EXPECT_EQ(city_view.attachment_count, 2);
    EXPECT_FLOAT_EQ(cash() - before, value);
    EXPECT_TRUE(items_named("CUSHION01").empty());
    ASSERT_TRUE(item_tools::put_back(city_view, *ground)) << city_view.edit_message;
    // Buying back costs exactly what the lift paid, so a move is free in the end.
    EXPECT_FLOAT_EQ(cash(), before);
    ASSERT_EQ(items_named("SOFA01").size(), 1u);
    ASSERT_EQ(items_named("CUSHION01").size(), 2u);
    // Takes the position of the newly bought sofa; the cushions must be attached to that one.
    EXPECT_EQ(city_view.collect_items_on_item(position_of(items_named("SOFA01")[0]), on_it), 2)
        << "the cushions lie on the sofa again";
}

TEST_F(SampleBistro, TheCitysGroupPlaysOnTheStageFromTheStart) {
    const std::vector<Item*> stages = items_named("STAGE01");
    ASSERT_EQ(stages.size(), 1u);
    ItemStage* stage = stages[0]->as_stage();
    ASSERT_NE(stage, nullptr);
    const PerformGroup* group = stage->get_perform_group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type, perform_group_res.find("DUO"));
    // The link is kept on both sides, the stage naming its group and the group its stage, and both
    // must agree.
    EXPECT_EQ(group->stage_item, stage->recno);
    EXPECT_EQ(bistro->performers.count, 1);
    EXPECT_EQ(bistro->get_perform_group(1), group);
    // At 08:00, before the show: the prop that stands outside it is on the stage.
    EXPECT_EQ(stage->props.size(), 1u);
    EXPECT_EQ(items_named("MUSSTAND01").size(), 1u);
    EXPECT_EQ(hire_start_performers(bistro), 0) << "a stage with its group hires no other";
    EXPECT_EQ(bistro->performers.count, 1);

    // The move tool lifts the stage, which ends the show; put back, the same group plays on.
    const int32_t group_recno = group->recno;
    city_view.set_mode(CV_MODE_ITEM_MOVE);
    ASSERT_TRUE(item_tools::lift(city_view, *ground, *stage));
    // While the stage is sold, the view remembers the group, so that putting the stage back can
    // give it the same one.
    EXPECT_EQ(city_view.moved_perform_group, group_recno);
    // The group's own record outlives the lift, and only its link to the stage is cleared.
    EXPECT_EQ(group->stage_item, 0);
    EXPECT_TRUE(items_named("MUSSTAND01").empty());
    ASSERT_TRUE(item_tools::put_back(city_view, *ground)) << city_view.edit_message;
    ASSERT_EQ(items_named("STAGE01").size(), 1u);
    ItemStage* again = items_named("STAGE01")[0]->as_stage();
    EXPECT_EQ(again->perform_group, group_recno);
    EXPECT_EQ(items_named("MUSSTAND01").size(), 1u);
}

TEST_F(SampleBistro, ASecondGroupEndsTheFirstShowAndBringsItsOwnProps) {
    ItemStage* stage = items_named("STAGE01")[0]->as_stage();
    PerformGroup* first = stage->get_perform_group();
    ASSERT_NE(first, nullptr);
    // A copy, because set_perform_group replaces the stage's own list.
    const std::vector<int16_t> old_props = stage->props;
    // Without any old props the loop further down would pass without checking anything.
    ASSERT_FALSE(old_props.empty());

    // The same type as the first group, so both bring equally many props and the sizes can be
    // compared.
    const int32_t second = bistro->hire_perform_group(perform_group_res.find("DUO"));
    ASSERT_GT(second, 0);
    stage->set_perform_group(second);
    EXPECT_EQ(stage->perform_group, second);
    EXPECT_EQ(first->stage_item, 0) << "the first show ended";
    EXPECT_EQ(perform_group_array.get(second)->stage_item, stage->recno);
    for (int16_t p : old_props) {
        const Item* prop = item_array.get(p);
        // A prop may be gone at once or only marked for removal; both count as taken away.
        EXPECT_TRUE(!prop || (prop->state_flags & Item::REMOVING)) << "the first group's prop " << p << " went";
    }
    ASSERT_EQ(stage->props.size(), old_props.size());
    for (int16_t p : stage->props) {
        Item* prop = item_array.get(p);
        ASSERT_NE(prop, nullptr);
        ASSERT_NE(prop->as_stage_prop(), nullptr);
        // Each new prop points back to its stage.
        EXPECT_EQ(prop->as_stage_prop()->stage, stage->recno);
    }
    // Counts over the whole storey, so a stand left behind but no longer in the stage's list would
    // show here.
    EXPECT_EQ(items_named("MUSSTAND01").size(), stage->props.size()) << "no prop of the first show is left";
}
