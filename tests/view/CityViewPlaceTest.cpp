// The item and item-set placement tools: the turning and layout rules on their own, then the
// tools on the player's sample restaurant over the offscreen device with a scripted mouse and
// a controlled clock: the preview follows the cursor, snaps to walls facing into the room,
// turns by a drag held long enough, stands at its letter's height, and a click on an allowed
// place buys the item once with its sounds, while a refused one does nothing.
#include "../audio/MusicTestSupport.h"
#include "../city/SampleWorld.h"
#include "../ui/ScriptedInput.h"
#include "audio/AlSource.h"
#include "audio/Sound3d.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "shell/Sys.h"
#include "tables/ItemSetRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"
#include "ui/BmpRes.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"
#include "view/CityViewMove.h"
#include "view/CityViewRooms.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

// ---- the rules on their own

TEST(PlaceRules, ADragTurnsAnItemOneWayAndASetTheOther) {
    struct Case {
        int32_t dx, dy;
        int16_t item, set; // from a current facing of 0 for items, 2 for sets
    } cases[] = {
        {3, 0, 2, 6},   {0, 3, 4, 0},  {-3, 0, 6, 2},
        {0, -3, 0, 4},  {3, 1, 2, 6},  {2, 2, 0, 2}, // an exact diagonal keeps the facing
        {-2, -2, 0, 2}, {1, -1, 0, 2}, {0, 0, 0, 2}, // and so does no movement
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CityView::item_drag_direction(c.dx, c.dy, 0), c.item) << c.dx << "," << c.dy;
        EXPECT_EQ(CityView::set_drag_direction(c.dx, c.dy, 2), c.set) << c.dx << "," << c.dy;
    }
}

TEST(PlaceRules, SetMembersTurnAboutTheCornerCell) {
    // A member two cells across and one down from the corner, 2 x 1 cells at its facing.
    struct Case {
        int32_t d;
        int16_t x, y;
    } cases[] = {{0, 12, 21}, {2, 8, 22}, {4, 7, 19}, {6, 11, 18}};
    for (const Case& c : cases) {
        int16_t x = 0, y = 0;
        CityView::set_member_cell(c.d, 10, 20, 2, 1, 2, 1, x, y);
        EXPECT_EQ(x, c.x) << c.d;
        EXPECT_EQ(y, c.y) << c.d;
    }
    // A 3 x 2 set: facing 4 grows from the corner toward lower x and y.
    struct Rect {
        int32_t d;
        int16_t r[4];
    } rects[] = {{0, {10, 20, 12, 21}}, {2, {8, 20, 10, 21}}, {4, {8, 19, 10, 20}}, {6, {10, 19, 12, 20}}};
    for (const Rect& c : rects) {
        int16_t r[4];
        CityView::set_rect(c.d, 10, 20, 3, 2, r);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i], c.r[i]) << c.d << " " << i;
    }
}

TEST(PlaceRules, AttachmentsTurnWithTheCarriedItem) {
    // A 3 x 2 table at (10, 20) carrying a 1 x 1 plate one cell across, zero down; turned by r
    // the table is w x h and the plate keeps its own size.
    struct Case {
        int32_t r, w, h;
        int16_t x, y;
    } cases[] = {{0, 3, 2, 11, 20}, {2, 2, 3, 11, 21}, {4, 3, 2, 11, 21}, {6, 2, 3, 10, 21}};
    for (const Case& c : cases) {
        int16_t x = 0, y = 0;
        CityView::turned_attachment_cell(c.r, 10, 20, 1, 0, c.w, c.h, 1, 1, x, y);
        EXPECT_EQ(x, c.x) << c.r;
        EXPECT_EQ(y, c.y) << c.r;
    }
    // On a carried set (old extents 3 x 2) an object at (1, 0) from the old corner: turned
    // by 2 to facing 2 (new extents 2 x 3) it lands across the swapped axes, shifted into the
    // rectangle that facing 2 spans from the corner.
    int16_t x = 0, y = 0;
    CityView::turned_set_attachment_cell(2, 2, 10, 20, 1, 0, 3, 2, 2, 3, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 21);
    CityView::turned_set_attachment_cell(0, 0, 10, 20, 1, 0, 3, 2, 3, 2, x, y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 20);
    CityView::turned_set_attachment_cell(4, 4, 10, 20, 1, 0, 3, 2, 3, 2, x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 20);
}

// ---- the tools on the sample restaurant

