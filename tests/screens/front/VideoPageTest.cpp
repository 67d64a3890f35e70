// The options dialog's video page over fake capability bytes and a table of adapter modes: the
// lists' entry counts, the offered resolutions, the presets and the custom rules, the sliders'
// mappings, reload of a custom record, apply onto the record's fields, the resolution list in
// the game's placement, and the page against its reference picture.
#include "OptionsFixture.h"
#include "game/Help.h"
#include "platform/gfx/GfxTypes.h"
#include "render/AdapterModeSource.h"
#include "render/VideoConfig.h"
#include "screens/front/GameOptionVideo.h"
#include "tables/T_GAMEOP.h"

#include <cstddef>
#include <set>
#include <vector>

namespace {
using V = GameOptionVideo;

class TableModes : public AdapterModeSource {
public:
    std::vector<AdapterMode> modes;
    bool usable = true;
    uint32_t adapter_count() override { return 1; }
    uint32_t mode_count(uint32_t, uint32_t format) override {
        uint32_t n = 0;
        for (const AdapterMode& m : modes)
            n += m.format == format;
        return n;
    }
    bool get_mode(uint32_t, uint32_t format, uint32_t index, AdapterMode& out) override {
        for (const AdapterMode& m : modes)
            if (m.format == format && index-- == 0) return out = m, true;
        return false;
    }
    bool is_candidate(uint32_t, const AdapterMode&, bool) override { return usable; }
};

class VideoPage : public OptionsFixture {
protected:
    TableModes table;

