// The sandbox set-up over the offscreen device: the choices an opening resets, the city rows
// without the title menu's cities, the default city of each cuisine (and a missing one keeping
// the selection), the restaurant types of a cuisine, the capital's bounds with a held button,
// the last city kept, the refusals of Next and Play, the name cuts, the stage's drag limits and
// the chef on the stage in pixels.
#include "FrontFixture.h"
#include "core/GameSet.h"
#include "item/SampleItemSet.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "render/GameFolderDevice.h"
#include "city/CityRes.h"
#include "core/CodePageText.h"
#include "game/Game.h"
#include "item/ModelRes.h"
#include "item/MHBRes.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/GameOption.h"
#include "tables/AnimationRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "tables/T_SANDB.h"
#include "tables/TuningValue.h"
#include "ui/Font2D.h"
#include "view/CityView.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The city table of the tests: the title menu's three cities among the four default cities.
const char* const CITY_NAMES[] = {"MainMenu1", "Los Angeles", "mainmenu2", "Rome",
                                  "Munich",    "MAINMENU3",   "Paris"};
constexpr int32_t CITY_COUNT = 7;

// Eight firm kinds, three for each cuisine class; class 3 offers kinds 1, 2 and 4.
int16_t CLASSES[8][3] = {{1, 2}, {1, 2, 3}, {1, 3}, {2, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6}, {6}};
const int16_t CLASS_COUNTS[8] = {2, 3, 2, 2, 3, 3, 2, 1};

class SandboxSetUp : public FrontFixture {
protected:
    View3D city;
    CityInfo cities[CITY_COUNT] = {};
    FirmInfo kinds[8] = {};
    FirmNameInfo names[4] = {};

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        sand_box_panel_res.load("SANDBOXP");
        t_sandb.load_text();
        for (int32_t i = 0; i < CITY_COUNT; ++i) {
            cities[i].recno = int16_t(i + 1);
            std::snprintf(cities[i].name, sizeof cities[i].name, "%s", CITY_NAMES[i]);
            std::snprintf(cities[i].display_name, sizeof cities[i].display_name, "%s", CITY_NAMES[i]);
        }
        city_res.rec_array = cities;
        city_res.rec_count = CITY_COUNT;
        for (int32_t k = 0; k < 8; ++k) {
            kinds[k].index = int16_t(k);
            std::snprintf(kinds[k].name, sizeof kinds[k].name, "Kind %d", k);
            kinds[k].classes = ShortList{CLASSES[k], CLASS_COUNTS[k]};
        }
        firm_res.rec_array = kinds;
        firm_res.rec_count = 8;
        const char* preset[4] = {"Alpha Room", "Beta Room", "Gamma Room", "Delta Room"};
        const int16_t preset_kind[4] = {1, 1, 1, 4};
        for (int32_t i = 0; i < 4; ++i) {
            names[i].recno = int16_t(i + 1);
            names[i].firm_kind = preset_kind[i];
            std::snprintf(names[i].name, sizeof names[i].name, "%s", preset[i]);
        }
        firm_name_res.rec_array = names;
        firm_name_res.rec_count = 4;
        city_view.view3d = &city;
        game_option.completed_campaigns = 0;
        ASSERT_EQ(sand_box_panel.create(0, 0, 1024, 768, 0, 1, 0), 1);
    }
    void TearDown() override {
        if (sand_box_panel.visible) sand_box_panel.close();
        sand_box_panel.destroy();
        city_view.view3d = nullptr;
        city_res.rec_array = nullptr;
        city_res.rec_count = 0;
        firm_res.rec_array = nullptr;
        firm_res.rec_count = 0;
        firm_name_res.rec_array = nullptr;
        firm_name_res.rec_count = 0;
        main_menu.visible = 0;
        game_option.completed_campaigns = 0;
        t_sandb.free();
        sand_box_panel_res.free();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    static SandBoxP& p() { return sand_box_panel; }
    static std::vector<std::string> selected_cities() {
        std::vector<std::string> out;
        for (const Button* row : p().city_list)
            if (row->pressed) out.push_back(city_res.get(int32_t(row->user_word_1))->name);
        return out;
    }
    static std::vector<int32_t> types() {
        std::vector<int32_t> out;
        for (const Button* row : p().type_list)
            out.push_back(int32_t(row->user_word_1));
        return out;
    }
    // One frame of the screen: drawn so that its controls take input, then asked.
    static int32_t frame() {
        p().disp(7);
        view_2d.clear();
        ++sys.frame_count;
        return p().detect(0);
    }
};
} // namespace