namespace {
uint32_t fake_now = 0;
uint32_t fake_clock() {
    return fake_now;
}

class PlaceTool : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;
    Firm* bistro = nullptr;
    Floor* storey = nullptr;
    FileTestDir music_dir;
    int32_t room = 0;
    // The dining room: cells 2..13 x 2..11 of the storey, its walls on the border lines.
    static constexpr int32_t RX1 = 2, RY1 = 2, RX2 = 13, RY2 = 11;
    static constexpr int32_t DINING = 5; // the room kind tables and chairs stand in

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        room_res.init(); // the item types name their rooms
        item_res.init();
        item_set_res.init();
        t_inter.load_text();
        sound3d.init();
        sound_res.init();
        sound_man.init();
        write_music_file(music_dir.path("MUSIC") + "/script1.spt",
                         "routine InsertObject\n  play INSERT.WAV\nend\n");
        write_music_piece(music_dir.path("MUSIC") + "/INSERT.WAV", 440);
        music_player.init(nullptr, 128, 1);
        music_player.set_search_directory((music_dir.path("MUSIC") + "/").c_str());
        music_player.set_default_audio_path("audiopath1.aud");
        music_player.create_script(&music_script, "script1.spt");
        Misc::time_source = fake_clock;
        fake_now = 100000;
        base_view_init();
        city_view.init();
        ASSERT_GT(city_array.create_city_by_res(city_res.find("BAYTOWN")), 0);
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
        for (int32_t i = 1; i <= firm_array.size(); ++i)
            if (Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant_name_res.find("CORNERB"))
                bistro = f;
        ASSERT_NE(bistro, nullptr);
        city_view.select_occupier(bistro->recno, 1);
        storey = city_view.get_open_floor();
        ASSERT_NE(storey, nullptr);
        ASSERT_GE(storey->width, RX2 + 2);
        ASSERT_GE(storey->height, RY2 + 2);
        room = storey->add_room(DINING, RX1, RY1, RX2, RY2);
        ASSERT_GT(room, 0);
        city_view.focus_on_occupier(bistro->recno, true, false);
        look_down();
        scripted::reset();
        city_view.set_mode(CV_MODE_INTERIOR);
    }
    void TearDown() override {
        scripted::reset();
        city_view.set_mode(CV_MODE_INTERIOR);
        city_view.arrow_model = CityView::ARROW_MODEL;
        city_view.select_occupier(0, 0);
        city_view.free_floor_sectors();
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        Misc::time_source = nullptr;
        stop_cue_music();
        sound_man.deinit();
        sound_res.deinit();
        sound3d.shutdown();
        t_inter.free();
        item_set_res.deinit();
        item_res.deinit();
        room_res.deinit();
        world.reset();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        floor_texture_res.deinit();
        wall_texture_res.deinit();
        base_view_deinit();
        FrontFixture::TearDown();
    }
    void look_down() {
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        camera.tilt = 1.3f;
        city_view.view3d->set_camera(&camera);
    }
    // Seen from above, close, over the room's middle (or another cell).
    void look_from_above(float distance, float cx = 8, float cy = 6) {
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        point_transform(camera.target, D3DVECTOR{cx * 16, cy * 16, 0}, storey->matrix);
        camera.tilt = 1.2f, camera.distance = distance;
        city_view.view3d->set_camera(&camera);
    }
    static void draw_storey() {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        city_view.render_ordered();
    }
    // Aims the camera from a point of the storey at another (storey coordinates), from a
    // little above.
    void aim(const D3DVECTOR& from, const D3DVECTOR& at) {
        D3DVECTOR e, t;
        point_transform(e, from, storey->matrix);
        point_transform(t, at, storey->matrix);
        ViewCamera c;
        city_view.view3d->get_camera(&c);
        const float dx = t.x - e.x, dy = t.y - e.y;
        c.target = t;
        c.heading = std::atan2(dy, dx);
        c.tilt = 0.1f;
        c.distance = std::sqrt(dx * dx + dy * dy);
        city_view.view3d->set_camera(&c);
    }
    void screen_of(float x, float y, float z, int32_t& sx, int32_t& sy) const {
        D3DVECTOR w;
        point_transform(w, D3DVECTOR{x, y, z}, storey->matrix);
        int32_t vx = 0, vy = 0;
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(w, &vx, &vy, &depth)) << x << ", " << y;
        city_view.view3d->view_to_screen(vx, vy, &sx, &sy);
    }
    void cell_point(int32_t cx, int32_t cy, int32_t& sx, int32_t& sy) const {
        screen_of((cx + 0.5f) * 16, (cy + 0.5f) * 16, 0, sx, sy);
    }
    // One frame of the tool with the mouse over a cell.
    int16_t frame_at(int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        cell_point(cx, cy, sx, sy);
        scripted::move(sx, sy);
        return run_frame();
    }
    int16_t run_frame() {
        city_view.handler_running = 1;
        const int16_t placed = city_view.mode == CV_MODE_SET_PLACE ? city_view.process_add_item_set()
                                                                   : city_view.process_add_item();
        city_view.handler_running = 0;
        return placed;
    }
    // A click on a cell: the press frame, then the release frame a little later.
    int16_t click_cell(int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        cell_point(cx, cy, sx, sy);
        scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
        run_frame();
        fake_now += 50;
        scripted::mouse(EVENT_LEFT_RELEASE, sx, sy);
        return run_frame();
    }
    // A press on one cell and, `ms` later, the cursor held over another: its frame runs.
    void drag(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y, uint32_t ms) {
        int32_t px = 0, py = 0, dx = 0, dy = 0;
        cell_point(from_x, from_y, px, py);
        cell_point(to_x, to_y, dx, dy);
        scripted::mouse(EVENT_LEFT_PRESS, px, py);
        run_frame();
        fake_now += ms;
        scripted::move(dx, dy);
        run_frame();
    }
    void release_over(int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        cell_point(cx, cy, sx, sy);
        scripted::mouse(EVENT_LEFT_RELEASE, sx, sy);
        run_frame();
    }
    void choose_item(const char* name) {
        city_view.place_item_type = int16_t(item_res.find_item(name));
        ASSERT_GT(city_view.place_item_type, 0) << name;
        city_view.set_mode(CV_MODE_ITEM_PLACE);
    }
    // Stops every sound still playing (an earlier click's or an earlier test's, which would end
    // at its own time during a count) and counts the channels playing: none.
    static int32_t quiet_channels() {
        sound_man.stop_all(false, true);
        return playing_channels();
    }
    static int32_t playing_channels() {
        int32_t n = 0;
        for (int32_t c = 1; c <= SoundMan::CHANNEL_COUNT; ++c)
            if (AlSource* s = sound_man.get_channel(c).source; s && s->get_state() == AL_STATE_PLAYING) ++n;
        return n;
    }
    float cash() const { return bistro->account.assets[ASSET_CASH]; }
    D3DVECTOR preview_local() const {
        D3DVECTOR p = city_view.place_ghost->get_position();
        D3DMATRIX inverse;
        matrix_inverse(inverse, storey->matrix);
        point_transform(p, inverse);
        return p;
    }
};
} // namespace

