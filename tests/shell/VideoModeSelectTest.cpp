// The choice of adapter and video mode over the device's adapter list (offscreen: one
// adapter with one mode, 1024 x 768).
#include "SysWindowFixture.h"
#include "core/TxtRes.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxTypes.h"
#include "shell/GameOption.h"
#include "shell/VideoModeSelect.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(VideoMode, RowsLeaveOutTheSmallestMode) {
    const int32_t cases[][3] = {{640, 480, -1},  {800, 600, 1},   {1024, 768, 2}, {1280, 960, 3},
                                {1280, 1024, 4}, {1600, 1200, 5}, {1024, 600, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(video_mode_row(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
    const uint32_t bits[][2] = {{GFX_FMT_X8R8G8B8, 32},
                                {GFX_FMT_A8R8G8B8, 32},
                                {GFX_FMT_A2R10G10B10, 32},
                                {GFX_FMT_R5G6B5, 16},
                                {GFX_FMT_X1R5G5B5, 16},
                                {GFX_FMT_A1R5G5B5, 16},
                                {20, 0},
                                {0, 0}};
    for (const auto& b : bits)
        EXPECT_EQ(format_bits(b[0]), int32_t(b[1])) << b[0];
    // The list's text shows the rate only when there is one; numbers in the formatter's
    // style, with thousands grouped.
    EXPECT_STREQ(text_format("%1d x %2d x %3d %4z%4?{Hz|}", 1024, 768, 32, 60), "1,024 x 768 x 32 60Hz");
    EXPECT_STREQ(text_format("%1d x %2d x %3d %4z%4?{Hz|}", 800, 600, 16, 0), "800 x 600 x 16 ");
}

namespace {
class VideoModeChoiceTest : public SysWindowFixture {
protected:
    void SetUp() override {
        SysWindowFixture::SetUp();
        game_option.set_defaults();
    }
};
} // namespace

TEST_F(VideoModeChoiceTest, TheListOffersTheTableModesTheAdapterHas) {
    VideoModeChoice list[8];
    ASSERT_EQ(list_video_modes(0, list, 8), 1);
    EXPECT_STREQ(list[0].text, "1,024 x 768 x 32 ");
    EXPECT_EQ(list[0].mode, 0u);
    EXPECT_EQ(list[0].row, 2);
    EXPECT_NE(is_format_usable(0, GFX_FMT_X8R8G8B8), 0);
}

// With OPTION.DAT beside the game and the options naming a mode the adapter has, no
// question is asked.
TEST_F(VideoModeChoiceTest, TheOptionsModeIsTakenWithoutAQuestion) {
    dir.write("OPTION.DAT", std::vector<uint8_t>(18, 0));
    game_option.display_width = 1024;
    game_option.display_height = 768;
    game_option.display_bits = 32;
    game_option.display_refresh = 0;
    uint32_t adapter = 9, mode = 9;
    EXPECT_EQ(select_video_mode(nullptr, nullptr, &adapter, &mode), 1);
    EXPECT_EQ(adapter, 0u);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    // A 16-bit mode the adapter lacks: the player is asked.
    game_option.display_bits = 16;
    platform_message_box_script({MBA_OK});
    EXPECT_EQ(select_video_mode(nullptr, nullptr, &adapter, &mode), 1);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
}

TEST_F(VideoModeChoiceTest, ThePlayerConfirmsOrCancelsTheOfferedMode) {
    uint32_t adapter = 9, mode = 9;
    platform_message_box_script({MBA_CANCEL});
    EXPECT_EQ(select_video_mode(nullptr, nullptr, &adapter, &mode), 0);
    EXPECT_NE(platform_message_box_last_text().find("1,024 x 768 x 32"), std::string::npos);
    platform_message_box_script({MBA_OK});
    EXPECT_EQ(select_video_mode(nullptr, nullptr, &adapter, &mode), 1);
    EXPECT_EQ(adapter, 0u);
    EXPECT_EQ(mode, 0u);
}