TEST_F(SandboxSetUp, OpeningResetsTheChoicesAndListsTheCitiesWithoutTheTitleMenus) {
    p().open();
    p().money = 90000;
    p().cuisine = 5;
    p().page = 2;
    p().colour_buttons[SandBoxP::BLUE].pressed = 0;
    p().colour_buttons[SandBoxP::GREEN].pressed = 1;
    std::snprintf(p().player_name, sizeof p().player_name, "%s", "Someone");
    p().close();
    EXPECT_TRUE(top_menu_bar.shown);

    game_option.completed_campaigns = 1;
    p().open();
    EXPECT_FALSE(top_menu_bar.shown);
    EXPECT_EQ(p().page, 1);
    EXPECT_EQ(p().money, 500000);
    EXPECT_EQ(p().cuisine, 2);
    EXPECT_EQ(p().restaurant_type, 1);
    EXPECT_EQ(p().selected_colour(), int32_t(SandBoxP::BLUE));
    EXPECT_STREQ(p().player_name, t_sandb.sandboxp_13());
    EXPECT_STREQ(p().player_name_box.text, t_sandb.sandboxp_13());
    for (int32_t c = 1; c <= SandBoxP::CUISINE_COUNT; ++c)
        EXPECT_EQ(p().cuisine_buttons[c - 1].pressed, c == 2) << c;
    std::vector<std::string> rows;
    for (const Button* row : p().city_list)
        rows.push_back(city_res.get(int32_t(row->user_word_1))->name);
    EXPECT_EQ(rows, (std::vector<std::string>{"Los Angeles", "Rome", "Munich", "Paris"}));
    EXPECT_EQ(selected_cities(), (std::vector<std::string>{"Los Angeles"}));
    EXPECT_EQ(p().chef_models, (std::vector<int16_t>{2, 12})) << "a finished campaign offers chef 12";
    EXPECT_EQ(p().chef_index, 1);
}

TEST_F(SandboxSetUp, EachCuisineSelectsItsDefaultCityAndAMissingOneKeepsTheSelection) {
    p().open();
    const struct {
        int32_t cuisine;
        const char* city;
    } cases[] = {{1, "Los Angeles"}, {2, "Paris"}, {3, "Rome"}, {4, "Munich"}, {5, "Rome"}, {6, "Paris"}};
    for (const auto& c : cases) {
        p().cuisine = uint8_t(c.cuisine);
        p().select_default_city();
        EXPECT_EQ(selected_cities(), (std::vector<std::string>{c.city})) << c.cuisine;
    }
    // Munich left out of the world: the cuisine's city is not found and Paris stays selected.
    p().cuisine = 2;
    p().select_default_city();
    std::snprintf(cities[4].name, sizeof cities[4].name, "%s", "Oslo");
    p().cuisine = 4;
    p().select_default_city();
    EXPECT_EQ(selected_cities(), (std::vector<std::string>{"Paris"}));
}

TEST_F(SandboxSetUp, TheFirstCampaignOffersOnlyItsThreeCuisines) {
    const int16_t campaign = cur_game.campaign_id;
    for (const auto& [campaign_id, offered] : {std::pair<int16_t, int32_t>{1, 3}, {0, 6}}) {
        SCOPED_TRACE(campaign_id);
        cur_game.campaign_id = campaign_id;
        p().open();
        frame();
        for (int32_t c = SandBoxP::CUISINE_COUNT; c >= 1; --c) {
            click(p().cuisine_buttons[c - 1], [] { frame(); });
            EXPECT_EQ(p().cuisine, c <= offered ? c : 2) << "cuisine button " << c;
            p().cuisine = 2;
        }
        p().close();
    }
    cur_game.campaign_id = campaign;
}

TEST_F(SandboxSetUp, TheTypesOfACuisineAndTheItalianKindFirst) {
    p().open();
    const struct {
        int32_t cuisine;
        std::vector<int32_t> kinds;
    } cases[] = {{1, {0, 1, 2}}, {2, {0, 1, 3}}, {3, {4, 1, 2}}, {6, {5, 6, 7}}};
    for (const auto& c : cases) {
        p().cuisine = uint8_t(c.cuisine);
        p().build_type_list();
        EXPECT_EQ(types(), c.kinds) << c.cuisine;
        EXPECT_EQ(p().restaurant_type, c.kinds.front()) << c.cuisine;
        ASSERT_FALSE(p().type_list.empty());
        EXPECT_TRUE(p().type_list.front()->pressed) << c.cuisine;
        int32_t selected = 0;
        for (const Button* row : p().type_list)
            selected += row->pressed;
        EXPECT_EQ(selected, 1) << c.cuisine;
    }
}

