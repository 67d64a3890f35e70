// The city view's refresh flags, the edit message kept for one frame, the instruction line's
// texts by mode and its band drawn offscreen, and the old-terrain stop.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "mesh/Plane.h"
#include "render/RenderTargetTexture.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/Water.h"
#include "scene/WaterArray.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/FrontFixture.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/SysTestReset.h"
#include "support/TestPaths.h"
#include "tables/T_INTER.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Hangs one storey and two rooms on a blank city by hand, so that each test can call refresh with
// chosen bits and read back which pointers went null. The sectors belong to the city's scene,
// while the Floor and Room objects belong to the fixture, which deletes them itself.
class Refresh : public FrontFixture {
protected:
    // Kept so that a test which empties the view by hand can put the same number back before
    // TearDown.
    int16_t city = 0;
    Floor* floor = nullptr;
    Room* open_room = nullptr;   // kind 4: lies open in the floor's sector
    Room* walled_room = nullptr; // its own sector

    // The order matters: the view is set up before it is given the city, and the city must be
    // shown before get_scene is asked for the scene that receives the sectors.
    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city = int16_t(city_array.create_blank_city(8, 8));
        city_view.set_city(city);
        Scene* scene = city_view.get_scene();
        floor = new Floor;
        // Numbers start at 1, so the size is taken plus one before the push: in an empty array the
        // storey becomes 1.
        floor->recno = int16_t(floor_array.size() + 1);
        floor_array.floors.push_back(floor);
        floor->sector = with_plane(scene->add_sector());
        floor->texture = RenderTargetTexture::make(16, 16, 1);
        open_room = new Room;
        open_room->kind = CityView::SHARED_ROOM_KIND;
        // The open room holds the very same sector pointer as the storey, so whatever frees that
        // sector has to clear both holders.
        open_room->light_set = floor->sector;
        walled_room = new Room;
        walled_room->kind = 2;
        walled_room->light_set = with_plane(scene->add_sector());
        for (Room* r : {open_room, walled_room}) {
            room_array.rooms.push_back(r);
            // Read after the push, so no plus one is needed here: starting from an empty array the
            // rooms get 1 and 2.
            r->recno = int16_t(room_array.size());
        }
    }
    // The sectors are freed first, while the storey and rooms are still listed and can be found.
    // The lists are then emptied before the objects are deleted, so that no array is left pointing
    // at freed memory.
    void TearDown() override {
        city_view.free_floor_sectors();
        // Cleared before free_all, because the two rooms are deleted by hand just below and must
        // not be reached from the list any more.
        room_array.rooms.clear();
        room_array.free_all(); // and the numbers other fixtures freed
        delete open_room;
        delete walled_room;
        // Removes the fixture's storey only as long as it is still the last entry, so a test that
        // adds another storey must take it out again itself.
        floor_array.floors.pop_back();
        // Tests that refresh with the reflection bit have already had the target released and the
        // pointer nulled; the others still hold it here.
        if (floor->texture) {
            auto* t = static_cast<RenderTargetTexture*>(floor->texture);
            RenderTargetTexture::give_back(t);
        }
        delete floor;
        city_view.set_city(0);
        city_view.deinit();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // Gives the sector a plane so that its geometry is non-null, which is what the tests look at
    // to tell whether a refresh dropped it. Returns the same sector so that the call can wrap
    // add_sector.
    static Sector* with_plane(Sector* s) {
        Plane* p = Plane::make_new();
        p->create(0, 0, 1, 1);
        s->set_plane(p, BoundSphere{});
        return s;
    }
};

// The texts of the instruction line need the sample text table, its fonts and faces.
class InstructionLine : public FrontFixture {
protected:
    // The working directory belongs to the whole process, so the one found at the start is kept
    // and restored for the tests that follow.
    std::filesystem::path old_dir;

