// The unit portraits over the sample figures: building a figure again, or for another unit,
// keeps one body and at most one head.
#include "../SampleFigures.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "people/UnitChef.h"
#include "render/GameFolderDevice.h"
#include "scene/View3D.h"
#include "screens/staff/UnitPortrait.h"
#include "shell/Sys.h"
#include "shell/SysTestReset.h"
#include "tables/GamePlayRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int32_t X1 = 300, Y1 = 200, X2 = 419, Y2 = 379;

class PortraitDraw : public GameFolderDevice {
protected:
    UnitChef chef;     // Norah, a whole-body model
    Unit customer;     // a body with a head
    UnitPortrait portrait;
    std::filesystem::path old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        GameFolderDevice::SetUp();
        SampleFigures::open_model_tables();
        load_sample_tuning();
        chef.recno = 1;
        chef.unit_type = Unit::TYPE_CHEF;
        chef.appearance.unique_model = int16_t(model_res.find("NORAH", 0));
        customer.recno = 2;
        customer.unit_type = Unit::TYPE_CUSTOMER;
        customer.appearance.body = int16_t(model_res.find_body("CHEF_F", 0));
        customer.appearance.head = int16_t(model_res.find_head("HEAD_F", 0));
        unit_array.units = {&chef, &customer};
        portrait.init(X1, Y1, X2, Y2, 35.0f, 0.0f);
        portrait.set_up_light();
    }
    void TearDown() override {
        portrait.deinit();
        unit_array.units.clear();
        game_play_res.free();
        SampleFigures::close_model_tables();
        GameFolderDevice::TearDown();
        std::filesystem::current_path(old_cwd);
    }
    int32_t actors_in_array() const {
        int32_t n = 0;
        for (int32_t i = 1; i <= portrait.actors->count; ++i)
            n += portrait.actors->get_actor(i) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(PortraitDraw, BuildingAgainKeepsOneFigure) {
    for (int32_t i = 0; i < 3; ++i) {
        portrait.show_unit(customer.recno);
        EXPECT_EQ(actors_in_array(), 2) << "one body and one head";
    }
    portrait.show_unit(chef.recno);
    EXPECT_EQ(actors_in_array(), 1) << "a whole-body model has no head";
    EXPECT_EQ(portrait.figure.head, nullptr);
    portrait.show_unit(99); // no such unit: the figure goes
    EXPECT_EQ(actors_in_array(), 0);
    EXPECT_EQ(portrait.figure.body, nullptr);
}

// A portrait's actors report to owners of the portrait's own: the kind words the views' actor
// handler acts on never land in the records that every figure of the model shares, while the
// handler still keeps those records' models in use.
TEST_F(PortraitDraw, TheSharedModelRecordsKeepTheirKindsAndStayInUse) {
    UniqueModel* whole = model_res.get_unique(chef.appearance.unique_model);
    UnitBody* body = model_res.get_body(customer.appearance.body);
    UnitHead* head = model_res.get_head(customer.appearance.head);
    ASSERT_TRUE(whole && body && head);
    whole->type = body->type = head->type = 77;
    portrait.show_unit(customer.recno);
    ASSERT_NE(portrait.figure.head, nullptr);
    EXPECT_EQ(portrait.figure.body->owner, &portrait.figure.body_owner);
    EXPECT_EQ(portrait.figure.body_owner.use, static_cast<UnitModelUse*>(body));
    EXPECT_EQ(portrait.figure.head_owner.use, static_cast<UnitModelUse*>(head));
    EXPECT_EQ(portrait.figure.head_owner.type, 24) << "the head's kind keeps its model in use";
    // A second portrait of another kind (the contest's preview kind) on the whole model.
    UnitPortrait other;
    other.init(X1, Y1, X2, Y2, 35.0f, 0.0f);
    other.set_up_light();
    other.show_unit(chef.recno);
    ASSERT_NE(other.figure.body, nullptr);
    other.figure.body_owner.type = 23;
    EXPECT_EQ(whole->type, 77);
    EXPECT_EQ(body->type, 77);
    EXPECT_EQ(head->type, 77);

    sys.frame_time_ms = 4321;
    whole->last_use_time = head->last_use_time = 0;
    BaseView::on_actor_event(other.figure.body, nullptr, 1, nullptr, nullptr, nullptr);
    BaseView::on_actor_event(portrait.figure.head, nullptr, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(whole->last_use_time, 4321u) << "stamped through the preview's owner";
    EXPECT_EQ(head->last_use_time, 4321u);
    other.deinit();
    whole->type = body->type = head->type = 0;
}