TEST_F(SandboxSetUp, NextNeedsANameThenPage2ListsTheTypesPresetsAndDefaultCity) {
    p().open();
    p().player_name_box.set_text("   ");
    p().set_player_name("   ");
    p().go_to_page_2();
    EXPECT_EQ(p().page, 1) << "a name of spaces only";
    p().set_player_name("Pat");
    p().go_to_page_2();
    EXPECT_EQ(p().page, 2);
    EXPECT_EQ(types(), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(p().restaurant_type, 0);
    EXPECT_TRUE(p().name_list.empty()) << "kind 0 has no preset name";
    EXPECT_EQ(selected_cities(), (std::vector<std::string>{"Paris"}));
    // Choosing kind 1 fills the presets and puts the first into the company name.
    p().restaurant_type = 1;
    p().build_name_list();
    EXPECT_EQ(p().name_list.size(), 3u);
    EXPECT_EQ(p().name_index, 1);
    EXPECT_STREQ(p().company_name, "Alpha Room");
    p().step_name(-1);
    EXPECT_STREQ(p().company_name, "Gamma Room") << "the presets wrap";
    p().step_name(1);
    EXPECT_STREQ(p().company_name, "Alpha Room");
    // Play with a blank company name does nothing.
    p().set_company_name("  ");
    p().company_name_box.set_text("  ");
    EXPECT_EQ(frame(), 1);
    p().play_button.disp(7);
    left_press(p().play_button.x1 + 5, p().play_button.y1 + 5);
    EXPECT_EQ(frame(), 1);
    EXPECT_TRUE(p().visible);
    EXPECT_EQ(p().page, 2);
}

TEST_F(SandboxSetUp, TheCapitalStopsAtItsBoundsAndAHeldButtonRepeats) {
    const int32_t low = tuning_whole("SANDBOX", "MINMONEY"), high = tuning_whole("SANDBOX", "MAXMONEY");
    ASSERT_LT(low, high);
    p().open();
    p().money = high - 5000;
    p().step_money(1);
    EXPECT_EQ(p().money, high);
    p().step_money(1);
    EXPECT_EQ(p().money, high);
    p().money = low + 5000;
    p().step_money(-1);
    EXPECT_EQ(p().money, low);
    p().step_money(-1);
    EXPECT_EQ(p().money, low);

    // Held down on page 2, the plus button keeps stepping by 10000.
    p().set_player_name("Pat");
    p().go_to_page_2();
    p().money = 500000;
    static uint32_t now;
    now = 1000;
    uint32_t (*const old_clock)() = Button::clock;
    Button::clock = [] { return now; };
    const int32_t x = p().money_plus_button.x1 + 3, y = p().money_plus_button.y1 + 3;
    frame();
    left_press(x, y);
    frame();
    for (int32_t step = 0; step < 10; ++step) {
        now += 100;
        input_device.left_down = 1;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.fetch_event();
        frame();
    }
    Button::clock = old_clock;
    EXPECT_GT(p().money, 500000 + 10000) << "more than one step while held";
    EXPECT_EQ((p().money - 500000) % 10000, 0);
}

TEST_F(SandboxSetUp, TheLastSelectedCityCannotBeDeselected) {
    p().open();
    p().set_player_name("Pat");
    p().go_to_page_2();
    ASSERT_EQ(selected_cities(), (std::vector<std::string>{"Paris"}));
    frame(); // the rows take their places
    const Button* paris = p().city_list.back();
    left_press(paris->x1 + 4, paris->y1 + 4);
    frame();
    EXPECT_EQ(selected_cities(), (std::vector<std::string>{"Paris"}));
    idle();
    const Button* rome = p().city_list[1];
    left_press(rome->x1 + 4, rome->y1 + 4);
    frame();
    EXPECT_EQ(selected_cities(), (std::vector<std::string>{"Rome", "Paris"}));
}

TEST_F(SandboxSetUp, NamesAreCutToTheirFieldsOnCharacterBoundaries) {
    const std::string long_name(40, 'x');
    p().set_player_name(long_name.c_str());
    EXPECT_EQ(std::strlen(p().player_name), size_t(SandBoxP::PLAYER_NAME_LEN));
    const std::string long_company(80, 'y');
    p().set_company_name(long_company.c_str());
    EXPECT_EQ(std::strlen(p().company_name), size_t(SandBoxP::COMPANY_NAME_LEN));
    // A two-byte character that would straddle the end is left out whole.
    CodePageText::set_mode(3, "81-9F");
    char out[5];
    SandBoxP::copy_cut(out, sizeof out, "abc\x82\x41z");
    EXPECT_STREQ(out, "abc");
    SandBoxP::copy_cut(out, sizeof out, "ab\x82\x41z");
    EXPECT_STREQ(out, "ab\x82\x41");
    CodePageText::set_mode(0);
    SandBoxP::copy_cut(out, sizeof out, "abc\x82\x41z");
    EXPECT_STREQ(out, "abc\x82");
}

TEST(SandboxStage, DragTurnsWithinItsLimits) {
    constexpr float PI = 3.14159265f;
    const struct {
        float heading, tilt;
        int32_t dx, dy;
        float want_heading, want_tilt;
    } cases[] = {
        {0.0f, 0.5f, 200, 0, 0.1f, 0.5f},             // a tenth of a radian per 200 pixels
        {0.0f, 0.5f, 100000, 0, 2.9670597f, 0.5f},    // the yaw step stops at 170 degrees
        {3.0f, 0.5f, 1000, 0, 3.5f - 2 * PI, 0.5f},   // past pi the heading wraps
        {-3.0f, 0.5f, -1000, 0, 2 * PI - 3.5f, 0.5f}, // and below -pi
        {0.0f, 0.1f, 0, 1000, 0.0f, 0.0f},            // pitch never below 0
        {0.0f, 1.5f, 0, -1000, 0.0f, PI / 2},         // nor above pi/2
    };
    for (const auto& c : cases) {
        float heading = c.heading, tilt = c.tilt;
        SandBoxP::drag_angles(heading, tilt, c.dx, c.dy);
        EXPECT_NEAR(heading, c.want_heading, 1e-4) << c.dx << " " << c.dy;
        EXPECT_NEAR(tilt, c.want_tilt, 1e-4) << c.dx << " " << c.dy;
    }
}

TEST(SandboxColours, RedGivesTheComputerYellowAnyOtherRed) {
    for (int32_t colour = 0; colour < SandBoxP::COLOUR_COUNT; ++colour) {
        const Color c = SandBoxP::ai_colour(colour);
        EXPECT_EQ(c.get_raw() & 0xFFFFFF, colour == SandBoxP::RED ? 0xFFFF00u : 0xFF0000u) << colour;
    }
    EXPECT_EQ(SandBoxP::company_colour(SandBoxP::BROWN).get_raw() & 0xFFFFFF, 0x804000u);
}

namespace {
// The set-up opened in the built game folder with the sample figures, so that page 1 shows the
// first chef look on its stage.
class ChefOnStage : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        // The fonts again, on the game folder's textures.
        sys.free_texts_and_fonts();
        ASSERT_EQ(sys.load_texts_and_fonts(), 1);
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        game_set.open_set(game_set.find_set("STD"));
        open_item_model_dir();
        animation_res.init();
        model_res.init();
        load_sample_tuning();
        sand_box_panel_res.load("SANDBOXP");
        t_sandb.load_text();
        sys.view_mode = VIEW_MODE_CITY;
        ASSERT_EQ(sand_box_panel.create(0, 0, 1024, 768, 0, 1, 0), 1);
        sand_box_panel.open();
    }
    void TearDown() override {
        sand_box_panel.close();
        sand_box_panel.destroy();
        sys.view_mode = 0;
        t_sandb.free();
        sand_box_panel_res.free();
        game_play_res.free();
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        GameFolderDevice::TearDown();
    }
    static std::vector<uint32_t> frame() {
        city_view.render_ordered();
        std::vector<uint32_t> shot(size_t(1024) * 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                shot[size_t(y) * 1024 + x] = pixel(x, y) & 0xFFFFFF;
        return shot;
    }
};
} // namespace