    void SetUp() override {
        FrontFixture::SetUp();
        old_dir = std::filesystem::current_path();
        // Has to come before the loads below, which then run from the game's data directory.
        std::filesystem::current_path(MV_GAME_DIR);
        game_set.init();
        t_inter.load_text();
        font_verdana_10.init("font_verdana_10", 12, 12, 39, 33, 255, 1, 1, 0, 0);
        interior_panel_res.load("INTERIN");
        load_sample_tuning();
        base_view_init();
        city_view.init();
        // The view is one global object shared by all tests, so mode and message are set to a
        // known start instead of relying on what an earlier test left.
        city_view.set_mode(CV_MODE_CITY);
        city_view.clear_edit_message();
    }
    void TearDown() override {
        city_view.deinit();
        base_view_deinit();
        game_play_res.free();
        interior_panel_res.free();
        font_verdana_10.deinit();
        t_inter.free();
        game_set.deinit();
        // These panel flags are globals that the tests raise directly; left up, they would change
        // whether the line may be shown in the next test.
        item_detail_panel.created = item_detail_panel.visible = 0;
        interior_panel.visible = 0;
        recipe_menu_interface.is_open = 0;
        std::filesystem::current_path(old_dir);
        FrontFixture::TearDown();
    }
    // The face starts at 99, a value no test expects, so a path of instruction_text that forgets
    // to write it shows up in the comparison.
    static std::string text(int32_t* face_out = nullptr) {
        int32_t face = 99;
        std::string t = city_view.instruction_text(&face);
        if (face_out) *face_out = face;
        return t;
    }
};
} // namespace

TEST_F(Refresh, FlagOneDropsTheStoreyPlanesButNotTheSectors) {
    city_view.refresh(1);
    EXPECT_EQ(floor->texture, nullptr) << "the reflection target is given back";
    ASSERT_NE(floor->sector, nullptr);
    EXPECT_EQ(floor->sector->geometry, nullptr);
    ASSERT_NE(walled_room->light_set, nullptr);
    EXPECT_EQ(walled_room->light_set->geometry, nullptr);
}

TEST_F(Refresh, IgnoredBitsAndNoCityChangeNothing) {
    // None of these bits may touch the storey: both its plane and its reflection target have to
    // survive the combined call.
    city_view.refresh(2 | 4 | 0x40 | 0x100);
    EXPECT_NE(floor->sector->geometry, nullptr);
    EXPECT_NE(floor->texture, nullptr);
    // No city shown (switching away refreshes the old city first, so the view is emptied here).
    city_view.city_index = 0;
    city_view.shown_city = nullptr;
    // The mask includes 1 and 8, which with a city shown would drop the planes and free the
    // sectors. Their survival shows that refresh stops early when there is no city.
    city_view.refresh(0xff);
    ASSERT_NE(floor->sector, nullptr);
    EXPECT_NE(floor->sector->geometry, nullptr);
    city_view.city_index = city;
}

// The open room is checked as well because it shares the storey's sector: clearing only the
// storey's pointer would leave the room with a dangling one.
TEST_F(Refresh, FlagEightFreesTheFloorSectorsAfterThePlanes) {
    city_view.refresh(1 | 8);
    EXPECT_EQ(floor->sector, nullptr);
    EXPECT_EQ(walled_room->light_set, nullptr);
    EXPECT_EQ(open_room->light_set, nullptr);
    EXPECT_EQ(floor->texture, nullptr);
}

// The game options' water switches keep their values: the reflection targets go with 1.
TEST_F(Refresh, TheWaterOptionsReleaseTheReflections) {
    // The plain water bit goes first, while the target still exists; after the reflection bit
    // there would be nothing left to tell the two apart.
    city_view.refresh(CITY_REFRESH_WATER);
    EXPECT_NE(floor->texture, nullptr);
    city_view.refresh(CITY_REFRESH_WATER_REFLECTION);
    EXPECT_EQ(floor->texture, nullptr);
}

// The old terrain's sectors lose their planes with 0x10, a water surface leaving the water list
// with its plane; the sectors stay. 0x80 then empties the city's two sector lists.
TEST_F(Refresh, TerrainPlanesGoWithTheirWaterAndCitySectorsGoWith0x80) {
    City* shown = city_view.get_city();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->has_new_terrain()) << "the blank city lies on the old terrain";
    Scene* scene = city_view.get_scene();
    Sector* ground = with_plane(scene->add_sector());
    Sector* pond = scene->add_sector();
    // Adding the water gives the pond its plane, so the pond is not passed through with_plane as
    // the ground is. The slot is kept to look the water up after the refresh.
    const int32_t slot =
        water_array.add({0, 0, 0}, {512, 100, 0}, 0, pond, 0, 0, 0, 0, 0, "env", "NONE", 300, 200, 0);
    ASSERT_NE(pond->geometry, nullptr) << "the water's plane";
    // The blank city gets its terrain by hand: one plain sector and one water sector, so a single
    // 0x10 call covers both cases.
    shown->flat_sector_grid = static_cast<Sector**>(mem_alloc(sizeof(Sector*) * 2));
    shown->flat_sector_grid[0] = ground;
    shown->flat_sector_grid[1] = pond;
    shown->flat_sector_grid_count = 2;

    city_view.refresh(0x10);
    EXPECT_EQ(ground->geometry, nullptr);
    EXPECT_EQ(pond->geometry, nullptr);
    EXPECT_EQ(water_array.get(slot), nullptr) << "the water left the list";
    EXPECT_EQ(shown->flat_sector_grid_count, 2) << "the sectors stay";
    EXPECT_NE(floor->sector->geometry, nullptr) << "storeys are not terrain";
    EXPECT_NE(floor->texture, nullptr);

    city_view.refresh(0x20);
    EXPECT_EQ(shown->flat_sector_grid_count, 2) << "0x20 changes nothing";

    city_view.refresh(0x80);
    EXPECT_EQ(shown->flat_sector_grid, nullptr);
    EXPECT_EQ(shown->flat_sector_grid_count, 0);
    EXPECT_EQ(shown->extra_sectors, nullptr);
    EXPECT_EQ(shown->extra_sector_count, 0);
    EXPECT_NE(floor->sector, nullptr) << "the storey's sectors are not the city's";
}