TEST_F(PlaceTool, AStaleIdShowsTheFirstOrLastItem) {
    for (const auto& [stale, shown] :
         {std::pair<int16_t, int32_t>{9999, item_res.item_count}, {-4, 1}, {0, 1}}) {
        city_view.set_mode(CV_MODE_INTERIOR);
        city_view.place_item_type = stale;
        city_view.set_mode(CV_MODE_ITEM_PLACE);
        frame_at(6, 6);
        EXPECT_EQ(city_view.place_item_type, shown) << stale;
    }
}

TEST_F(PlaceTool, TheTableFollowsTheCursorAndAClickBuysItOnce) {
    choose_item("TABLE");
    ASSERT_NE(city_view.place_ghost, nullptr) << "entering the mode made the preview";
    EXPECT_EQ(frame_at(6, 5), 0);
    EXPECT_EQ(city_view.item_x, 6);
    EXPECT_EQ(city_view.item_y, 5);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    const D3DVECTOR at = preview_local();
    EXPECT_NEAR(at.x, 6 * 16 + 16, 0.01f) << "the 2 x 2 table's middle";
    EXPECT_NEAR(at.y, 5 * 16 + 16, 0.01f);
    EXPECT_NEAR(at.z, 0, 0.01f);

    const float before = cash();
    const int32_t sounds = quiet_channels();
    const int16_t placed = click_cell(6, 5);
    ASSERT_GT(placed, 0);
    const Item* table = item_array.get(placed);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->item_id, item_res.find_item("TABLE"));
    EXPECT_EQ(table->x1, 6);
    EXPECT_EQ(table->y1, 5);
    EXPECT_FLOAT_EQ(cash(), before - item_res.get_price(table->item_id)) << "charged once";
    EXPECT_EQ(playing_channels(), sounds + 1) << "I_ADDITM";
    EXPECT_TRUE(music_plays("INSERT.WAV")) << "cue 16";

    // The same place again is refused: a click there buys nothing and plays nothing.
    fake_now += 1000;
    EXPECT_EQ(frame_at(6, 5), 0);
    EXPECT_FALSE(city_view.placement_allowed);
    const float after = cash();
    const int32_t quiet = quiet_channels();
    EXPECT_EQ(click_cell(6, 5), 0);
    EXPECT_FLOAT_EQ(cash(), after);
    EXPECT_EQ(playing_channels(), quiet);
}

TEST_F(PlaceTool, EachLetterStandsAtItsHeight) {
    const int32_t table = storey->add_item(item_res.find_item("TABLE"), 0, 6, 5, 0, 1);
    ASSERT_GT(table, 0);
    const float surface = float(item_res.get_item(item_res.find_item("TABLE"))->surface_height);
    ASSERT_GT(surface, 0);
    struct Case {
        const char* item;
        int32_t x, y;
        float z;      // above the storey
        float dy;     // of the preview from the middle of its cells
        bool refused; // with ITEM 25, before any rule of the floor is asked
    } cases[] = {
        {"LAMPBIG01", 10, 8, 120, 0, false},  // 'C': its mount height
        {"COVER01", 6, 5, surface, 0, false}, // 'O' on the table's surface
        {"COVER01", 10, 9, 0, 0, true},       // 'O' over nothing
        {"RUG01", 9, 8, 2, 0, false},         // type 25 lies just above the floor
        {"CHAIR", 10, 4, 0, -8, false},       // a seat moves toward its facing
    };
    for (const Case& c : cases) {
        city_view.set_mode(CV_MODE_INTERIOR);
        city_view.clear_edit_message();
        choose_item(c.item);
        city_view.item_direction = 0;
        frame_at(c.x, c.y);
        const ItemInfo* info = item_res.get_item(city_view.place_item_type);
        const D3DVECTOR at = preview_local();
        EXPECT_NEAR(at.z, c.z, 0.01f) << c.item;
        EXPECT_NEAR(at.y, c.y * 16 + info->height * 8 + c.dy, 0.01f) << c.item;
        if (c.refused) {
            EXPECT_FALSE(city_view.placement_allowed) << c.item;
            EXPECT_STREQ(city_view.edit_message, t_inter.item_25()) << c.item;
        }
    }
}

TEST_F(PlaceTool, ADragHeldLongEnoughTurnsTheItemAndItsArrow) {
    choose_item("TABLE");
    frame_at(6, 5);
    drag(6, 5, 9, 5, CityView::TURN_DELAY_MS - 1); // toward +x
    EXPECT_EQ(city_view.item_direction, 0) << "too soon to turn";
    EXPECT_EQ(city_view.arrow_state, 0);
    fake_now += 2;
    const int32_t sounds = quiet_channels();
    run_frame();
    EXPECT_EQ(city_view.item_direction, 2);
    EXPECT_EQ(playing_channels(), sounds + 1) << "I_ADJITM";
    EXPECT_EQ(city_view.item_x, 6) << "the cell stays while the button is held";
    EXPECT_EQ(city_view.arrow_state, 1);
    ASSERT_NE(city_view.arrow_actor, nullptr);
    EXPECT_GT(city_view.arrow_height, storey->matrix._43 + CityView::ARROW_RAISE);
    // Releasing frees the arrow; the facing stays.
    release_over(9, 5);
    EXPECT_EQ(city_view.arrow_state, 0);
    EXPECT_EQ(city_view.arrow_actor, nullptr);
    EXPECT_EQ(city_view.item_direction, 2);
}

