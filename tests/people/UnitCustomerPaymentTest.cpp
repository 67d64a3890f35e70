// The payment display drawn on the offscreen device over the sample person's head, frame by
// frame on a fake clock: the "$" trail rising sign by sign, the faint signs dropping out, the
// amount fading in, and everything gone after seven seconds.
#include "../ui/TestFont.h"
#include "mesh/SampleModelDrawFixture.h"

#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "view/CityView.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "people/UnitCustomer.h"
#include "scene/ActorArray.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/BaseView.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

namespace {
constexpr float PAID_AT = 600;

class PaymentDraw : public SampleModelDrawFixture {
protected:
    ActorArray actors;
    ActorArray* shown_actors = nullptr;
    AnimDef set;
    ActorDef person;
    UnitCustomer u;
    View3D eye;
    View3D* shown_view = nullptr;
    uint8_t shown_mode = 0;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        shown_actors = base_view_actors;
        base_view_actors = &actors;
        set.load("ANIM\\", "PERSON");
        person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
        make_test_font(dir, font_futura_xblk_20);
        make_test_font(dir, font_futura_xblk_12);
        u.recno = 1;
        u.actor_recno = actors.add(&person);
        eye.init();
        eye.set_viewport(nullptr, nullptr, 0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
        shown_view = place_view.view;
        place_view.view = &eye;
        shown_mode = uint8_t(sys.view_mode);
        sys.view_mode = VIEW_MODE_PLACE;
        // One game minute a second: the display's times read as seconds.
        GameTime::pro_speed = 1;
        u.payment_time = PAID_AT;
        u.paid_amount = 12.5f;
    }
    void TearDown() override {
        sys.view_mode = decltype(sys.view_mode)(shown_mode);
        place_view.view = shown_view;
        actors.clear();
        base_view_actors = shown_actors;
        font_futura_xblk_12.deinit();
        font_futura_xblk_20.deinit();
        person.deinit();
        set.deinit();
        SampleModelDrawFixture::TearDown();
    }

    // What one frame at `seconds` after paying shows around the head (the view's centre).
    struct Shown {
        int gold = 0;                      // pixels of the signs (gold: blue in them)
        int orange = 0;                    // pixels of the amount (orange: no blue)
        int orange_light = 0;              // the amount's summed red
        int green = 0;                     // pixels of the amount in green: more green than red
        int left = 1 << 30, top = 1 << 30; // the signs' top-left pixel
    };
    Shown frame(float seconds) {
        game_time.minutes = PAID_AT + seconds;
        view_2d.clear();
        GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        u.show_payment();
        if (view_2d.can_render()) view_2d.render();
        Shown s;
        const int cx = cur_display_mode.width / 2, cy = cur_display_mode.height / 2;
        for (int y = cy - 200; y < cy + 40; ++y)
            for (int x = cx - 130; x < cx + 130; ++x) {
                const uint32_t p = pixel(x, y);
                const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                if (b == 0 && g > r && g > 60) ++s.green;
                if (r == 0) continue;
                // Gold (255, 213, 43) keeps some blue at any brightness; orange (255, 153, 0)
                // has none and less green.
                if (b > 0 && g > r / 2) {
                    ++s.gold;
                    s.left = std::min(s.left, x), s.top = std::min(s.top, y);
                } else if (b == 0 && g < r * 3 / 4) {
                    ++s.orange;
                    s.orange_light += r;
                }
            }
        return s;
    }
};
} // namespace

