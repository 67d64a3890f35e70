// The kinds of item with behaviour of their own: a door leaf's passers, a bench's one slot, a
// screen's pictures, a stage's group and places, a lamp's reach.
#include "item/ItemBench.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemLight.h"
#include "item/ItemRes.h"
#include "item/ItemScreen.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "render/TextureEffect.h"
#include "shell/Sys.h"
#include "support/TestPaths.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Drives special kinds of item directly through their own methods, mostly on bare objects with a
// few fields set. The screen tests share the static picture_count and period of ItemScreen, and
// the stage tests share the global item and group tables that the Stages fixture fills and
// empties. The lamp test needs the tuning file loaded before on_create, which sets the radius from
// it. The last test checks packing and unpacking of the texture effect word without an item.
TEST(KindBehaviour, ADoorLeafIsTakenWhilePeoplePass) {
    ItemDoorLeaf leaf;
    EXPECT_FALSE(leaf.is_occupied(-1));
    leaf.add_passer();
    leaf.add_passer();
    // Two passers less one still leaves the leaf taken, so passers are counted and not merely
    // flagged.
    leaf.remove_passer();
    EXPECT_TRUE(leaf.is_occupied(-1));
    leaf.remove_passer();
    EXPECT_FALSE(leaf.is_occupied(-1));
    leaf.add_passer();
    leaf.reset();
    EXPECT_EQ(leaf.passer_count, 0);
}

TEST(KindBehaviour, ABenchOffersOnlyItsFirstSlot) {
    ItemBench bench;
    EXPECT_EQ(bench.pick_free_slot(), -1) << "no slots";
    bench.user_slots = {0, 0};
    EXPECT_EQ(bench.pick_free_slot(), 0);
    bench.user_slots = {5, 0};
    EXPECT_EQ(bench.pick_free_slot(), -1) << "the second slot is never offered";
    EXPECT_EQ(bench.get_slot_unit(0), 5);
    // Slot 2 lies past the two slots and reads as 0, the same as a free one.
    EXPECT_EQ(bench.get_slot_unit(2), 0);
    bench.user_slots = {0, 0};
    // Both slots are free here, so the refusal comes from the REMOVING flag alone.
    bench.state_flags = Item::REMOVING;
    EXPECT_EQ(bench.pick_free_slot(), -1);
}

TEST(KindBehaviour, ScreensChangePicturesAtTheirOwnMoments) {
    // These statics are shared by all screens, so the test sets them to 0 again as it goes along.
    ItemScreen::picture_count = 2;
    ItemScreen::period = 30;
    ItemScreen one, two;
    // The two screens differ in nothing but recno, so the 3.19 minutes between their first changes
    // come from that number. The tolerance of 0.02 covers the search step of 0.01 on either side.
    one.recno = 1, two.recno = 2;
    // The first change after the start of the day, found in steps of a hundredth of a minute.
    auto first_change = [](const ItemScreen& s) {
        const int32_t start = s.pick_picture(0, true);
        for (int32_t k = 1; k < 100 * 60; ++k)
            if (s.pick_picture(float(k) / 100, true) != start) return float(k) / 100;
        return -1.0f;
    };
    const float a = first_change(one), b = first_change(two);
    ASSERT_GT(a, 0);
    EXPECT_NEAR(a - b, 3.19f, 0.02f);
    for (float minute : {0.0f, 100.0f, 1439.0f}) {
        const int32_t p = one.pick_picture(minute, true);
        EXPECT_GE(p, 1);
        EXPECT_LE(p, 2);
        EXPECT_EQ(one.pick_picture(minute, false), 0) << "a closed restaurant shows the blank picture";
    }
    // No pictures at all: the blank picture, never a division by nothing.
    ItemScreen::picture_count = 0;
    EXPECT_EQ(one.pick_picture(500, true), 0);
    // A zero period is guarded apart from a zero picture count, hence two pictures with no period.
    ItemScreen::period = 0;
    ItemScreen::picture_count = 2;
    EXPECT_EQ(one.pick_picture(500, true), 0);
    ItemScreen::picture_count = 0;
}

TEST(KindBehaviour, AScreenOwnsItsVideoPlayerForItsLife) {
    ItemScreen screen;
    screen.recno = 3;
    screen.on_create();
    ASSERT_NE(screen.video, nullptr);
    EXPECT_NE(screen.device_node.list, nullptr) << "listed with the device";
    screen.picture = 1;
    // Calls the listed handler by hand with its stored user_data, as a device notice would. The
    // picture was set to 1 first so that the change to NO_PICTURE shows.
    screen.device_node.handler(screen.device_node.user_data, 1, 0);
    EXPECT_EQ(screen.picture, ItemScreen::NO_PICTURE) << "a restored device has the picture laid again";
    // The node is a member of the local screen, so it has to leave the device's list before the
    // screen goes.
    screen.on_delete();
    EXPECT_EQ(screen.video, nullptr);
    EXPECT_EQ(screen.device_node.list, nullptr);
}