TEST_F(PlaceTool, AMissingArrowModelLeavesTheToolWorking) {
    city_view.arrow_model = "NOARROW";
    choose_item("TABLE");
    frame_at(6, 5);
    drag(6, 5, 6, 8, 500);
    for (int i = 0; i < 3; ++i) {
        run_frame();
        EXPECT_EQ(city_view.arrow_state, -1) << "not tried again during the drag";
        EXPECT_EQ(city_view.arrow_actor, nullptr);
    }
    EXPECT_EQ(city_view.item_direction, 4) << "the drag still turns";
    release_over(6, 8);
    EXPECT_EQ(city_view.arrow_state, 0) << "freed with the button up";
}

TEST_F(PlaceTool, WallItemsSnapToTheWallFacingIntoTheRoom) {
    // The camera stands inside the room looking at each of its four walls in turn, low.
    // The room's middle, off the cell lines so that no pick lands on an edge.
    const float mx = 8 * 16 + 5.0f, my = 6 * 16 + 5.0f;
    struct Wall {
        float x, y;
        int16_t dir; // facing into the room
        int16_t wall_x, wall_y;
    } walls[] = {
        {mx, RY1 * 16 + 8.0f, 4, int16_t(mx / 16), RY1},
        {RX2 * 16 + 8.0f, my, 6, RX2, int16_t(my / 16)},
        {mx, RY2 * 16 + 8.0f, 0, int16_t(mx / 16), RY2},
        {RX1 * 16 + 8.0f, my, 2, RX1, int16_t(my / 16)},
    };
    // A wall-standing item stands one cell (or its own depth) off the wall.
    const int32_t fridge = item_res.find_item("FRIDGE01");
    ASSERT_GT(fridge, 0);
    ItemType& fridge_type = item_res.types[size_t(item_res.get_item(fridge)->item_type - 1)];
    fridge_type.placement_flag = 1;
    for (const Wall& w : walls) {
        aim({mx, my, 60}, {w.x, w.y, 60});
        int32_t sx = 0, sy = 0;
        screen_of(w.x, w.y, 60, sx, sy);
        for (const char* name : {"PICTURE01", "DOOR01", "FRIDGE01"}) {
            city_view.set_mode(CV_MODE_INTERIOR);
            choose_item(name);
            scripted::move(sx, sy);
            run_frame();
            // A door takes the facing the pick gives doors, the same from either side of its wall.
            const bool door = std::strcmp(name, "DOOR01") == 0;
            EXPECT_EQ(city_view.item_direction, door ? (w.dir + 4) % 8 : w.dir) << name << " at " << w.dir;
            if (std::strcmp(name, "PICTURE01") == 0) {
                EXPECT_NEAR(preview_local().z, item_res.get_item(city_view.place_item_type)->mount_height,
                            0.01f);
            }
            if (std::strcmp(name, "FRIDGE01") != 0) {
                EXPECT_EQ(city_view.item_x, w.wall_x) << name << " at " << w.dir;
                EXPECT_EQ(city_view.item_y, w.wall_y) << name << " at " << w.dir;
            }
        }
        const int16_t off_x = w.dir == 2   ? 1
                              : w.dir == 6 ? -1
                                           : 0,
                      off_y = w.dir == 4   ? 1
                              : w.dir == 0 ? -1
                                           : 0;
        EXPECT_EQ(city_view.item_x, w.wall_x + off_x) << "fridge at " << w.dir;
        EXPECT_EQ(city_view.item_y, w.wall_y + off_y) << "fridge at " << w.dir;
    }
    fridge_type.placement_flag = 0;
}

TEST_F(PlaceTool, ASetIsPreviewedCheckedAndBoughtWhole) {
    city_view.place_item_set = int16_t(item_set_res.find_set("TABLE4WOOD"));
    ASSERT_GT(city_view.place_item_set, 0);
    // The table for four with its chairs and the spots before them takes 10 x 10 cells: a
    // second, larger dining room beside the first.
    ASSERT_GT(storey->add_room(DINING, 22, 1, 37, 14), 0);
    look_from_above(400, 28, 8);
    city_view.set_mode(CV_MODE_SET_PLACE);
    const ItemSet& set = *item_set_res[city_view.place_item_set];
    for (int32_t i = 0; i < set.item_count; ++i)
        EXPECT_NE(city_view.set_ghosts[i], nullptr) << i;
    EXPECT_EQ(frame_at(25, 5), 0);
    EXPECT_EQ(city_view.set_x, 25);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;

    // A drag toward +x turns the set to 6, the arrow a quarter turn further than an item's.
    drag(25, 5, 28, 5, 300);
    EXPECT_EQ(city_view.set_direction, 6);
    release_over(28, 5);
    city_view.set_direction = 0;

    const float before = cash();
    const int32_t sounds = quiet_channels();
    fake_now += 1000;
    EXPECT_EQ(frame_at(25, 5), 0);
    EXPECT_EQ(click_cell(25, 5), 1);
    EXPECT_FLOAT_EQ(cash(), before - set.get_price());
    EXPECT_EQ(playing_channels(), sounds + 1);
    EXPECT_TRUE(music_plays("INSERT.WAV"));
    fake_now += 1000;
    EXPECT_EQ(click_cell(25, 5), 0) << "the place is taken now: silently refused";
    EXPECT_FLOAT_EQ(cash(), before - set.get_price());
}

