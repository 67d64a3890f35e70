// The loading screen: steps while idle, the bar and present rules for a small and a large total,
// frames no sooner than the display shows them, the kinds without a bar and their fade, the full
// bar at the end, pixels read back; and the start-up load of the sample game filling the bar
// exactly once.
#include "support/TestPaths.h"
#include "FrontFixture.h"
#include "core/GameSet.h"
#include "game/Game.h"
#include "mesh/ModelDir.h"
#include "screens/front/LoadingProgress.h"

#include <filesystem>

namespace {
// The screen's clock: each reading moves it on by `clock_step` milliseconds.
double clock_now = 0, clock_step = 0;
double test_clock() {
    return clock_now += clock_step;
}

class Loading : public FrontFixture {
protected:
    LoadingProgress screen;

    void SetUp() override {
        FrontFixture::SetUp();
        screen.bitmaps = &progress_res;
        // Unless a test says otherwise, every step comes a whole second after the one before.
        clock_now = 0;
        clock_step = 1000;
        screen.clock_ms = test_clock;
    }
    void TearDown() override {
        screen.deinit();
        FrontFixture::TearDown();
    }
};
} // namespace

TEST_F(Loading, StepsWhileIdleDrawNothingAndDoNotCount) {
    int calls = 0;
    static int* counter;
    counter = &calls;
    screen.step_observer = [](const char*) { ++*counter; };
    screen.step("idle");
    EXPECT_EQ(screen.step_count, 0);
    EXPECT_EQ(screen.frames_presented, 0);
    EXPECT_EQ(calls, 0);
    screen.end(); // ending while idle reports nothing either
    EXPECT_EQ(screen.frames_presented, 0);
    EXPECT_EQ(calls, 0);
}

