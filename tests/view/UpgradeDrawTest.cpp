// Drawing a building's upgrade actor marks the record of the upgrade that actor shows as drawn
// this frame, and no other record.
#include "city/Building.h"
#include "interior/OccupierArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

namespace {
class UpgradeDraw : public ::testing::Test {
protected:
    View3D view3d;
    Scene scene;
    BaseView view{"TestView"};

    void SetUp() override {
        base_view_init();
        view3d.set_scene(&scene);
        view.view = &view3d;
        UpgradeItem sign, awning;
        sign.recno = 1, awning.recno = 2;
        firm_upgrade_item_res.upgrades = {sign, awning};
    }
    void TearDown() override {
        upgrade_item_array.clear();
        occupier_array.free_all();
        firm_upgrade_item_res.upgrades.clear();
        scene.deinit();
        base_view_deinit();
        sys.frame_time_ms = 0;
    }
};
} // namespace

TEST_F(UpgradeDraw, TheDrawnActorTouchesTheRecordItShows) {
    auto* building = new Building;
    const int32_t recno = occupier_array.append(building);
    ASSERT_EQ(occupier_array.get(recno), building);
    ASSERT_NE(upgrade_item_array.add_upgrade(1, recno), 0);
    ASSERT_NE(upgrade_item_array.add_upgrade(2, recno), 0);
    ASSERT_EQ(building->upgrade_ids.count, 2);
    // The awning's actor; the sign has none in view.
    Actor* awning = view.add_actor(nullptr, OBJ_BUILDING, building);
    building->upgrade_actor_ids[1] = awning->slot;

    sys.frame_time_ms = 4321;
    BaseView::on_actor_event(awning, &view3d, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(firm_upgrade_item_res.get(2)->touch_time, 4321u);
    EXPECT_EQ(firm_upgrade_item_res.get(1)->touch_time, 0u) << "the sign was not drawn";
    EXPECT_EQ(firm_upgrade_item_res.get(2)->last_use_time, 0u) << "drawing is no model load";

    // Another event kind, or an actor whose slot the building no longer lists, touches nothing.
    sys.frame_time_ms = 5000;
    BaseView::on_actor_event(awning, &view3d, 2, nullptr, nullptr, nullptr);
    building->upgrade_actor_ids[1] = 0;
    BaseView::on_actor_event(awning, &view3d, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(firm_upgrade_item_res.get(2)->touch_time, 4321u);
    view.delete_actor(awning);
}