namespace {
struct Rgb {
    int r, g, b;
};
Rgb split(uint32_t c) {
    return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}
} // namespace

TEST_F(PlaceTool, TheFootprintIsGreenOrRedOverAWallAndTheUseSpotsBlue) {
    // Seen from above, close: a cell of the 2 x 2 footprint at (6, 5).
    look_from_above(220);
    int32_t fx = 0, fy = 0;
    screen_of(6 * 16 + 4.0f, 5 * 16 + 4.0f, 0, fx, fy);
    interior_panel_res.load("INTERIN"); // the instruction line's faces
    const auto draw = draw_storey;
    draw();
    const Rgb floor_only = split(rgb(fx, fy));

    // The table's use spots are left out until the footprint has been seen.
    ItemType& table_type =
        item_res.types[size_t(item_res.get_item(item_res.find_item("TABLE"))->item_type - 1)];
    table_type.flags = uint8_t(table_type.flags & ~ItemType::HAS_USE_SPOTS);
    choose_item("TABLE");
    frame_at(6, 5);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    // The table's top covers its whole footprint seen from above: the footprint is read with
    // the preview hidden.
    city_view.place_ghost->visible = 0;
    draw();
    const Rgb fits = split(rgb(fx, fy));
    EXPECT_GT(fits.g, floor_only.g + 60) << "green where it fits, half over the floor";
    EXPECT_LT(fits.r, floor_only.r);
    // The preview itself is drawn see-through: its mesh takes the preview's alpha.
    city_view.place_ghost->visible = 1;
    ASSERT_NE(city_view.place_ghost->plane, nullptr);
    EXPECT_EQ(city_view.place_ghost->plane->color >> 24, CityView::PREVIEW_ALPHA);

    // Across the room's wall the place is refused: red over the cell the table would take
    // inside the room, the whole footprint with it.
    ASSERT_EQ(storey->cell(RX2, 6).type, WALL_CAN_SHARE) << "the room's wall column";
    frame_at(RX2 - 1, 6);
    ASSERT_EQ(city_view.item_x, RX2 - 1);
    EXPECT_FALSE(city_view.placement_allowed);
    int32_t rx = 0, ry = 0;
    screen_of((RX2 - 1) * 16 + 4.0f, 6 * 16 + 4.0f, 0, rx, ry);
    draw();
    const Rgb refused = split(rgb(rx, ry));
    EXPECT_GT(refused.r, refused.g + 80) << refused.r << " " << refused.g << " " << refused.b;
    EXPECT_GT(refused.r, refused.b + 80);

    // With use spots (all four centred, so under it) the block under the table turns blue.
    ItemInfo& table = *item_res.get_item(item_res.find_item("TABLE"));
    for (int32_t spot = 0; spot < ItemInfo::SPOTS; ++spot)
        table.use_spot_x[spot] = table.use_spot_y[spot] = 255;
    table_type.flags = uint8_t(table_type.flags | ItemType::HAS_USE_SPOTS);
    frame_at(6, 5);
    city_view.place_ghost->visible = 0;
    draw();
    const Rgb spots = split(rgb(fx, fy));
    EXPECT_GT(spots.b, 150) << spots.r << " " << spots.g << " " << spots.b;
    EXPECT_LT(spots.g, 100);
    interior_panel_res.free();
}

TEST_F(PlaceTool, ACarriedItemIsPutDownWithWhatStoodOnIt) {
    // The move tool lifted a table facing 0 at (6, 5) with a cover one cell across on it; it
    // is put down turned to 2 at (8, 6).
    const int16_t table = int16_t(item_res.find_item("TABLE")),
                  cover = int16_t(item_res.find_item("COVER01"));
    choose_item("TABLE");
    city_view.move_single = 1;
    city_view.origin_x[0] = 6, city_view.origin_y[0] = 5, city_view.origin_item_id[0] = table;
    city_view.origin_dir[0] = 0;
    city_view.origin_x[1] = 7, city_view.origin_y[1] = 5, city_view.origin_item_id[1] = cover;
    city_view.origin_dir[1] = 0, city_view.origin_z[1] = 30;
    city_view.attachment_count = 1;
    city_view.attachment_actors[0] = city_view.create_item_preview(&city_view.attachment_actors[0], cover);
    ASSERT_NE(city_view.attachment_actors[0], nullptr);
    city_view.item_direction = 2;
    frame_at(8, 6);
    D3DVECTOR p = city_view.attachment_actors[0]->get_position();
    D3DMATRIX inverse;
    matrix_inverse(inverse, storey->matrix);
    point_transform(p, inverse);
    // Turned by 2 about the table's corner: cell (8 + 2 - 1 - 0, 6 + 1) at its stored height.
    EXPECT_NEAR(p.x, 9 * 16 + 8, 0.01f);
    EXPECT_NEAR(p.y, 7 * 16 + 8, 0.01f);
    EXPECT_NEAR(p.z, 30, 0.01f);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    const int16_t placed = click_cell(8, 6);
    ASSERT_GT(placed, 0);
    EXPECT_EQ(city_view.attachment_count, 0);
    EXPECT_EQ(city_view.move_single, 0);
    EXPECT_EQ(city_view.attachment_actors[0], nullptr) << "its preview went";
    bool cover_back = false;
    for (const ItemRef& ref : storey->items)
        if (const Item* it = item_array.get(ref.recno); it && it->item_id == cover)
            cover_back = cover_back || (it->x1 == 9 && it->y1 == 7 && it->direction == 2);
    EXPECT_TRUE(cover_back);
}

