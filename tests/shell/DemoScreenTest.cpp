// The demo screen: its buttons, opening over the city, the first page and quitting.
#include "support/TestPaths.h"
#include "SysTestReset.h"
#include "SysWindowFixture.h"
#include "core/CallLog.h"
#include "platform/TextureFiles.h"
#include "render/TextureDir.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "platform/ScanCodes.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/DemoScreen.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {
// The demo screen without a window: the city view gets a bare View3D whose camera holds known
// values (target x 5, distance 300), so a test can tell the city's own camera from the one the
// demo sets and see it come back.
class Demo : public ::testing::Test {
protected:
    DemoScreen demo;
    View3D city;
    std::filesystem::path old_cwd;

    void SetUp() override {
        // The buttons' bitmap set comes from the sample game folder.
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(MV_GAME_DIR);
        reset_sys_clocks();
        // Row 2 of the display mode table is 1024 by 768, the screen size the button positions
        // expected below belong to.
        select_display_mode(2);
        city.camera.target.x = 5;
        city.camera.distance = 300;
        // The city view only borrows this fixture's member, so TearDown has to clear the pointer
        // before the View3D goes.
        city_view.view3d = &city;
        main_menu.visible = 0;
        // An event left in the queue would be fetched ahead of the one a test pushes.
        input_device.flush();
        demo.init();
    }
    void TearDown() override {
        city_view.view3d = nullptr;
        reset_sys_clocks();
        demo.deinit();
        game_set.deinit();
        std::filesystem::current_path(old_cwd);
    }

    // Pushes the press and fetches it at once, so that it is the event at hand when the test next
    // calls process_input.
    static void left_press() {
        InputEvent e = {};
        e.kind = EVENT_LEFT_PRESS;
        e.time = 100000;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    static void key_press() {
        input_device.push_key_down(KEY_SPACE, 100000);
        input_device.fetch_event();
    }
};
} // namespace

TEST_F(Demo, InitPlacesTheButtonsAtTheBottomMiddle) {
    EXPECT_EQ(demo.is_open, 0);
    EXPECT_EQ(demo.page, 0);
    ASSERT_NE(demo.saved_camera, nullptr);
    EXPECT_EQ(mem.get_mem_size(demo.saved_camera), 40u);
    // The buttons stand either side of the middle column 511: next covers 429 to 492 and quit
    // starts at 547. The right and bottom edges are inclusive, so a width of 64 gives x1 + 63.
    EXPECT_EQ(demo.next_button.x1, 511 - 82);
    EXPECT_EQ(demo.quit_button.x1, 511 + 36);
    EXPECT_EQ(demo.next_button.y1, 717);
    EXPECT_EQ(demo.quit_button.y1, 717);
    // The buttons take the nominal size of their bitmaps in the set "DEMO".
    EXPECT_EQ(demo.next_button.x2, 511 - 82 + 63);
    EXPECT_EQ(demo.quit_button.y2, 717 + 31);
    EXPECT_EQ(demo.next_button.created, 1);
    EXPECT_STREQ(demo.next_button.states[0].name, "demoNx_u");
    EXPECT_STREQ(demo.quit_button.states[2].name, "demoCl_o");
    EXPECT_STREQ(demo.next_button.help_title, "Next");
    EXPECT_STREQ(demo.next_button.help_text, "Advance to the next screen.");
    EXPECT_STREQ(demo.quit_button.help_title, "Quit");
    EXPECT_STREQ(demo.quit_button.help_text, "Quit the game now.");

    // TearDown calls deinit once more, so it has to bear a second call after the camera's block is
    // gone.
    demo.deinit();
    EXPECT_EQ(demo.saved_camera, nullptr);
}

TEST_F(Demo, OpeningPausesAndLooksDownOnTheCity) {
    // A speed other than 0 and both bars shown, so that the changes made by open and their undoing
    // by quit can both be seen.
    sys.game_speed = 4;
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
    demo.open(0);
    EXPECT_EQ(demo.is_open, 1);
    EXPECT_EQ(top_menu_bar.shown, 0); // the city's bars stay away while the demo covers it
    EXPECT_EQ(bot_menu_bar.shown, 0);
    EXPECT_EQ(sys.running, 0);
    EXPECT_EQ(sys.game_speed, 0);
    // The city's camera is put into saved_camera before the demo's own view replaces it; quit
    // brings back the 5 and the 300 from there.
    EXPECT_FLOAT_EQ(demo.saved_camera->target.x, 5);
    EXPECT_FLOAT_EQ(city.camera.target.x, 0);
    EXPECT_FLOAT_EQ(city.camera.target.z, -1000);
    EXPECT_FLOAT_EQ(city.camera.heading, 0);
    EXPECT_FLOAT_EQ(city.camera.tilt, std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(city.camera.distance, 10);

    // Opened with 0, the demo quits to the main menu and the program goes on; opened with 1, as in
    // the next test, it sets sys.quit instead.
    demo.quit();
    EXPECT_EQ(demo.is_open, 0);
    EXPECT_EQ(top_menu_bar.shown, 1);
    EXPECT_EQ(bot_menu_bar.shown, 1);
    EXPECT_TRUE(main_menu.is_visible());
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 4);
    EXPECT_FLOAT_EQ(city.camera.target.x, 5);
    EXPECT_FLOAT_EQ(city.camera.distance, 300);
    EXPECT_EQ(sys.quit, 0);
}

