// The start-up logos: the turns -1, 0, 1 and the mode switch on a controlled frame clock, the
// fade-in alpha, a key skipping a picture, and a picture of another texel format passed over.
#include "FrontFixture.h"
#include "render/Texture.h"
#include "screens/front/LogoSequence.h"
#include "tables/GamePlayRes.h"

#include <cstring>

namespace {
class Logos : public FrontFixture {
protected:
    LogoSequence logos;
    void SetUp() override {
        FrontFixture::SetUp();
        // The switch to the city view reads the tuning.
        game_play_res.free();
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        sys.view_mode = 0;
        sys.frame_time_ms = 50000;
        logos.init();
    }
    void TearDown() override {
        logos.deinit();
        sys.view_mode = 0;
        game_play_res.free();
        input_device.flush();
        FrontFixture::TearDown();
    }
    void frame_at(uint32_t t) {
        sys.frame_time_ms = t;
        logos.tick();
        logos.render();
    }
};
} // namespace

TEST_F(Logos, EachPictureFadesInAndStandsFiveSecondsThenTheCityView) {
    EXPECT_EQ(logos.index, -1);
    frame_at(50000);
    ASSERT_EQ(logos.index, 0);
    ASSERT_NE(logos.current_image, nullptr);
    EXPECT_EQ(logos.current_colour[0], 255); // the white top-left texel
    struct Fade {
        uint32_t at;
        uint8_t alpha;
    };
    for (const Fade f : {Fade{0, 0}, Fade{1, 0}, Fade{3, 1}, Fade{375, 127}, Fade{749, 254}, Fade{750, 255},
                         Fade{4999, 255}}) {
        SCOPED_TRACE(f.at);
        frame_at(50000 + f.at);
        EXPECT_EQ(logos.index, 0);
        EXPECT_EQ(logos.current_alpha, f.alpha);
    }
    frame_at(55000);
    ASSERT_EQ(logos.index, 1);
    EXPECT_NE(logos.previous_image, nullptr);
    EXPECT_EQ(logos.previous_alpha, 255);
    EXPECT_EQ(logos.elapsed, 0u);
    EXPECT_EQ(sys.view_mode, 0);
    frame_at(59999);
    EXPECT_EQ(logos.index, 1);
    frame_at(60000);
    EXPECT_EQ(logos.index, 2);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
}

TEST_F(Logos, AKeySkipsToTheNextPicture) {
    frame_at(50000);
    frame_at(50100); // mid fade-in
    input_device.event_char = ' ';
    logos.detect();
    input_device.flush();
    input_device.fetch_event(); // the next frame has no input
    EXPECT_EQ(logos.index, 1);
    EXPECT_EQ(logos.start_time, 50100u);
    frame_at(50200);
    EXPECT_EQ(logos.current_alpha, uint8_t(100 * 255 / 750));
    logos.detect(); // nothing pending
    EXPECT_EQ(logos.index, 1);
}

// Only an A8R8G8B8 picture is shown: a missing one or one of another format is skipped.
TEST_F(Logos, PicturesThatCannotBeShownAreSkipped) {
    std::strcpy(logos.names[0], "NO_SUCH_LOGO");
    frame_at(50000);
    EXPECT_EQ(logos.index, 1) << "a missing first picture leads to the second";

    LogoSequence other;
    other.init();
    // The loading picture has no alpha: the device holds it as X8R8G8B8.
    std::strcpy(other.names[0], "load");
    std::strcpy(other.names[1], "NO_SUCH_LOGO");
    Texture* plain = texture_manager.get("load");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_alpha_bits(), 0);
    texture_manager.release(plain);
    sys.frame_time_ms = 50000;
    other.tick();
    EXPECT_EQ(other.index, 2);
    EXPECT_EQ(other.current_image, nullptr);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "two pictures skipped lead to the mode switch";
    other.deinit();
}