TEST_F(PlaceTool, ThePreviewShowsAtTheCursorsCellAtPlaySize) {
    // Seen from above, close: a point on the table's top, a quarter in from its corner.
    look_from_above(220);
    interior_panel_res.load("INTERIN");
    const auto draw = draw_storey;
    auto distance = [](const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    ASSERT_NE(item_res.get_item(item_res.find_item("TABLE"))->get_model(), nullptr);
    // The middle of the model's top, in storey units: the table is two cells wide and a cell
    // high, big enough to be seen at play size.
    const float top = 16.0f;
    int32_t px = 0, py = 0, ox = 0, oy = 0;
    screen_of(7 * 16.0f, 6 * 16.0f, top, px, py);
    screen_of(11 * 16 + 8.0f, 9 * 16 + 8.0f, 0, ox, oy); // a cell away from it

    choose_item("TABLE");
    frame_at(6, 5);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    draw();
    const Rgb ghost = split(rgb(px, py)), away = split(rgb(ox, oy));
    city_view.place_ghost->visible = 0;
    frame_at(6, 5);
    draw();
    const Rgb footprint = split(rgb(px, py));
    city_view.place_ghost->visible = 1;
    // The see-through wooden top over the wooden floor, in the dim light of a closed
    // restaurant: a small but clear change.
    EXPECT_GT(distance(ghost, footprint), 8) << "the preview shows at the cursor's cell";
    EXPECT_LT(distance(split(rgb(ox, oy)), away), 6) << "and nowhere else";
    interior_panel_res.free();
}

TEST_F(PlaceTool, ASelectedRoomBlinksOverTheStoreyAndShowsRedWhileItMayNotMove) {
    look_from_above(260);
    interior_panel_res.load("INTERIN");
    const auto draw = draw_storey;
    // Every screen point is the room's cell (9, 7); the pixel looked at lies in the room's
    // middle, away from the corner handles.
    const room_tools::CellPick pick = [](int32_t, int32_t, int16_t& cx, int16_t& cy) {
        cx = 9, cy = 7;
        return true;
    };
    int32_t px = 0, py = 0;
    screen_of(7 * 16 + 8.0f, 6 * 16 + 8.0f, 0, px, py);
    draw();
    const Rgb floor_only = split(rgb(px, py));
    // Times of the frame clock at which the outline is brightest and gone.
    uint32_t bright = 20000, faint = 20000;
    while (CityView::room_blink(bright) < 195)
        ++bright;
    while (CityView::room_blink(faint) > 1)
        ++faint;
    auto tool_frame = [&](uint32_t now) {
        scripted::move(px, py);
        room_tools::edit_room_frame(city_view, *storey, pick, now);
    };
    city_view.set_mode(CV_MODE_ROOM_ADJUST);
    scripted::mouse(EVENT_LEFT_PRESS, px, py, 10000);
    room_tools::edit_room_frame(city_view, *storey, pick, 10000);
    scripted::mouse(EVENT_LEFT_RELEASE, px, py, 10050);
    room_tools::edit_room_frame(city_view, *storey, pick, 10050);
    ASSERT_EQ(city_view.room_selected, 1);
    ASSERT_EQ(city_view.selected_room, storey->get_room(room)->recno);

    tool_frame(bright);
    draw();
    const Rgb lit = split(rgb(px, py));
    EXPECT_GT(lit.r, floor_only.r + 60) << "the outline's near-white, nearly opaque";
    EXPECT_GT(lit.g, floor_only.g + 60);
    tool_frame(faint);
    draw();
    const Rgb out = split(rgb(px, py));
    EXPECT_LT(
        std::abs(out.r - floor_only.r) + std::abs(out.g - floor_only.g) + std::abs(out.b - floor_only.b), 12)
        << "at alpha 0 the floor shows unchanged";

    // A person standing in the room: grabbed, it may not move and shows red.
    const uint8_t kept = storey->cell(10, 9).type;
    storey->cell(10, 9).type = BLOCKED_UNIT;
    scripted::mouse(EVENT_LEFT_PRESS, px, py, 12000);
    room_tools::edit_room_frame(city_view, *storey, pick, 12000);
    scripted::mouse(EVENT_LEFT_RELEASE, px, py, 12050);
    room_tools::edit_room_frame(city_view, *storey, pick, 12050);
    ASSERT_EQ(city_view.room_grabbed, 1);
    tool_frame(bright);
    EXPECT_EQ(city_view.room_move_state, -1);
    draw();
    const Rgb stuck = split(rgb(px, py));
    EXPECT_GT(stuck.r, floor_only.r + 60) << stuck.r << " " << stuck.g << " " << stuck.b;
    EXPECT_LT(stuck.g, lit.g - 60);
    storey->cell(10, 9).type = kept;
    city_view.select_room(0);
    interior_panel_res.free();
}

namespace {
// Items of a record standing on the storey, not counting those fading out of it.
int32_t items_of(const Floor& storey, int32_t item_id) {
    int32_t n = 0;
    for (const ItemRef& ref : storey.items)
        if (const Item* it = item_array.get(ref.recno);
            it && it->item_id == item_id && !(it->state_flags & Item::REMOVING))
            ++n;
    return n;
}
} // namespace

TEST_F(PlaceTool, ALiftedTableIsPutDownElsewhereWithItsCoversAndCostsNothing) {
    const int16_t table = int16_t(item_res.find_item("TABLE")),
                  cover = int16_t(item_res.find_item("COVER01"));
    Item* t = item_array.get(storey->add_item(table, 0, 6, 5, 0, 1));
    ASSERT_NE(t, nullptr);
    ASSERT_GT(storey->add_item(cover, 0, 6, 5, 0, 1), 0);
    ASSERT_GT(storey->add_item(cover, 0, 7, 6, 0, 1), 0);
    const float before = cash();
    const float value = item_res.get_price(table) + 2 * item_res.get_price(cover);
    city_view.set_mode(CV_MODE_ITEM_MOVE);
    ASSERT_TRUE(item_tools::lift(city_view, *storey, *t));
    EXPECT_EQ(city_view.attachment_count, 2);
    EXPECT_FLOAT_EQ(cash() - before, value) << "refunded at full value when lifted";
    EXPECT_EQ(items_of(*storey, table), 0);

    // Put down three cells across and two down, facing as it stood.
    frame_at(9, 7);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    const int16_t placed = click_cell(9, 7);
    ASSERT_GT(placed, 0);
    EXPECT_FLOAT_EQ(cash(), before) << "the full price again: net 0";
    const Item* down = item_array.get(placed);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->x1, 9);
    EXPECT_EQ(down->y1, 7);
    int32_t on_it = 0;
    for (const ItemRef& ref : storey->items)
        if (const Item* it = item_array.get(ref.recno); it && it->item_id == cover)
            on_it += (it->x1 == 9 && it->y1 == 7) || (it->x1 == 10 && it->y1 == 8);
    EXPECT_EQ(on_it, 2) << "both covers back on the table at their own cells";
    EXPECT_EQ(city_view.attachment_count, 0);
    const float booked = bistro->account.this_month[10];
    city_view.set_mode(CV_MODE_INTERIOR);
    EXPECT_FLOAT_EQ(bistro->account.this_month[10], booked) << "nothing carried: nothing written off";
}