// With 40 steps the bar grows 5 pixels a step, so every step presents; with 367 it grows less
// than a pixel a step, so only every second or third step does. Neither reaches the full bar
// before the end, and the end presents it once.
TEST_F(Loading, TheBarAndThePresentRule) {
    struct Case {
        int32_t kind, total, least_frames, most_frames;
    };
    const Case cases[] = {
        {LoadingProgress::KIND_LOAD_GAME, 40, 40, 40},
        {LoadingProgress::KIND_START_UP, 367, 90, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(LoadingProgress::total_steps(c.kind), c.total);
        screen.begin(c.kind);
        ASSERT_NE(screen.sheet_texture, nullptr);
        ASSERT_NE(screen.picture_texture, nullptr);
        for (int i = 0; i < c.total; ++i) {
            screen.step("a step");
            EXPECT_LT(screen.last_bar, LoadingProgress::BAR_LENGTH);
        }
        EXPECT_EQ(screen.step_count, c.total);
        EXPECT_GE(screen.frames_presented, c.least_frames);
        EXPECT_LE(screen.frames_presented, c.most_frames);
        const int32_t before = screen.frames_presented;
        screen.end();
        EXPECT_EQ(screen.frames_presented, before + 1);
        EXPECT_EQ(screen.last_bar, LoadingProgress::BAR_LENGTH);
        EXPECT_EQ(screen.kind, 0);
        EXPECT_EQ(screen.sheet_texture, nullptr);
        EXPECT_EQ(screen.picture_texture, nullptr);
    }
}

// Steps that come faster than the display refreshes present the first frame only; a step once a
// refresh has passed shows the bar as it has grown meanwhile, and the end shows the full bar at
// once, however soon.
TEST_F(Loading, FramesComeNoSoonerThanTheDisplayShowsThem) {
    clock_step = 0;
    const double refresh = LoadingProgress::refresh_period_ms();
    ASSERT_NEAR(refresh, 1000.0 / 60, 0.01);
    screen.begin(LoadingProgress::KIND_LOAD_GAME); // 40 steps, 5 pixels each
    for (int i = 0; i < 10; ++i)
        screen.step("quick");
    EXPECT_EQ(screen.step_count, 10);
    EXPECT_EQ(screen.frames_presented, 1);
    EXPECT_EQ(screen.last_bar, -1); // the first frame: an empty bar
    clock_now += refresh * 0.9;
    screen.step("still too soon");
    EXPECT_EQ(screen.frames_presented, 1);
    clock_now += refresh * 0.2;
    screen.step("a refresh later");
    EXPECT_EQ(screen.frames_presented, 2);
    EXPECT_EQ(screen.last_bar, 55); // 11 of 40 steps counted before it drew
    screen.step("quick again");
    EXPECT_EQ(screen.frames_presented, 2);
    screen.end();
    EXPECT_EQ(screen.frames_presented, 3);
    EXPECT_EQ(screen.last_bar, LoadingProgress::BAR_LENGTH);
    // A new sequence shows its first step at once.
    screen.begin(LoadingProgress::KIND_LOAD_GAME);
    screen.step("first");
    EXPECT_EQ(screen.frames_presented, 1);
}

// The frame a step presents, drawn again and read back before the chain turns.
TEST_F(Loading, ABarFilledHalfwayShowsOnTheScreen) {
    screen.begin(LoadingProgress::KIND_LOAD_GAME);
    for (int i = 0; i < 20; ++i)
        screen.step("a step");
    ASSERT_EQ(screen.bar_length(), 100); // 20 of 40
    EXPECT_TRUE(screen.draw());
    view_2d.render();
    const int bar_y = 768 - 29 + 6, x0 = 1024 - 232;
    EXPECT_EQ(rgb(x0 + 5, bar_y), 0xF0B030u); // the filled part
    EXPECT_EQ(rgb(x0 + 99, bar_y), 0xF0B030u);
    EXPECT_EQ(rgb(x0 + 110, bar_y), 0x404040u); // the empty track
    // The caption beside the bar and the picture behind everything.
    EXPECT_NE(rgb(1024 - 220 - 243 + 30, 768 - 24 - 12 + 12) & 0xFF, rgb(20, 20) & 0xFF);
}

TEST_F(Loading, LeavingKindsHaveNoBarAndDarkenOnceTheGameFades) {
    for (int32_t kind : {LoadingProgress::KIND_QUIT, LoadingProgress::KIND_QUIT_TO_TITLE}) {
        SCOPED_TRACE(kind);
        screen.begin(kind);
        screen.step("first");
        EXPECT_EQ(screen.frames_presented, 1);
        EXPECT_EQ(screen.last_bar, -1);
        EXPECT_FALSE(screen.draw());
        view_2d.render();
        EXPECT_NE(rgb(1024 - 200, 768 - 24), 0x404040u); // no track
        const uint32_t bright = rgb(10, 10);
        for (int i = 0; i < 10; ++i)
            screen.step("more");
        EXPECT_EQ(screen.frames_presented, 1); // nothing changed
        screen.add_fade_step();
        screen.step("faded");
        EXPECT_EQ(screen.frames_presented, 2);
        EXPECT_FALSE(screen.draw());
        view_2d.render();
        const uint32_t dark = rgb(10, 10);
        for (int s = 0; s < 24; s += 8)
            EXPECT_NEAR(int((dark >> s) & 0xFF), int((bright >> s) & 0xFF) / 2, 2);
    }
}

// The start-up reports exactly as many steps as its kind counts: the bar is short of full
// until the frame loop's start ends the screen.
TEST(LoadingSequence, TheStartUpLoadFillsTheBarExactlyAtItsEnd) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    // The models are found as the game finds them after start-up (items check theirs).
    model_dir.init();
    for (const char* folder : {"item", "unit", "anim", "model"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    static int32_t steps;
    steps = 0;
    loading_progress.step_observer = [](const char*) { ++steps; };
    cur_game.load_resources();
    cur_game.new_game();
    EXPECT_EQ(steps, LoadingProgress::total_steps(LoadingProgress::KIND_START_UP));
    EXPECT_EQ(loading_progress.step_count, steps);
    loading_progress.step_count = int16_t(steps - 1);
    EXPECT_LT(loading_progress.bar_length(), LoadingProgress::BAR_LENGTH); // the last step drawn
    loading_progress.end();
    EXPECT_EQ(loading_progress.kind, 0);
    loading_progress.step_observer = nullptr;
    cur_game.deinit_game();
    cur_game.unload_resources();
    cur_game.deinit();
    game_set.deinit();
    std::filesystem::current_path(here);
}
