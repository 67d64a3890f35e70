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

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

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


namespace {
// The texture record of that name in the sample looks, 0 when none.
int16_t texture_record(const char* name) {
    for (int32_t n = 1; n <= model_res.texture_count(); ++n)
        if (!std::strcmp(model_res.get_texture(n)->name, name)) return int16_t(n);
    return 0;
}

// Pixels within 40 of the colour (0xRRGGBB) in each channel.
int32_t near_colour(const std::vector<uint32_t>& pixels, uint32_t colour) {
    int32_t n = 0;
    for (uint32_t p : pixels) {
        bool near = true;
        for (int shift : {0, 8, 16})
            near = near && std::abs(int32_t((p >> shift) & 0xFF) - int32_t((colour >> shift) & 0xFF)) <= 40;
        n += near ? 1 : 0;
    }
    return n;
}

int32_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int32_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}
} // namespace

// A guest in a panel wears the textures it wears at its table: its face texture (the coat, in
// place of the sample skin) covers the skin of the body around the face in the customer
// portraits of the dialogue box, the customer panel and the dish offer; its skin alone does the
// same. A chef's portrait is never dressed so, and another guest drawn after it keeps its look.
TEST_F(PortraitPixels, ACustomerPortraitWearsTheGuestsOwnTextures) {
    const int16_t coat = texture_record("COAT");
    ASSERT_GT(coat, 0);
    // The sample skin (E0B090) under the body's upper vertex colours.
    constexpr uint32_t SKIN = 0xCA8D65;
    // The dialogue box's customer rectangle and camera, on the face.
    const int32_t x1 = 113, y1 = 429, x2 = 181, y2 = 498;
    const int32_t area = (x2 - x1 + 1) * (y2 - y1 + 1);
    auto draw = [&](bool customer_look) {
        UnitPortrait portrait;
        portrait.init(x1, y1, x2, y2, 25.0f, 0.0f);
        portrait.look = {0, PortraitStart::ZERO, customer_look, customer_look};
        portrait.set_up_light();
        portrait.show_unit(2);
        portrait.shown = 1;
        render([](uint8_t) {}, 0xFF000000 | BACK);
        portrait.render();
        std::vector<uint32_t> c = capture(x1, y1, x2, y2).rgb;
        portrait.deinit();
        return c;
    };
    const std::vector<uint32_t> plain = draw(true);
    const int32_t skin = near_colour(plain, SKIN);
    ASSERT_GT(skin, area / 20) << "the body's skin shows around the head";

    customer.appearance.body_texture_1 = coat; // the face the guest wears at its table
    const std::vector<uint32_t> face = draw(true);
    EXPECT_LT(near_colour(face, SKIN), skin / 4) << "the skin region takes the guest's face";
    EXPECT_GT(differing(plain, face), area / 20);
    // Only a customer's look dresses the figure.
    customer.unit_type = Unit::TYPE_CHEF;
    const std::vector<uint32_t> chef_look = draw(false);
    customer.appearance.body_texture_1 = 0;
    EXPECT_EQ(draw(false), chef_look) << "a chef's portrait keeps the model's own";
    customer.unit_type = Unit::TYPE_CUSTOMER;
    EXPECT_EQ(draw(true), plain) << "a guest drawn after it wears its own look";

    customer.appearance.head_texture = coat; // the skin alone
    EXPECT_LT(near_colour(draw(true), SKIN), skin / 4) << "the skin on the body";
    customer.appearance.head_texture = 0;
}