TEST_F(PlaceTool, ACarriedStageGetsItsGroupBackWhereItIsPutDown) {
    perform_group_res.init();
    const int16_t duo = perform_group_res.find("DUO");
    ASSERT_GT(duo, 0);
    const int32_t group = perform_group_array.add(duo, bistro->recno);
    ASSERT_GT(group, 0);
    const int16_t stage_id = int16_t(item_res.find_item("STAGE01")),
                  stand = int16_t(item_res.find_item("MUSSTAND01"));
    Item* stage = item_array.get(storey->add_item(stage_id, 0, 5, 5, 0, 1));
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->as_stage(), nullptr);
    stage->as_stage()->set_perform_group(group);
    ASSERT_GT(items_of(*storey, stand), 0) << "the duo's props stand on the stage";

    city_view.set_mode(CV_MODE_ITEM_MOVE);
    ASSERT_TRUE(item_tools::lift(city_view, *storey, *stage));
    EXPECT_EQ(city_view.moved_perform_group, group);
    EXPECT_EQ(items_of(*storey, stand), 0) << "the props went with the show";

    frame_at(8, 7);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    const int16_t placed = click_cell(8, 7);
    ASSERT_GT(placed, 0);
    Item* again = item_array.get(placed);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->as_stage(), nullptr);
    EXPECT_EQ(again->as_stage()->perform_group, group) << "the same group plays on";
    EXPECT_EQ(city_view.moved_perform_group, 0);
    EXPECT_EQ(city_view.attachment_count, 0);
    EXPECT_EQ(city_view.attachment_actors[0], nullptr) << "the props' previews went";
    EXPECT_GT(items_of(*storey, stand), 0) << "the props stand again, with the group";
    EXPECT_EQ(again->as_stage()->props.size(), size_t(items_of(*storey, stand)));
    city_view.set_mode(CV_MODE_INTERIOR);
    again->as_stage()->end_performance();
    perform_group_array.clear();
    perform_group_res.deinit();
}

// ---- what the player sees of the preview, a bought item and a changed cell

namespace {
constexpr int32_t FRAME_W = 1024, FRAME_H = 768;
using Frame = std::vector<uint32_t>;

// The whole picture of the last drawn frame, 0xAARRGGBB row by row.
Frame grab_frame() {
    Frame out(size_t(FRAME_W) * FRAME_H);
    GfxLockedRect lr{};
    const GfxRect r = {0, 0, FRAME_W, FRAME_H};
    if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) != GFX_OK) return out;
    for (int32_t y = 0; y < FRAME_H; ++y)
        std::memcpy(&out[size_t(y) * FRAME_W], static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch,
                    size_t(FRAME_W) * 4);
    sys3d.back_buffer->unlock_rect();
    return out;
}
int32_t channel_of(uint32_t c, int32_t k) {
    return int32_t(c >> (16 - 8 * k) & 0xFF);
}
// The largest difference of one colour channel between two pixels.
int32_t channel_gap(uint32_t a, uint32_t b) {
    int32_t gap = 0;
    for (int32_t k = 0; k < 3; ++k)
        gap = std::max(gap, std::abs(channel_of(a, k) - channel_of(b, k)));
    return gap;
}
struct Box {
    int32_t x1 = FRAME_W, y1 = FRAME_H, x2 = -1, y2 = -1;
    void add(int32_t x, int32_t y) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    bool overlaps(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};
} // namespace