TEST_F(PaymentDraw, TheSignsRiseOneByOneThenTheFaintOnesDropOutAndTheAmountFadesIn) {
    const Shown first = frame(0.1f);
    EXPECT_EQ(first.gold + first.orange, 0) << "the first frame only starts the display";
    EXPECT_TRUE(u.order_flags & UnitCustomer::ORDER_PAYMENT_SHOWN);

    // A sign every quarter of a second: the first step shows one, the fourth and fifth drop
    // the faint two.
    const Shown one = frame(0.1f), two = frame(0.55f), three = frame(0.8f);
    const Shown four = frame(1.05f), five = frame(1.3f);
    EXPECT_GT(one.gold, 0);
    EXPECT_GT(two.gold, one.gold) << "the second sign joins";
    EXPECT_GT(three.gold, two.gold) << "the third sign joins";
    EXPECT_LT(four.gold, three.gold) << "the faintest sign drops out";
    EXPECT_LT(five.gold, four.gold) << "the second drops out";
    EXPECT_GT(five.gold, one.gold) << "the big sign stays";
    EXPECT_NEAR(five.left, one.left - 40, 3) << "the big sign stands 40 pixels left of the first";
    EXPECT_NEAR(five.top, one.top - 40, 12) << "and above it";

    EXPECT_EQ(two.orange, 0) << "no amount before 0.75 s";
    EXPECT_GT(five.orange, 0) << "the amount fades in, orange for a customer scoring 50 or less";
    const Shown full = frame(2.5f);
    EXPECT_GT(full.orange_light, five.orange_light) << "brighter once faded in";
    const Shown fading = frame(6.6f);
    EXPECT_GT(fading.gold, 0);
    const Shown gone = frame(7.2f);
    EXPECT_EQ(gone.gold + gone.orange, 0) << "all gone after 7 s";
}

TEST_F(PaymentDraw, AGuestScoringAbove50SeesTheAmountInGreen) {
    // A restaurant whose service alone counts, rated 90: its guest scores 90. A guest of a
    // restaurant is drawn in the city view, on the storey it shows.
    const FirmTuning saved = firm_tuning;
    firm_tuning.food_weight = firm_tuning.environment_weight = 0;
    firm_tuning.service_weight = 1;
    Firm restaurant;
    restaurant.service_rating = 90;
    restaurant.occupier_type = OCCUPIER_FIRM;
    auto* storey = new Floor;
    storey->occupier_recno = int16_t(occupier_array.append(&restaurant));
    u.floor_recno = int16_t(floor_array.add(storey));
    View3D* city_eye = city_view.view;
    city_view.view = &eye;
    const int16_t kept_open = city_view.open_floor;
    city_view.open_floor = u.floor_recno;
    city_view.selected_firm = &restaurant;
    sys.view_mode = VIEW_MODE_CITY;
    ASSERT_GT(u.get_satisfaction(), 50);
    frame(0.1f);
    const Shown early = frame(0.55f), shown_amount = frame(2.5f);
    EXPECT_GT(early.gold, 0) << "the signs show in the city view";
    EXPECT_EQ(early.green, 0) << "no amount before 0.75 s";
    EXPECT_GT(shown_amount.green, 0) << "(153, 255, 0)";
    EXPECT_EQ(shown_amount.orange, 0) << "nothing orange for a guest above 50";
    EXPECT_EQ(frame(7.2f).green, 0) << "gone after 7 s";
    sys.view_mode = VIEW_MODE_PLACE;
    city_view.selected_firm = nullptr;
    city_view.open_floor = kept_open;
    city_view.view = city_eye;
    u.floor_recno = 0;
    floor_array.free_all();
    occupier_array.slots[size_t(restaurant.recno - 1)] = nullptr;
    firm_tuning = saved;
}

TEST_F(PaymentDraw, NothingShowsWithoutAPayment) {
    u.paid_amount = 0;
    frame(0.1f);
    const Shown s = frame(0.6f);
    EXPECT_EQ(s.gold + s.orange, 0);
    EXPECT_FALSE(u.order_flags & UnitCustomer::ORDER_PAYMENT_SHOWN);
}

TEST(PaymentColour, GreenAbove50OrangeOtherwise) {
    EXPECT_EQ(UnitCustomer::payment_colour(50.5f, 255), 0xFF00FF99u) << "(153, 255, 0)";
    EXPECT_EQ(UnitCustomer::payment_colour(50, 255), 0xFF0099FFu) << "(255, 153, 0)";
    EXPECT_EQ(UnitCustomer::payment_colour(10, 128) >> 24, 128u);
}