namespace {
// Fills the global tables before each stage test and empties them afterwards, so no records leak
// into the other tests.
class Stages : public ::testing::Test {
protected:
    void SetUp() override {
        // Item 1: a stage of 6 x 4 cells with its surface 30 high; item 2: a 2 x 1 prop.
        item_res.items.resize(2);
        item_res.item_count = 2;
        ItemInfo& stage = item_res.items[0];
        stage.width = 6, stage.height = 4, stage.surface_height = 30;
        ItemInfo& prop = item_res.items[1];
        prop.width = 2, prop.height = 1;
        perform_group_res.types.resize(2);
        perform_group_res.types[0].stage_item_type = 120;
        perform_group_res.types[1].stage_item_type = 119;
    }
    void TearDown() override {
        item_res.items.clear();
        item_res.item_count = 0;
        perform_group_res.types.clear();
        perform_group_array.clear();
    }
};
} // namespace

TEST_F(Stages, TheCentreAndThePlacesTurnWithTheStage) {
    // Places turn about the centre as blocks, and the result is the turned block's low corner. At
    // direction 2 the 6 x 4 stage covers 4 x 6 cells, so its centre is (10 + 2, 20 + 3) = (12,
    // 23). A member fills 2 x 2 cells: (1, 2) turns to x = -2 - 2 = -4 and y = 1, giving (8, 24).
    // At direction 4 the prop, 1 x 2 in the stage's own frame, goes to (13 - 1 - 1, 22 - 2 - 2) =
    // (11, 18).
    struct Case {
        uint8_t dir;
        int32_t cx, cy; // centre
        int32_t mx, my; // member at (1, 2)
        int32_t px, py; // prop at (1, 2)
        int32_t facing; // of an entry facing 2
    } cases[] = {
        {0, 13, 22, 14, 24, 14, 24, 2},
        {2, 12, 23, 8, 24, 8, 24, 4},   // the prop stands 2 wide at facing 4
        {4, 13, 22, 10, 18, 11, 18, 6}, // and 1 x 2 at facing 6
        {6, 12, 23, 14, 20, 14, 21, 0},
    };
    for (const Case& c : cases) {
        ItemStage stage;
        stage.item_id = 1;
        stage.direction = c.dir;
        stage.x1 = 10, stage.y1 = 20;
        int32_t x = 0, y = 0, z = 0, dir = 0;
        stage.get_centre(x, y);
        EXPECT_EQ(x, c.cx) << int(c.dir);
        EXPECT_EQ(y, c.cy) << int(c.dir);
        PerformGroupUnit member;
        member.x = 1, member.y = 2, member.z = 5, member.direction = 2;
        // The returned height is the stage's surface plus the member's own z, 30 + 5.
        EXPECT_EQ(stage.get_member_place(member, x, y, z, dir), 35);
        EXPECT_EQ(x, c.mx) << int(c.dir);
        EXPECT_EQ(y, c.my) << int(c.dir);
        // Facings add and wrap at 8: an entry facing 2 on a stage at 6 faces 0.
        EXPECT_EQ(dir, c.facing);
        PerformGroupItem prop;
        prop.x = 1, prop.y = 2, prop.z = 5, prop.direction = 2;
        prop.item = 2;
        stage.get_prop_place(prop, x, y, z, dir);
        EXPECT_EQ(x, c.px) << int(c.dir);
        EXPECT_EQ(y, c.py) << int(c.dir);
    }
}

TEST(KindBehaviour, LampsReachByTheirType) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    const float max_radius = 400; // [LIGHT] MAXRADIU of the sample tuning
    // Types 69 and 71 reach half the maximum, 200, while 70 and 10 reach a quarter, 100.
    for (const auto& [type, share] : {std::pair{69, 0.5f}, {71, 0.5f}, {70, 0.25f}, {10, 0.25f}}) {
        ItemLight lamp;
        lamp.item_type = int16_t(type);
        lamp.on_create();
        EXPECT_FLOAT_EQ(lamp.radius, max_radius * share) << type;
        EXPECT_FLOAT_EQ(lamp.intensity, 1);
    }
    game_play_res.free();
}

TEST(KindBehaviour, TheEffectWordOfAMaterialReadsBackAsWritten) {
    // An upgrade's animated materials and an actor's texture effect share one encoding.
    const int32_t mode = TextureEffect::stage_mode(0x1234, 3);
    // The word is 0x01031234: a marker in bit 24, the layer from bit 16, the effect in the low 16
    // bits.
    EXPECT_EQ(mode, 0x1000000 | (3 << 16) | 0x1234);
    EXPECT_TRUE(TextureEffect::is_stage_mode(mode));
    EXPECT_EQ(TextureEffect::effect_of(mode), 0x1234);
    EXPECT_EQ(TextureEffect::layer_of(mode), 3);
    EXPECT_FALSE(TextureEffect::is_stage_mode(0));
    EXPECT_EQ(TextureEffect::MATERIAL_FLAG, 0x100u);
}