TEST_F(PlaceTool, ThePreviewIsSeeThroughAtTheCursorsCell) {
    look_from_above(220);
    interior_panel_res.load("INTERIN");
    choose_item("TABLE");
    frame_at(6, 5);
    ASSERT_TRUE(city_view.placement_allowed) << city_view.edit_message;
    draw_storey(); // the tool's shapes go with this frame
    Actor* ghost = city_view.place_ghost;
    ghost->visible = 0;
    draw_storey();
    const Frame floor_only = grab_frame();
    ghost->visible = 1;
    draw_storey();
    const Frame seen = grab_frame();
    ghost->set_alpha(255, 0);
    draw_storey();
    const Frame solid = grab_frame();
    ghost->set_alpha(CityView::PREVIEW_ALPHA, 0);

    // Wherever the table drawn solid hides the floor, the preview shows both, mixed by its alpha.
    // The wooden top is close in colour to the wooden floor, so the tolerance follows each
    // pixel's gap: tight enough that neither the solid table nor the bare floor passes.
    const float a = CityView::PREVIEW_ALPHA / 255.0f;
    int32_t covered = 0, mixed = 0;
    Box drawn;
    for (int32_t i = 0; i < FRAME_W * FRAME_H; ++i) {
        const int32_t gap = channel_gap(solid[size_t(i)], floor_only[size_t(i)]);
        if (gap < 20) continue;
        ++covered;
        drawn.add(i % FRAME_W, i / FRAME_W);
        const float tolerance = 2.0f + 0.15f * float(gap);
        bool near = true;
        for (int32_t k = 0; k < 3; ++k) {
            const float want =
                channel_of(floor_only[size_t(i)], k) +
                a * float(channel_of(solid[size_t(i)], k) - channel_of(floor_only[size_t(i)], k));
            near = near && std::abs(float(channel_of(seen[size_t(i)], k)) - want) <= tolerance;
        }
        mixed += near;
    }
    EXPECT_GT(covered, 200) << "the table is big enough to be seen";
    EXPECT_GE(mixed, covered * 95 / 100) << "see-through, not solid: " << mixed << " of " << covered;
    // It stands over the cursor's cells (6..7, 5..6), not elsewhere on the storey.
    Box cells;
    for (const auto& [x, y] : {std::pair{6, 5}, {8, 5}, {6, 7}, {8, 7}}) {
        int32_t sx = 0, sy = 0;
        screen_of(x * 16.0f, y * 16.0f, 0, sx, sy);
        cells.add(sx, sy);
    }
    EXPECT_TRUE(drawn.overlaps(cells));
    interior_panel_res.free();
}

TEST_F(PlaceTool, ABoughtTableShowsOnTheNextFrame) {
    look_from_above(220);
    interior_panel_res.load("INTERIN");
    draw_storey();
    const Frame before = grab_frame();
    choose_item("TABLE");
    frame_at(6, 5);
    const int16_t placed = click_cell(6, 5);
    ASSERT_GT(placed, 0);
    city_view.set_mode(CV_MODE_INTERIOR); // the preview goes: only the bought table is left
    // A bought item fades in over about a second of frame time.
    sys.elapsed_ms = 1000;
    draw_storey(); // its actor is made
    draw_storey();
    sys.elapsed_ms = 0;
    const Frame after = grab_frame();

    const Actor* actor = city_view.get_actor(item_array.get(placed)->actor_id);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->sector, nullptr);
    const D3DVECTOR at = actor->get_position();
    EXPECT_TRUE(actor->sector->box.contains_point(at)) << "its room's sector holds it, so the room draws it";
    Box cells;
    for (const auto& [x, y] : {std::pair{5, 4}, {9, 4}, {5, 8}, {9, 8}}) {
        int32_t sx = 0, sy = 0;
        screen_of(x * 16.0f, y * 16.0f, 0, sx, sy);
        cells.add(sx, sy);
    }
    int32_t inside = 0, outside = 0;
    for (int32_t y = 60; y < FRAME_H - 60; ++y) // clear of the top line and the clock
        for (int32_t x = 0; x < FRAME_W; ++x)
            if (channel_gap(before[size_t(y) * FRAME_W + x], after[size_t(y) * FRAME_W + x]) > 40)
                ++(x >= cells.x1 && x <= cells.x2 && y >= cells.y1 && y <= cells.y2 ? inside : outside);
    EXPECT_GT(inside, 200) << "the table is drawn over its cells";
    EXPECT_LT(outside, inside / 10) << "and nowhere else";
    interior_panel_res.free();
}

// A cell written while the storey is shown refreshes the view by itself.
TEST_F(PlaceTool, AChangedCellShowsOnTheNextFrame) {
    look_from_above(220);
    interior_panel_res.load("INTERIN");
    // A free cell of the room, away from its walls.
    const int32_t cx = 10, cy = 8;
    ASSERT_EQ(storey->cell(cx, cy).type, OPEN);
    int32_t sx = 0, sy = 0;
    screen_of(cx * 16 + 8.0f, cy * 16 + 8.0f, 0, sx, sy);
    draw_storey(); // builds the storey
    const uint32_t open = rgb(sx, sy);
    ASSERT_EQ(city_view.wall_display, 2) << "walls up";
    storey->set_cell_type(cx, cy, cx, cy, WALL_CAN_SHARE);
    draw_storey();
    const uint32_t wall = rgb(sx, sy);
    EXPECT_GT(channel_gap(open, wall), 30) << "the new wall's top shows over the cell";
    storey->set_cell_type(cx, cy, cx, cy, OPEN);
    draw_storey();
    EXPECT_LE(channel_gap(open, rgb(sx, sy)), 4) << "floored again";
    interior_panel_res.free();
}