TEST_F(Refresh, EditMessagesAreKeptOnlyWhileAHandlerRuns) {
    city_view.clear_edit_message();
    // No handler is running here, so the message is dropped and the text stays empty.
    city_view.set_edit_message("Not here", -1);
    EXPECT_STREQ(city_view.edit_message, "");
    city_view.handler_running = 1;
    // Longer than the view keeps: of the 450 characters the first 400 remain and the rest is cut
    // off.
    const std::string long_text(450, 'x');
    city_view.set_edit_message(long_text.c_str(), -1);
    city_view.handler_running = 0;
    EXPECT_EQ(std::string(city_view.edit_message), std::string(400, 'x'));
    EXPECT_EQ(city_view.edit_message_kind, -1);
    // The mode's handler runs with the flag up and leaves it down.
    city_view.set_mode(CV_MODE_IDLE);
    city_view.run_mode_handler();
    EXPECT_EQ(city_view.handler_running, 0);
}

TEST(CityViewOldTerrain, ACityOfTheTableOnTheOldTerrainEndsTheProgram) {
    // The statement runs in a child process, so the globals it overwrites stay untouched for later
    // tests. The exit code -2 arrives as 254, because only its low eight bits are kept, hence the
    // cast.
    EXPECT_EXIT(
        {
            // Storeys earlier tests left are not this program's to tear down at its end: the
            // exit destroys the city view before the storeys, whose teardown refreshes it.
            floor_array.floors.clear();
            City city;
            city.city_res_id = 1;
            city.terrain_probed = 1;
            city.new_terrain = 0;
            city_res.rec_count = 1;
            // The table's records are the memory manager's: the exit frees them.
            city_res.rec_array = static_cast<CityInfo*>(mem_alloc_zero(sizeof(CityInfo)));
            city_view.check_old_terrain(&city);
        },
        ::testing::ExitedWithCode(uint8_t(-2)), "OLD TERRAIN FIND");
}

TEST_F(InstructionLine, TextsByMode) {
    int32_t face = 0;
    EXPECT_EQ(text(), "") << "the streets say nothing";
    city_view.set_mode(CV_MODE_ITEM_DELETE);
    EXPECT_EQ(text(&face), t_inter.instruct_4());
    EXPECT_EQ(face, 0);
    city_view.set_mode(CV_MODE_ROOM_DELETE);
    EXPECT_EQ(text(), t_inter.instruct_6());

    // The expected texts are built from the table, joined by single spaces, so the test holds
    // whatever the wording is.
    const std::string three =
        std::string(t_inter.instruct_8()) + " " + t_inter.instruct_9() + " " + t_inter.instruct_10();
    const std::string four = three + " " + t_inter.instruct_11();
    // From here the mode is written directly, bypassing set_mode, so the flags set by hand are all
    // that the text depends on.
    city_view.mode = CV_MODE_ITEM_MOVE;
    EXPECT_EQ(text(), t_inter.instruct_3());
    city_view.move_single = 1;
    EXPECT_EQ(text(), four);
    city_view.move_single = 0;
    city_view.mode = CV_MODE_ITEM_PLACE;
    city_view.place_item_type = 3;
    EXPECT_EQ(text(), three);
    city_view.place_item_type = 0;
    EXPECT_EQ(text(), "");
    city_view.mode = CV_MODE_SET_PLACE;
    city_view.place_item_set = 1;
    EXPECT_EQ(text(), three);

    city_view.mode = CV_MODE_ROOM_ADJUST;
    city_view.room_selected = 0;
    EXPECT_EQ(text(), t_inter.instruct_7());
    city_view.room_selected = 1;
    EXPECT_EQ(text(&face), t_inter.room_17());
    EXPECT_EQ(face, 0);
    // The flags pile up: the room stays selected while it is resized, and stays both when grabbed,
    // and the latest stage decides the text. The face changes from 0 to 1 once resizing begins.
    city_view.room_resizing = 1;
    EXPECT_EQ(text(&face), t_inter.room_19());
    EXPECT_EQ(face, 1);
    city_view.room_grabbed = 1;
    EXPECT_EQ(text(&face), std::string(t_inter.room_18()) + " " + t_inter.room_20());
    EXPECT_EQ(face, 1);
    city_view.room_selected = city_view.room_resizing = city_view.room_grabbed = 0;

    // A kept message wins, with its own face.
    city_view.handler_running = 1;
    // The mode is still room adjustment with nothing selected, which alone would give instruct_7,
    // so the result proves that the message takes precedence.
    city_view.set_edit_message("Too close to the wall", -1);
    city_view.handler_running = 0;
    EXPECT_EQ(text(&face), "Too close to the wall");
    EXPECT_EQ(face, -1);
    city_view.mode = CV_MODE_CITY;
}