TEST_F(Demo, QuitModeOneEndsTheProgram) {
    demo.open(1);
    demo.quit();
    EXPECT_EQ(sys.quit, 1);
}

TEST_F(Demo, TheFirstPageWaitsForALeftClick) {
    EXPECT_EQ(demo.process_input(0), 0); // closed: takes nothing
    demo.open(0);
    EXPECT_EQ(demo.process_input(1), 1); // swallowed
    // A key is not enough to leave page 0: the call returns 0 and the page stays. Only the left
    // press below is taken, and it moves the demo to page 1.
    key_press();
    EXPECT_EQ(demo.process_input(0), 0);
    EXPECT_EQ(demo.page, 0);
    left_press();
    EXPECT_EQ(demo.process_input(0), 1);
    EXPECT_EQ(demo.page, 1);
}

// The pages are drawn on the 2D view: the page's picture over the whole screen, the dark
// band under the buttons, and the buttons while their bitmaps' texture is there.
namespace {
// The demo already open on a real window, with the 2D batch emptied after opening, so that the
// quads a test reads come from its own disp calls.
class DemoDrawing : public SysWindowFixture {
protected:
    DemoScreen demo;

    void SetUp() override {
        SysWindowFixture::SetUp();
        demo.init();
        demo.open(0);
        view_2d.clear();
    }
    void TearDown() override {
        call_log.stop();
        view_2d.clear();
        demo.deinit();
        SysWindowFixture::TearDown();
    }
    // Writes a 4 by 4 picture of one colour for each name, then scans the folder; the files have
    // to be there before the scan for their names to be found.
    void add_textures(std::initializer_list<const char*> names) {
        for (const char* n : names)
            dir.write("T/" + std::string(n) + ".TGA", texfile::tga(4, 4, 32, {0xFF336699}));
        texture_dir.add_folder(dir.path("T").c_str(), 1);
        texture_dir.scan(true);
    }
};
} // namespace

// Takes the quads in drawing order: picture, band, then buttons from the left. The index i moves
// past each expected quad, so the last check catches any extra one: page 1 makes four quads, page
// 6 three and page 0 none.
TEST_F(DemoDrawing, APageShowsItsPictureTheBandAndItsButtons) {
    add_textures({"demo1", "demo6", "DEMO"});
    struct Case {
        uint8_t page;
        bool picture;
        std::vector<int32_t> buttons; // left edges of the buttons drawn
    };
    const Case cases[] = {
        {0, false, {}}, // no "demo0"; no band and no buttons on the first page
        {1, true, {511 - 82, 511 + 36}},
        {6, true, {511 + 36}},
    };
    input_device.mouse_x = input_device.mouse_y = 0; // over no button: the up bitmaps
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.page));
        view_2d.clear();
        demo.disp(c.page);
        const std::vector<BatchQuad> quads = batch_quads(view_2d);
        size_t i = 0;
        if (c.picture) {
            ASSERT_GT(quads.size(), i);
            const BatchQuad& q = quads[i++];
            EXPECT_EQ(std::vector<int32_t>({q.x1, q.y1, q.x2, q.y2}),
                      std::vector<int32_t>({0, 0, 1023, 767}));
            // The source rectangle is the nominal screen size, though the picture written here is
            // only 4 by 4.
            EXPECT_EQ(std::vector<int32_t>({q.src_x1, q.src_y1, q.src_x2, q.src_y2}),
                      std::vector<int32_t>({0, 0, 1023, 767}));
            ASSERT_NE(q.texture, nullptr);
            EXPECT_EQ(q.colour, 0xFFFFFFFFu);
        }
        if (c.page >= 1) {
            ASSERT_GT(quads.size(), i);
            const BatchQuad& band = quads[i++];
            // The band is 65 rows high, from 703 to the bottom row 767, and is plain colour
            // without a texture.
            EXPECT_EQ(std::vector<int32_t>({band.x1, band.y1, band.x2, band.y2}),
                      std::vector<int32_t>({0, 768 - 65, 1023, 767}));
            EXPECT_EQ(band.colour, DemoScreen::BAND_COLOUR);
            EXPECT_EQ(band.texture, nullptr);
        }
        for (int32_t left : c.buttons) {
            ASSERT_GT(quads.size(), i);
            const BatchQuad& b = quads[i++];
            EXPECT_EQ(std::vector<int32_t>({b.x1, b.y1, b.x2, b.y2}),
                      std::vector<int32_t>({left, 717, left + 63, 748}));
            ASSERT_NE(b.texture, nullptr);
            // The rows of the button bitmap are 32 apart: next reads from row 0, quit from row 32.
            EXPECT_EQ(b.src_y1, left == 511 - 82 ? 0 : 32); // the up bitmap of its row
        }
        EXPECT_EQ(quads.size(), i);
    }
}

TEST_F(DemoDrawing, WithoutTheButtonTextureNoButtonIsDrawn) {
    std::filesystem::remove(dir.path("INT8X6/DEMO.TGA")); // the sample's, copied into the folder
    add_textures({"demo2"});
    demo.disp(2);
    EXPECT_EQ(batch_quads(view_2d).size(), 2u); // the picture and the band

    // Clearing the flag directly, without quit, leaves the page and its texture in place, so the
    // empty batch shows that disp itself draws nothing while closed.
    demo.is_open = 0;
    view_2d.clear();
    demo.disp(2);
    EXPECT_TRUE(batch_quads(view_2d).empty());
}
