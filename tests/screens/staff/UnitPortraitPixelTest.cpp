// The unit portraits drawn on the offscreen device over the sample figures, at the sizes the
// panels give them: the figure's pixels show inside the rectangle and nothing changes outside.
#include "../SampleFigures.h"
#include "../ScreenFixture.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "screens/staff/UnitPortrait.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
constexpr uint32_t BACK = 0x203040;

class PortraitPixels : public ScreenFixture {
protected:
    UnitChef chef;         // Norah, a whole-body model
    UnitCustomer customer; // a body with a head
    SampleFigures figures;

    void SetUp() override {
        ScreenFixture::SetUp();
        figures.load();
        load_sample_tuning();
        chef.recno = 1;
        chef.unit_type = Unit::TYPE_CHEF;
        SampleFigures::whole_body(chef);
        customer.recno = 2;
        customer.unit_type = Unit::TYPE_CUSTOMER;
        SampleFigures::body_and_head(customer);
        unit_array.units = {&chef, &customer};
        sys.game_time_ms = 0;
    }
    void TearDown() override {
        unit_array.units.clear();
        game_play_res.free();
        figures.free();
        ScreenFixture::TearDown();
    }
};
} // namespace

// The three uses of the portrait: the chef assignment window's chef, and the dialogue box's
// customer and chef, each in its rectangle on a panel of one colour.
TEST_F(PortraitPixels, TheFigureShowsInsideItsRectangleAndNothingChangesOutside) {
    struct Case {
        const char* use;
        int32_t unit;
        int32_t x1, y1, x2, y2;
        float distance, target_x;
        PortraitLook look;
    };
    const Case cases[] = {
        {"chef assignment", 1, 418, 171, 472, 249, 35.0f, -2.0f, {0, PortraitStart::NOW, false, false}},
        {"dialogue customer", 2, 113, 429, 181, 498, 25.0f, 0.0f, {0, PortraitStart::ZERO, false, true}},
        {"dialogue chef", 1, 713, 429, 781, 498, 25.0f, 0.0f, {0, PortraitStart::NOW, true, false}},
    };
    for (const Case& c : cases) {
        UnitPortrait portrait;
        portrait.init(c.x1, c.y1, c.x2, c.y2, c.distance, c.target_x);
        portrait.look = c.look;
        portrait.set_up_light();
        portrait.show_unit(c.unit);
        ASSERT_NE(portrait.figure.body, nullptr) << c.use;
        portrait.shown = 1;

        render([](uint8_t) {}, 0xFF000000 | BACK);
        const int32_t m = 12; // a margin around the rectangle
        const Capture before = capture(c.x1 - m, c.y1 - m, c.x2 + m, c.y2 + m);
        portrait.render();
        const Capture after = capture(c.x1 - m, c.y1 - m, c.x2 + m, c.y2 + m);
        int32_t inside = 0, outside = 0;
        for (int32_t y = c.y1 - m; y <= c.y2 + m; ++y)
            for (int32_t x = c.x1 - m; x <= c.x2 + m; ++x) {
                if (after.at(x, y) == before.at(x, y)) continue;
                (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2 ? inside : outside)++;
            }
        const int32_t area = (c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1);
        EXPECT_GT(inside, area / 10) << c.use << ": the figure's pixels";
        EXPECT_EQ(outside, 0) << c.use;
        portrait.deinit();
    }
}