TEST_F(ChefOnStage, PageOneShowsTheChefInsideTheStageOverThePanel) {
    ASSERT_NE(sand_box_panel.preview_chef, nullptr) << "chef look 2 on the stage";
    const std::vector<uint32_t> with_chef = frame();
    sand_box_panel.clear_preview();
    const std::vector<uint32_t> without = frame();
    // The chef's pixels lie inside the stage's viewport (250, 61)-(1023, 737): none in the bands
    // above and below it (the panel on the left moves with the clock: its arrow bobs, the
    // caret blinks). The sample figure is a flat card two units tall, so few pixels show.
    int32_t inside = 0, outside = 0;
    int32_t box[4] = {1024, 768, -1, -1}; // where the frames differ
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (with_chef[size_t(y) * 1024 + x] == without[size_t(y) * 1024 + x]) continue;
            if (x < 250) continue;
            const bool in_stage = y >= 61 && y <= 768 - 31;
            (in_stage ? inside : outside)++;
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
    const std::string where = std::to_string(box[0]) + "," + std::to_string(box[1]) + " - " +
                              std::to_string(box[2]) + "," + std::to_string(box[3]);
    EXPECT_GE(inside, 5) << "the chef model drawn on the stage; differences in " << where;
    EXPECT_EQ(outside, 0) << where;
    // The stage clears only depth: its corner shows the panel's backdrop, not a cleared colour.
    const uint32_t corner = with_chef[size_t(70) * 1024 + 1000];
    EXPECT_EQ(corner, without[size_t(70) * 1024 + 1000]);
    EXPECT_NE(corner, 0u) << "the backdrop, not black";
}