    void SetUp() override {
        table.modes = {{800, 600, 60, GFX_FMT_X8R8G8B8}, {1024, 768, 60, GFX_FMT_X8R8G8B8},
                       {1280, 1024, 60, GFX_FMT_X8R8G8B8}};
        V::mode_source = &table;
        OptionsFixture::SetUp();
        // The device of the fixture: anisotropy 4, multisampling 2, shaders.
        set_capabilities(4, 2, 2, 2, 4);
        video_config.width = 1024, video_config.height = 768;
    }
    void TearDown() override {
        OptionsFixture::TearDown();
        V::mode_source = nullptr;
    }
    static V& video() { return static_cast<V&>(*dialog().pages[GameOpEx::TAB_VIDEO]); }
    static DropDownList& list(int32_t n) { return video().lists[size_t(n)]; }
    // New capability bytes; the page counts its entries again, as a new init does.
    static void set_capabilities(int aniso, int multisample, int vertex, int pixel, int shadow) {
        game_option.max_anisotropy = uint8_t(aniso);
        game_option.multisample_levels = uint8_t(multisample);
        game_option.shader_level = uint8_t(vertex);
        game_option.hw_shader_class = uint8_t(pixel);
        game_option.max_shadow_detail = uint8_t(shadow);
        video().free();
        video().init(8, 12, 3);
        video().move();
    }
    static std::vector<int16_t> selections() {
        std::vector<int16_t> out;
        for (int32_t i = 0; i < V::LIST_RESOLUTION; ++i)
            out.push_back(list(i).selected);
        return out;
    }
};

TEST_F(VideoPage, EntryCountsFollowTheCapabilityBytes) {
    const struct {
        int aniso, multisample, vertex, pixel, shadow;
        int32_t filter, samples, water, effect, shadows;
    } cases[] = {
        {4, 2, 2, 2, 4, 3, 2, 3, 3, 5},   {1, 0, 0, 0, 255, 1, 1, 4, 3, 5}, {2, 9, 1, 1, 1, 2, 4, 2, 2, 2},
        {8, 4, 3, 5, 2, 4, 4, 4, 3, 3},   {16, 1, 9, 0, 3, 5, 1, 4, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aniso);
        set_capabilities(c.aniso, c.multisample, c.vertex, c.pixel, c.shadow);
        EXPECT_EQ(list(V::LIST_FILTER).item_count, c.filter);
        EXPECT_EQ(list(V::LIST_MULTISAMPLE).item_count, c.samples);
        EXPECT_EQ(list(V::LIST_WATER).item_count, c.water);
        EXPECT_EQ(list(V::LIST_EFFECT).item_count, c.effect);
        EXPECT_EQ(list(V::LIST_INTERIOR_SHADOW).item_count, c.shadows);
        EXPECT_EQ(list(V::LIST_CITY_SHADOW).item_count, c.shadows);
        for (int32_t l : {V::LIST_QUALITY, V::LIST_INTERIOR, V::LIST_CITY})
            EXPECT_EQ(list(l).item_count, 5);
        EXPECT_EQ(list(V::LIST_FLOOR).item_count, 4);
        EXPECT_EQ(list(V::LIST_VIEW).item_count, 2);
    }
    EXPECT_STREQ(list(V::LIST_QUALITY).items[4].text, t_gameop.gmoptiin_77()) << "the custom entry";
}

// Only 1024 x 768 and 1280 x 1024 are offered, each when the display has exactly that size in
// 32-bit colour and the device can draw in it.
TEST_F(VideoPage, TheOfferedResolutions) {
    const AdapterMode small = {1024, 768, 60, GFX_FMT_X8R8G8B8}, large = {1280, 1024, 75, GFX_FMT_X8R8G8B8};
    const struct {
        const char* name;
        std::vector<AdapterMode> modes;
        bool usable;
        std::vector<int16_t> rows;
    } cases[] = {
        {"1024 x 768 only", {{800, 600, 60, GFX_FMT_X8R8G8B8}, small}, true, {2}},
        {"both", {large, small}, true, {2, 4}},
        {"none", {{1280, 960, 60, GFX_FMT_X8R8G8B8}}, true, {}},
        {"not in 32-bit colour", {{1024, 768, 60, GFX_FMT_R5G6B5}}, true, {}},
        {"no back buffer the device knows", {small, large}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.modes = c.modes;
        table.usable = c.usable;
        set_capabilities(4, 2, 2, 2, 4);
        std::vector<int16_t> rows;
        for (int32_t i = 0; i < list(V::LIST_RESOLUTION).item_count; ++i)
            rows.push_back(list(V::LIST_RESOLUTION).items[size_t(i)].value);
        EXPECT_EQ(rows, c.rows);
    }
    // A stored size that is not offered leaves the list without a selection.
    video_config.width = 1280, video_config.height = 1024;
    table.modes = {small};
    set_capabilities(4, 2, 2, 2, 4);
    video().reload();
    EXPECT_EQ(list(V::LIST_RESOLUTION).selected, -1);
    EXPECT_EQ(list(V::LIST_RESOLUTION).selected_item(), nullptr);
    // The display offers other sizes once its mode changes (a window takes sizes a full screen
    // has not): the page offers them the next time it shows the stored options.
    table.modes = {small, large};
    table.usable = true;
    video().reload();
    EXPECT_EQ(list(V::LIST_RESOLUTION).item_count, 2);
    EXPECT_EQ(list(V::LIST_RESOLUTION).selected, 1) << "the stored 1280 x 1024";
}

// Each quality preset sets both group presets and through them every single setting.
TEST_F(VideoPage, QualityPresetsSetEverySetting) {
    const struct {
        int16_t q;
        std::vector<int16_t> lists; // lists 0 to 10
        bool interior_effects, screen_effect;
        int32_t distance;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false, 10000},
        {1, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0}, true, true, 12000},
        {2, {2, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2}, true, true, 15000},
        {3, {3, 3, 3, 2, 1, 3, 3, 1, 2, 3, 3}, true, true, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        video().react(V::LIST_QUALITY, c.q);
        EXPECT_EQ(selections(), c.lists);
        EXPECT_EQ(video().pair_on(V::PAIR_INTERIOR_EFFECTS), c.interior_effects);
        EXPECT_EQ(video().pair_on(V::PAIR_SCREEN_EFFECT), c.screen_effect);
        EXPECT_EQ(video().sliders[V::SLIDER_DISTANCE].position, V::distance_position(c.distance));
    }
    // A device with less filtering and smoothing than the preset asks for shows its highest
    // entry, never an entry past its list (an empty box).
    set_capabilities(1, 0, 2, 2, 4);
    video().react(V::LIST_QUALITY, 3);
    EXPECT_EQ(list(V::LIST_FILTER).selected, 0);
    EXPECT_EQ(list(V::LIST_MULTISAMPLE).selected, 0);
    EXPECT_NE(list(V::LIST_FILTER).selected_item(), nullptr);
}

// A change of one list turns the presets above it to custom and leaves the rest alone.
TEST_F(VideoPage, ASingleChangeTurnsThePresetsAboveItToCustom) {
    const struct {
        int32_t list;
        bool quality, interior, city;
    } cases[] = {
        {V::LIST_FILTER, true, false, false},          {V::LIST_MULTISAMPLE, true, false, false},
        {V::LIST_FLOOR, true, true, false},            {V::LIST_INTERIOR_SHADOW, true, true, false},
        {V::LIST_WATER, true, false, true},            {V::LIST_VIEW, true, false, true},
        {V::LIST_EFFECT, true, false, true},           {V::LIST_CITY_SHADOW, true, false, true},
        {V::LIST_RESOLUTION, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        video().react(V::LIST_QUALITY, 2);
        const std::vector<int16_t> before = selections();
        video().react(c.list, 0);
        EXPECT_EQ(list(V::LIST_QUALITY).selected, c.quality ? V::CUSTOM : 2);
        EXPECT_EQ(list(V::LIST_INTERIOR).selected, c.interior ? V::CUSTOM : 2);
        EXPECT_EQ(list(V::LIST_CITY).selected, c.city ? V::CUSTOM : 2);
        for (int32_t i = V::LIST_FILTER; i < V::LIST_RESOLUTION; ++i)
            EXPECT_EQ(list(i).selected, before[size_t(i)]) << "list " << i << " keeps its value";
    }
    // A group preset picked by hand sets its group and turns only the quality to custom.
    video().react(V::LIST_QUALITY, 0);
    video().react(V::LIST_INTERIOR, 3);
    EXPECT_EQ(list(V::LIST_QUALITY).selected, V::CUSTOM);
    EXPECT_EQ(list(V::LIST_FLOOR).selected, 3);
    EXPECT_EQ(list(V::LIST_INTERIOR_SHADOW).selected, 3);
    EXPECT_EQ(list(V::LIST_CITY).selected, 0);
}

// Picking a preset with two clicks, as the player does: the page reacts; picking the entry
// already selected changes nothing.
TEST_F(VideoPage, APickInTheQualityListSetsThePreset) {
    dialog().open(GameOpEx::CENTRED);
    video().react(V::LIST_QUALITY, 0);
    DropDownList& quality = list(V::LIST_QUALITY);
    click_at(quality.box[0] + 20, quality.box[1] + 10);
    ASSERT_EQ(quality.open, 1);
    click_at(quality.box[0] + 20, quality.list_top() + 2 * quality.row_height + 4);
    EXPECT_EQ(quality.selected, 2);
    EXPECT_EQ(list(V::LIST_MULTISAMPLE).selected, 1);
    list(V::LIST_MULTISAMPLE).selected = 0;
    click_at(quality.box[0] + 20, quality.box[1] + 10);
    click_at(quality.box[0] + 20, quality.list_top() + 2 * quality.row_height + 4);
    EXPECT_EQ(list(V::LIST_MULTISAMPLE).selected, 0) << "the same entry: no reaction";
    // The window pair: a click on its first button sets it on.
    Button& windowed_on = video().buttons[2 * V::PAIR_WINDOWED];
    video().set_pair(V::PAIR_WINDOWED, false);
    click_button(windowed_on);
    EXPECT_TRUE(video().pair_on(V::PAIR_WINDOWED));
}

// A press in the dialog on no control closes an open list; moving the draw distance makes the
// quality custom.
TEST_F(VideoPage, APressOnNoControlClosesTheListsAndTheDistanceMakesTheQualityCustom) {
    dialog().open(GameOpEx::CENTRED);
    video().react(V::LIST_QUALITY, 2);
    list(V::LIST_WATER).open = 1;
    click_at(dialog().x1 + 100, dialog().y1 + 600);
    EXPECT_EQ(list(V::LIST_WATER).open, 0);
    EXPECT_EQ(list(V::LIST_QUALITY).selected, 2);
    HScrollBar& distance = video().sliders[V::SLIDER_DISTANCE];
    click_at(distance.x2 - 2, distance.y1 + 10);
    EXPECT_EQ(distance.position, V::SLIDER_MAX);
    EXPECT_EQ(list(V::LIST_QUALITY).selected, V::CUSTOM);
    EXPECT_EQ(list(V::LIST_CITY).selected, 2) << "the group presets stay";
}

TEST_F(VideoPage, SliderPositionsReloadAsThemselves) {
    for (int32_t p = 0; p <= V::SLIDER_MAX; ++p) {
        EXPECT_EQ(V::distance_position(V::distance_for(p)), p);
        EXPECT_EQ(V::brightness_position(V::brightness_for(p)), p);
    }
    EXPECT_EQ(V::distance_for(23), 10020);
    EXPECT_EQ(V::distance_position(10020), 23);
    EXPECT_EQ(V::distance_position(100), 0);
    EXPECT_EQ(V::distance_position(90000), 99);
    EXPECT_EQ(V::brightness_position(-1.0f), 0);
    EXPECT_EQ(V::brightness_position(5.0f), 99);
    EXPECT_EQ(V::brightness_position(1.0f), 50);
}

// A custom record reloads its single settings as stored.
TEST_F(VideoPage, ReloadOfACustomRecord) {
    GameOption& o = game_option;
    o.quality_level = 4;
    o.interior_preset = 4;
    o.city_preset = 1;
    o.floor_reflections = 2;
    o.interior_effects = 1;
    o.shadow_detail_firm = 3;
    o.texture_filter = 2;
    o.anisotropy = 8;
    o.screen_effect = 0;
    o.draw_distance = 10020;
    o.fly_camera = 1;
    o.brightness = 0.5f;
    video_config.multisample_type = 1;
    video_config.antialias_level = 2;
    video_config.windowed = 1;
    video().reload();
    // Anisotropy 8 and two samples show as the highest entries this device offers.
    EXPECT_EQ(selections(), (std::vector<int16_t>{4, 4, 1, 2, 1, 2, 1, 1, 1, 3, 0}));
    EXPECT_TRUE(video().pair_on(V::PAIR_INTERIOR_EFFECTS));
    EXPECT_FALSE(video().pair_on(V::PAIR_SCREEN_EFFECT));
    EXPECT_TRUE(video().pair_on(V::PAIR_FLY));
    EXPECT_TRUE(video().pair_on(V::PAIR_WINDOWED));
    EXPECT_EQ(video().sliders[V::SLIDER_DISTANCE].position, 23);
    EXPECT_EQ(video().sliders[V::SLIDER_BRIGHTNESS].position, 25);
    EXPECT_EQ(list(V::LIST_RESOLUTION).selected_item()->value, 2);
    // Linear filtering and an anisotropy of another level.
    o.texture_filter = 1;
    video().reload();
    EXPECT_EQ(list(V::LIST_FILTER).selected, 0);
    o.texture_filter = 2;
    o.anisotropy = 3;
    video().reload();
    EXPECT_EQ(list(V::LIST_FILTER).selected, 1);
}

// The mapping of the settings onto CONFIG.DAT, by offset.
TEST_F(VideoPage, TheVideoFieldsLieAtTheirOffsets) {
    const struct {
        const char* setting;
        size_t offset, size;
    } expected[] = {
        {"quality_level", 84, 1},      {"interior_preset", 132, 1},   {"city_preset", 183, 1},
        {"fly_camera", 26, 1},         {"screen_effect", 27, 1},      {"floor_reflections", 193, 1},
        {"interior_effects", 194, 1},  {"effect_level", 85, 1},       {"view_effect", 90, 1},
        {"brightness", 119, 4},        {"draw_distance", 19, 4},      {"texture_filter", 25, 1},
        {"anisotropy", 155, 1},        {"interior_shadow_detail", 197, 1}, {"city_shadow_detail", 198, 1},
        {"water_detail", 200, 1},
    };
    ASSERT_EQ(std::size(VIDEO_OPTION_FIELDS), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(VIDEO_OPTION_FIELDS[i].setting, expected[i].setting);
        EXPECT_EQ(VIDEO_OPTION_FIELDS[i].offset, expected[i].offset) << expected[i].setting;
        EXPECT_EQ(VIDEO_OPTION_FIELDS[i].size, expected[i].size) << expected[i].setting;
    }
}

// Apply stores every control at its field: CONFIG.DAT stays 216 bytes, only the video fields
// change, and the screen size stays when it is the one running.
TEST_F(VideoPage, ApplyWritesTheFieldsAtTheirOffsets) {
    game_option.save();
    const std::vector<uint8_t> before = file_bytes("CONFIG.DAT");
    video().reload();
    video().react(V::LIST_QUALITY, 3);
    list(V::LIST_VIEW).selected = 0; // as the list's pick leaves it
    video().react(V::LIST_VIEW, 0);
    video().set_pair(V::PAIR_FLY, false);
    video().sliders[V::SLIDER_DISTANCE].set_position(23);
    video().sliders[V::SLIDER_BRIGHTNESS].set_position(99);
    video().apply(0);
    const std::vector<uint8_t> after = file_bytes("CONFIG.DAT");
    ASSERT_EQ(after.size(), size_t(GameOption::RECORD_SIZE));
    auto at = [&](const char* setting) {
        for (const VideoOptionField& f : VIDEO_OPTION_FIELDS)
            if (std::string(f.setting) == setting) {
                int64_t v = 0;
                for (size_t k = 0; k < f.size; ++k)
                    v |= int64_t(after[f.offset + k]) << (8 * k);
                return v;
            }
        return int64_t(-1);
    };
    EXPECT_EQ(at("quality_level"), V::CUSTOM);
    EXPECT_EQ(at("interior_preset"), 3);
    EXPECT_EQ(at("city_preset"), V::CUSTOM);
    EXPECT_EQ(at("fly_camera"), 0);
    EXPECT_EQ(at("screen_effect"), 1);
    EXPECT_EQ(at("floor_reflections"), 3);
    EXPECT_EQ(at("interior_effects"), 1);
    EXPECT_EQ(at("effect_level"), 2);
    EXPECT_EQ(at("view_effect"), 0);
    EXPECT_FLOAT_EQ(game_option.brightness, 2.0f);
    EXPECT_EQ(at("draw_distance"), 10020);
    EXPECT_EQ(at("texture_filter"), 2);
    EXPECT_EQ(at("interior_shadow_detail"), 3);
    EXPECT_EQ(at("city_shadow_detail"), 3);
    EXPECT_EQ(at("water_detail"), 3);
    std::set<size_t> video_bytes;
    for (const VideoOptionField& f : VIDEO_OPTION_FIELDS)
        for (size_t k = 0; k < f.size; ++k)
            video_bytes.insert(f.offset + k);
    for (size_t i = 0; i < after.size(); ++i)
        if (!video_bytes.count(i)) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    EXPECT_EQ(file_bytes("VCONFIG.DAT").size(), size_t(VideoConfig::RECORD_SIZE));
    EXPECT_EQ(cur_display_mode.width, 1024);
}

// In the game's placement the resolution list is veiled, takes no input and explains itself.
TEST_F(VideoPage, InGameTheResolutionListIsDisabledWithItsHelp) {
    dialog().open(GameOpEx::IN_GAME);
    DropDownList& res = list(V::LIST_RESOLUTION);
    EXPECT_EQ(res.enabled, 0);
    const int16_t before = res.selected;
    click_at(res.box[0] + 20, res.box[1] + 10);
    EXPECT_EQ(res.open, 0);
    EXPECT_EQ(res.selected, before);
    idle(res.box[0] + 20, res.box[1] + 10);
    help.key[0] = 0;
    dialog_frame();
    EXPECT_STREQ(help.key, "OpSrnRes");
    dialog().close();
    dialog().open(GameOpEx::CENTRED);
    EXPECT_EQ(res.enabled, 1);
}

// The page with the high quality preset against the picture made from the builder's sample data
// (MORVANTA_WRITE_REFERENCE=1 writes it anew). The picture was approved by comparing it with
// what the video page shows: the heading and the three section headings (detail, interior,
// city), each underlined; every label left of the divider on its control's row and its list,
// on/off pair or slider right of it, in the page's order; the preset's settings: high interior
// and city detail, anisotropic filtering 4x, 2 samples, the screen effect on and the draw
// distance of 15000 (three fifths along); the screen size 1024 x 768, the flying camera on, the
// window off and the brightness at the middle.
TEST_F(VideoPage, ThePageMatchesItsReferencePicture) {
    game_option.quality_level = 2;
    game_option.brightness = 1.0f;
    video_config.windowed = 0;
    dialog().open(GameOpEx::CENTRED);
    ASSERT_EQ(dialog().current_page(), &video());
    draw_dialog_alone();
    expect_screen_matches_reference("options-video-1024x768.png");
}
} // namespace