TEST_F(InstructionLine, ShownOverTheScreensItAllows) {
    EXPECT_TRUE(city_view.can_show_instruction_line());
    recipe_menu_interface.is_open = 1;
    EXPECT_FALSE(city_view.can_show_instruction_line());
    // The recipe menu is deliberately left open, so that the two conditions compete.
    interior_panel.visible = 1;
    EXPECT_TRUE(city_view.can_show_instruction_line()) << "the catalogue bar wins";
    interior_panel.visible = 0;
    recipe_menu_interface.is_open = 0;
    item_detail_panel.created = item_detail_panel.visible = 1;
    EXPECT_FALSE(city_view.can_show_instruction_line());
}

TEST_F(InstructionLine, BandHeightFollowsTheLines) {
    const int32_t h = font_verdana_10.height;
    ASSERT_GT(h, 0);
    // Both expectations fit n * height + 4 * n + 16: with a height of 12, one line gives 32 and
    // three lines give 64.
    EXPECT_EQ(CityView::instruction_band_height(1), h + 20);
    EXPECT_EQ(CityView::instruction_band_height(3), 3 * h + 28);
}

// The band darkens the screen's top from y 24, the face sits at (0, 24); the message is gone
// after the frame unless the item detail panel is open.
TEST_F(InstructionLine, TheBandIsDrawnUnderTheTopBar) {
    GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
    device()->set_viewport(&all);
    // A white ground makes the darkening measurable, and pixels outside the band must still read
    // pure white.
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    view_2d.clear();
    city_view.handler_running = 1;
    city_view.set_edit_message("Refused", 1);
    city_view.handler_running = 0;
    city_view.draw_instruction_line(7);
    ASSERT_EQ(view_2d.can_render(), 1);
    view_2d.render();
    const int32_t w = cur_display_mode.width;
    // The last row inside the band: with a font height of 12 the band is 32 high and covers rows
    // 24 to 55, so row 56 must be untouched.
    const int32_t bottom = 24 + CityView::instruction_band_height(1) - 1;
    EXPECT_EQ(rgb(w - 4, 23), 0xFFFFFFu) << "above the band";
    EXPECT_EQ(rgb(w - 4, bottom + 1), 0xFFFFFFu) << "below the band";
    // Sampled near the right edge, well away from the face and the short text. Half black over
    // 0xFF gives about 0x80, and the bounds leave room for rounding.
    const uint32_t band = rgb(w - 4, 24);
    EXPECT_GT(band & 0xFF, 0x60u);
    EXPECT_LT(band & 0xFF, 0xA0u) << "half black over white";
    EXPECT_EQ(rgb(w - 4, bottom), band);
    // The good face: a green frame (1E6E1E) around a lighter green face.
    const uint32_t frame = rgb(0, 24), face = rgb(10, 34);
    EXPECT_EQ(frame, 0x1E6E1Eu);
    EXPECT_EQ(face, 0x3CC83Cu);
    EXPECT_STREQ(city_view.edit_message, "") << "shown for one frame";

    city_view.handler_running = 1;
    city_view.set_edit_message("Refused", -1);
    city_view.handler_running = 0;
    item_detail_panel.visible = 1;
    city_view.draw_instruction_line(7);
    // Only the message matters in this part, so the queued drawing is thrown away without being
    // rendered.
    view_2d.clear();
    EXPECT_STREQ(city_view.edit_message, "Refused") << "kept while the item detail panel is open";
    city_view.draw_instruction_line(1);
    view_2d.clear();
}
