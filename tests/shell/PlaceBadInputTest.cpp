// The interior view over bad data on the whole program: a place whose script or floor map is
// missing is reported naming the file, the view stays in view mode 4 and its frames go on; an
// animation that the table lacks is passed over. With no place at all the view still draws its
// screens: Escape opens the option menu over the empty view and closes it again.
#include "WholeGame.h"
#include "interior/Place.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "script/DialogSystem.h"
#include "script/ScriptStatementCompile.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "view/PlaceView.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
class PlaceBadInput : public WholeGame {
protected:
    static void escape() {
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
    }
    static void enter_intro() {
        enter_campaign_intro();
    }
    static size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(PlaceBadInput, AMissingScriptOrFloorMapIsNamedAndTheViewGoesOn) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    Place* intro = place_view.get_place();
    ASSERT_NE(intro, nullptr);

    // The place's script is not in the pack.
    std::snprintf(intro->script_name, sizeof intro->script_name, "%s", "SCRIPT\\RPG\\Nowhere.txt");
    intro->script_reload = 1;
    message_box_log.last_text.clear();
    const int32_t shown = platform_message_box_shown_count();
    for (int32_t i = 0; i < 4; ++i)
        frame();
    EXPECT_NE(platform_message_box_last_text().find("Nowhere.txt"), std::string::npos)
        << platform_message_box_last_text();
    EXPECT_EQ(platform_message_box_shown_count(), shown + 1) << "reported once, not on every tick";
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_EQ(place_view.get_place(), intro);

    // A script that names a floor map and an animation the game lacks.
    const int16_t width = intro->width, height = intro->height;
    intro->free_script();
    intro->script_reload = 0;
    intro->script_runner = new ScriptStatementCompile;
    intro->script_runner->set_parent(nullptr);
    ASSERT_TRUE(intro->script_runner->compile("\"Bad\" {\n"
                                              "  FUNC(\"load_animation\", \"NOSUCHANIM\")\n"
                                              "  FUNC(\"load_floor_map\", \"NOWHERE.MAP\")\n"
                                              "  EXIT\n"
                                              "}\n"))
        << intro->script_runner->error_text();
    message_box_log.last_text.clear();
    for (int32_t i = 0; i < 3; ++i)
        frame();
    EXPECT_NE(platform_message_box_last_text().find("NOWHERE.MAP"), std::string::npos)
        << platform_message_box_last_text();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_EQ(place_view.get_place(), intro);
    EXPECT_EQ(intro->width, width) << "the place keeps its grid";
    EXPECT_EQ(intro->height, height);
}

TEST_F(PlaceBadInput, WithoutAPlaceTheViewStillDrawsItsScreens) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    // What a script's "set_view_mode" to a place no city holds leaves: view mode 4, no place.
    place_view.set_place(0);
    // The intro's line types itself out over time: it goes, so that only the menu changes.
    dialog_system.del_all_dialog();
    for (int32_t i = 0; i < 4; ++i)
        frame();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_EQ(place_view.get_place(), nullptr);
    EXPECT_EQ(input_hold_frames, 0);

    const GfxRect screen = {0, 0, 1024, 768};
    const std::vector<uint32_t> bare = screen_pixels(screen);
    ASSERT_FALSE(bare.empty());
    escape();
    ASSERT_TRUE(option_menu.is_visible()) << "Escape is the way out of the empty view";
    frame();
    const GfxRect menu = {option_menu.x1, option_menu.y1, option_menu.x1 + OpMenu::WIDTH, option_menu.y1 + 200};
    const std::vector<uint32_t> shown = screen_pixels(screen);
    size_t inside = 0;
    for (int32_t y = 0; y < screen.bottom; ++y)
        for (int32_t x = 0; x < screen.right; ++x) {
            const size_t i = size_t(y) * size_t(screen.right) + size_t(x);
            if (shown[i] != bare[i] && x >= menu.left && x < menu.right && y >= menu.top && y < menu.bottom)
                ++inside;
        }
    EXPECT_GT(inside, 5000u) << "the option menu is drawn over the empty view";

    escape();
    EXPECT_FALSE(option_menu.is_visible());
    frame();
    EXPECT_LT(differing(bare, screen_pixels(screen)), 50u) << "and gone again";
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
}
