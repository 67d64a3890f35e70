// Decor objects and their models: the decor array with the city and place lists and the
// model's reference count, texture overrides, lit models and light delays, drawing into the
// shadow map, the model table's search through folders and the saved decor record.
#include "support/TestPaths.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "mesh/ActorBuild.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "mesh/SampleModelDrawFixture.h"
#include "render/Texture.h"
#include "render/TextureEffectRes.h"
#include "platform/PathResolve.h"
#include "render/Sys3D.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Runs each test in its own scratch folder, with one city (number 1) and one floor (number 1,
// leading to place) in the global arrays. Those arrays hold addresses of this fixture's members,
// so TearDown has to empty them before the members go.
class Decors : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::string cwd;
    City town;
    Floor floor;
    Place place;

    void SetUp() override {
        cwd = std::filesystem::current_path().string();
        // Models are named by paths relative to the game folder, so the scratch folder becomes the
        // working directory. The flush follows the change, here and in TearDown, so that no path
        // resolved under the former folder is used again.
        ASSERT_EQ(chdir(tmp.path("").c_str()), 0);
        resolve_game_path_flush();
        City* listed = &town;
        city_array.cities.add(&listed);
        town.city_id = 1;
        floor.recno = 1;
        floor.place = &place;
        floor_array.floors = {&floor};
    }
    void TearDown() override {
        // Decors go before the model table, because they may still point at a model record and
        // count on it.
        decor_array.deinit();
        decor_info_array.deinit();
        floor_array.floors.clear();
        city_array.cities.clear(1);
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        sys.view_mode = 0;
        ASSERT_EQ(chdir(cwd.c_str()), 0);
        resolve_game_path_flush();
    }
    // An empty model file below the scratch game folder.
    void file(const std::string& path) { tmp.write(path, {}); }
};

std::vector<int32_t> ids(const DynArray& list) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.count; ++i)
        out.push_back(*static_cast<const int32_t*>(list.get(i)));
    return out;
}
} // namespace

// Follows three decors: one loose, one in the city and a place, one in the city alone. Adding
// raises the model's reference count and enters the id in the lists, deleting undoes both, and a
// model whose count falls to zero leaves the model table.
TEST_F(Decors, AddingAndDeletingKeepTheListsAndTheModelCount) {
    DecorInfo* tree = decor_info_array.add("TREE01", "MODEL\\EXTERIOR\\DECOR\\");
    DecorInfo* bench = decor_info_array.add("BENCH01", "MODEL\\EXTERIOR\\DECOR\\");
    // City 0 and floor 0 mean no owner: the decor gets an id and counts on its model, but enters
    // neither list.
    const int32_t loose = decor_array.add(0, 0, tree);
    EXPECT_EQ(loose, 1);
    EXPECT_EQ(tree->ref_count, 1);
    EXPECT_TRUE(town.decor_ids.count == 0 && place.decor_ids.count == 0);
    const Decor* d = decor_array.get(loose);
    EXPECT_FLOAT_EQ(d->scale, 1.0f);
    EXPECT_FLOAT_EQ(d->placed_scale, 1.0f);

    const int32_t both = decor_array.add(1, 1, tree);
    const int32_t parked = decor_array.add(1, 0, bench);
    EXPECT_EQ(ids(town.decor_ids), (std::vector<int32_t>{both, parked}));
    EXPECT_EQ(ids(place.decor_ids), std::vector<int32_t>{both});
    EXPECT_EQ(tree->ref_count, 2);

    decor_array.del(both);
    EXPECT_EQ(decor_array.get(both), nullptr);
    EXPECT_EQ(ids(town.decor_ids), std::vector<int32_t>{parked});
    EXPECT_TRUE(place.decor_ids.count == 0);
    EXPECT_EQ(tree->ref_count, 1);
    // The bench's last user goes: its record goes with it and the tree's stays.
    decor_array.del(parked);
    EXPECT_EQ(decor_info_array.count, 1);
    EXPECT_EQ(decor_info_array.find("bench01", nullptr), nullptr);
    EXPECT_EQ(decor_info_array.find("tree01", "model\\exterior\\decor\\"), tree);
}

// Override names match without regard to case, so WALL below replaces Wall and the count stays 2.
// Positions differ between the calls: remove_texture_override_at counts from 0,
// get_texture_override from 1.
TEST_F(Decors, OverridesAreReplacedInPlaceAndRemovedByMovingTheLastIn) {
    Decor d;
    d.set_texture_override("Wall", "Brick");
    d.set_texture_override("Roof", "Slate");
    d.set_texture_override("WALL", "Stone");
    ASSERT_EQ(d.texture_override_count, 2);
    EXPECT_STREQ(d.get_texture_override(1)->replacement, "Stone");
    d.set_texture_override("Door", "Oak");
    // The list is Wall, Roof, Door; taking out slot 0 moves Door into it, giving Door, Roof. Order
    // is thus not kept, and a position held across a removal may name another entry.
    d.remove_texture_override_at(0);
    ASSERT_EQ(d.texture_override_count, 2);
    EXPECT_STREQ(d.get_texture_override(1)->texture, "Door");
    EXPECT_STREQ(d.get_texture_override(2)->texture, "Roof");
    d.remove_texture_override("roof");
    d.remove_texture_override("Chimney");
    ASSERT_EQ(d.texture_override_count, 1);
    d.remove_texture_override_at(0);
    EXPECT_EQ(d.texture_override_count, 0);
    EXPECT_EQ(d.get_texture_override(1), nullptr);
}

TEST_F(Decors, PlacingAndTurningKeepThePlacedValues) {
    Decor d;
    d.set_position(1, 2, 3);
    d.set_h_dir(0.5f);
    d.set_v_dir(0.25f);
    d.set_r_dir(0.125f);
    EXPECT_FLOAT_EQ(d.placed_position[2], 3);
    EXPECT_FLOAT_EQ(d.placed_direction, 0.5f);
    EXPECT_FLOAT_EQ(d.v_dir, 0.25f);
    d.place_at(4, 5, 6);
    EXPECT_FLOAT_EQ(d.placed_position[0], 4);
}

// The models here have an empty folder and no loaded mesh, so the answer comes from the name. Case
// does not matter, as office_07 and library show, and a decor without a model is not lit.
TEST_F(Decors, LitModelsByNameAndNoLitMaterial) {
    struct Case {
        const char* name;
        bool lit;
    } cases[] = {{"office_07", true}, {"Tower-xg", true}, {"CINEMA2", true},
                 {"THEATRE", false},  {"library", true},  {"TREE01", false}};
    for (const Case& c : cases) {
        Decor d;
        DecorInfo* info = decor_info_array.add(c.name, "");
        d.model = info;
        EXPECT_EQ(d.is_lit_model(), c.lit) << c.name;
    }
    Decor none;
    EXPECT_FALSE(none.is_lit_model());
}

// The conditions build on one another, so the order of the steps matters. Outside the shadow pass
// the decor is drawn; within it the place view, a shadow detail of 0 or a selected firm each
// refuse it, while the city view with detail 2 and no firm lets it through.
TEST_F(Decors, DrawnIntoTheShadowMapOnlyInTheCityWithoutASelectedFirm) {
    Decor d;
    View3D view;
    view.shadow_pass = 0;
    EXPECT_EQ(d.can_draw_in_view(&view, 0), 1);
    view.shadow_pass = 1;
    sys.view_mode = VIEW_MODE_PLACE;
    EXPECT_EQ(d.can_draw_in_view(&view, 0), 0);
    sys.view_mode = VIEW_MODE_CITY;
    game_option.shadow_detail_city = 0;
    EXPECT_EQ(d.can_draw_in_view(&view, 0), 0);
    game_option.shadow_detail_city = 2;
    EXPECT_EQ(d.can_draw_in_view(&view, 0), 1);
    Firm selected;
    city_view.selected_firm = &selected;
    city_view.selected_occupier = 0;
    EXPECT_EQ(d.can_draw_in_view(&view, 0), 0);
}

// get_or_load takes a name, a folder and whether to search below it. An empty or null folder
// stands for MODEL\EXTERIOR\DECOR\, and a search that finds no file returns null and adds no
// record, which is why STATUE ends up at position 4.
TEST_F(Decors, ModelSearchOrderThroughFoldersAndNames) {
    file("MODEL/EXTERIOR/DECOR/LAMP.BDM");
    file("MODEL/EXTERIOR/DECOR/LAMP.SMO");
    file("MODEL/EXTERIOR/DECOR/BENCH01.SMO");
    file("MODEL/EXTERIOR/DECOR/A/FOUNTAIN01.SMO");
    file("MODEL/EXTERIOR/DECOR/PARK/FOUNTAIN01.SMO");
    file("MODEL/EXTERIOR/DECOR/PARK/DEEP/STATUE.SMO");

    DecorInfo* lamp = decor_info_array.get_or_load("LAMP", "", 0);
    ASSERT_NE(lamp, nullptr);
    EXPECT_STREQ(lamp->folder, "MODEL\\EXTERIOR\\DECOR\\");
    // The name with a folder and extension is found through its file-name part.
    DecorInfo* bench = decor_info_array.get_or_load("OLD\\BENCH01.SMO", "MODEL\\EXTERIOR\\DECOR\\", 0);
    ASSERT_NE(bench, nullptr);
    EXPECT_STREQ(bench->name, "BENCH01");
    // Sub-folders only when asked, the last listed first, and below them too.
    EXPECT_EQ(decor_info_array.get_or_load("FOUNTAIN01", "", 0), nullptr);
    DecorInfo* fountain = decor_info_array.get_or_load("FOUNTAIN01", "", 1);
    ASSERT_NE(fountain, nullptr);
    EXPECT_STREQ(fountain->folder, "MODEL\\EXTERIOR\\DECOR\\PARK\\");
    DecorInfo* statue = decor_info_array.get_or_load("STATUE", nullptr, 1);
    ASSERT_NE(statue, nullptr);
    EXPECT_STREQ(statue->folder, "MODEL\\EXTERIOR\\DECOR\\PARK\\DEEP\\");
    EXPECT_EQ(decor_info_array.get_or_load("NOWHERE", "", 1), nullptr);
    EXPECT_EQ(decor_info_array.get_or_load("", "", 1), nullptr);
    EXPECT_EQ(decor_info_array.get_index("statue", "model\\exterior\\decor\\park\\deep\\"), 4);

    // Each search sees the files as they are now: one made, removed or a folder since the last.
    file("MODEL/EXTERIOR/DECOR/PARK/NOWHERE.SMO");
    EXPECT_NE(decor_info_array.get_or_load("NOWHERE", "", 1), nullptr);
    std::filesystem::remove(tmp.path("MODEL/EXTERIOR/DECOR/PARK/NOWHERE.SMO"));
    // A record for NOWHERE was made just above, yet the result is null: the files decide, not the
    // table.
    EXPECT_EQ(decor_info_array.get_or_load("NOWHERE", "", 1), nullptr);
    std::filesystem::remove(tmp.path("MODEL/EXTERIOR/DECOR/LAMP.BDM"));
    std::filesystem::remove(tmp.path("MODEL/EXTERIOR/DECOR/LAMP.SMO"));
    std::filesystem::create_directories(tmp.path("MODEL/EXTERIOR/DECOR/LAMP.SMO"));
    EXPECT_EQ(decor_info_array.get_or_load("LAMP", "", 0), nullptr) << "a folder is no model";
}

// The link UP inside PARK leads back to DECOR, so following it would go DECOR, PARK, UP, PARK, UP
// and so on. Searching for a missing name forces the walk through everything, so the test ends
// only if the walk does.
TEST_F(Decors, AFolderLinkBackUpEndsTheWalk) {
    file("MODEL/EXTERIOR/DECOR/PARK/BENCH.SMO");
    std::filesystem::create_directory_symlink("..", tmp.path("MODEL/EXTERIOR/DECOR/PARK/UP"));
    EXPECT_EQ(decor_info_array.get_or_load("MISSING", "", 1), nullptr);
    EXPECT_NE(decor_info_array.get_or_load("BENCH", "", 1), nullptr);
}

// 200 records fill a capacity of 200. After 99 releases 101 records are left and 99 slots are
// free, so nothing shrinks; the 100th release leaves 100 free and the capacity drops to 100.
TEST_F(Decors, TheTableShrinksByAHundredOnlyWhenMoreThan99AreFree) {
    std::vector<DecorInfo*> made;
    for (int i = 0; i < 200; ++i)
        made.push_back(decor_info_array.add(("M" + std::to_string(i)).c_str(), ""));
    ASSERT_EQ(decor_info_array.capacity, 200);
    for (int i = 0; i < 99; ++i) {
        decor_info_array.add_ref(made[size_t(i)]);
        decor_info_array.release(made[size_t(i)]);
    }
    EXPECT_EQ(decor_info_array.capacity, 200); // 101 left
    // Releasing a record moves the last one into its place.
    DecorInfo* last = decor_info_array.get(decor_info_array.count);
    const int32_t pos = decor_info_array.get_index("M99", "");
    // M99 must not be the last record itself, or its removal would move nothing and the check of
    // pos below would show nothing.
    ASSERT_LT(pos, decor_info_array.count);
    decor_info_array.add_ref(made[99]);
    decor_info_array.release(made[99]);
    EXPECT_EQ(decor_info_array.count, 100);
    EXPECT_EQ(decor_info_array.capacity, 100);
    // The pointer is the same as before the release: moving a record changes its position number,
    // not its address. A kept position can go stale this way, while the pointer to a live record
    // stays good.
    EXPECT_EQ(decor_info_array.get(pos), last);
    decor_info_array.set_shadow(last, 1, 2);
    EXPECT_EQ(last->shadow_flags[1], 2);
}

// Saves a decor, empties the model table and reads the decor back, then feeds the reader altered
// copies of the same bytes. The two halves share the variable bytes, so a change to the record's
// layout moves the offsets used further down.
TEST_F(Decors, RecordRoundTripsAndOnlyGameFoldersAreSearched) {
    file("MODEL/EXTERIOR/DECOR/PARK/FOUNTAIN01.SMO");
    DecorInfo* fountain = decor_info_array.get_or_load("FOUNTAIN01", "", 1);
    Decor d;
    d.init(1, 0, fountain, 0);
    d.set_position(10, 20, 30);
    d.set_h_dir(1.5f);
    d.actor_id = 9;
    d.map_item_id = 4;
    d.set_texture_override("Water", "Lava");
    d.light_offset_count = 2;
    d.light_offsets = static_cast<int16_t*>(std::calloc(2, 2));
    d.light_offsets[1] = 77;
    {
        File f;
        ASSERT_TRUE(f.file_create(tmp.path("d.rec").c_str()));
        ASSERT_TRUE(d.write(&f));
    }
    const std::vector<uint8_t> bytes = tmp.read("d.rec");
    // The closing 4 bytes are the two light delays of 2 bytes each, and the 261 bytes that start
    // at 32 + OWN_SIZE hold the folder, which with_folder overwrites below.
    ASSERT_EQ(bytes.size(), size_t(32 + Decor::OWN_SIZE + 261 + 41 + 66 + 4));
    decor_info_array.deinit(); // the reader finds the model again by folder and name
    Decor back;
    {
        File f;
        ASSERT_TRUE(f.file_open(tmp.path("d.rec").c_str()));
        ASSERT_TRUE(back.read(&f));
    }
    ASSERT_NE(back.model, nullptr);
    EXPECT_STREQ(back.model->folder, "MODEL\\EXTERIOR\\DECOR\\PARK\\");
    EXPECT_FLOAT_EQ(back.placed_position[1], 20);
    EXPECT_FLOAT_EQ(back.placed_direction, 1.5f);
    EXPECT_FLOAT_EQ(back.y, 20);
    // The actor number 9 belonged to the running view and comes back as 0, while map_item_id and
    // city_id are kept.
    EXPECT_EQ(back.actor_id, 0);
    EXPECT_EQ(back.map_item_id, 4);
    EXPECT_EQ(back.city_id, 1);
    ASSERT_EQ(back.texture_override_count, 1);
    EXPECT_STREQ(back.get_texture_override(1)->replacement, "Lava");
    ASSERT_EQ(back.light_offset_count, 2);
    EXPECT_EQ(back.light_offsets[1], 77);
    // d still points at the record that decor_info_array.deinit() took away, so the pointer is
    // cleared before d goes out of scope.
    d.model = nullptr;

    // A folder that climbs out of the game data or is absolute is the default folder: the
    // model is still found below it, and a cut or overfull record is refused untouched.
    auto with_folder = [&](const char* folder) {
        std::vector<uint8_t> b = bytes;
        // The field is zeroed over its full 261 bytes first: the new folder is copied without its
        // terminator, and the remains of a longer one would otherwise run on behind it.
        std::fill(b.begin() + 32 + Decor::OWN_SIZE, b.begin() + 32 + Decor::OWN_SIZE + 261, 0);
        std::memcpy(b.data() + 32 + Decor::OWN_SIZE, folder, std::strlen(folder));
        return b;
    };
    for (const char* folder : {"..\\..\\MODEL\\EXTERIOR\\DECOR\\PARK\\", "/MODEL/EXTERIOR/DECOR/PARK/"}) {
        tmp.write("f.rec", with_folder(folder));
        Decor other;
        File f;
        ASSERT_TRUE(f.file_open(tmp.path("f.rec").c_str()));
        ASSERT_TRUE(other.read(&f)) << folder;
        EXPECT_STREQ(other.model->folder, "MODEL\\EXTERIOR\\DECOR\\PARK\\");
    }
    std::vector<uint8_t> overfull = bytes;
    overfull[32 + 41] = 5; // five overrides named, one held
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),
          std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40), overfull}) {
        tmp.write("bad.rec", bad);
        Decor fresh;
        File f;
        ASSERT_TRUE(f.file_open(tmp.path("bad.rec").c_str()));
        EXPECT_EQ(fresh.read(&f), 0);
        EXPECT_EQ(fresh.model, nullptr);
        EXPECT_EQ(fresh.texture_override_count, 0);
    }
}

namespace {
class DecorSample : public SampleModelDrawFixture {
protected:
    void TearDown() override {
        decor_info_array.deinit();
        texture_effect_res.deinit();
        SampleModelDrawFixture::TearDown();
    }
};
} // namespace

TEST_F(DecorSample, TheFountainLoadsWithTheEffectOfItsNameOnItsWater) {
    // The effects come first: a model record takes the number of the effect that bears its name
    // when the record is loaded, before its mesh is.
    texture_effect_res.init();
    texture_effect_res.load();
    DecorInfo* fountain = decor_info_array.get_or_load("FOUNTAIN01", "", 1);
    ASSERT_NE(fountain, nullptr);
    const int32_t effect = texture_effect_res.find("FOUNTAIN01");
    ASSERT_GT(effect, 0);
    EXPECT_EQ(fountain->texture_effect, effect);
    EXPECT_EQ(fountain->mesh, nullptr); // loaded on first need
    const ActorDef* def = fountain->get_mesh();
    ASSERT_NE(def, nullptr);
    const Plane* plane = def->get_mesh();
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->material_count, 2);
    const Material& stone = plane->materials[0];
    const Material& water = plane->materials[1];
    // The shift binds before the or, so effect 3 would give 0x01000003: the effect number in the
    // low part and bit 24 set. The stone has to stay without the 0x100 bit that the water gets.
    EXPECT_EQ(water.stage_mode, effect | 1 << 24);
    EXPECT_TRUE(water.lighting_word & 0x100);
    ASSERT_NE(water.textures[0], nullptr);
    EXPECT_STRCASEEQ(water.textures[0]->name, "WATERPOOL");
    EXPECT_FALSE(stone.lighting_word & 0x100);
    EXPECT_EQ(fountain->is_static, 1);
    EXPECT_EQ(fountain->last_use_time, 0);

    // Its decor has no lit material: the light delays are settled once, as none.
    Decor d;
    d.model = fountain;
    d.prepare_light_offsets();
    EXPECT_EQ(d.light_offset_count, -1);
    // The model was assigned without add_ref, so it is cleared before d ends and no reference that
    // was never taken can be given back.
    d.model = nullptr;
}

// update_lights has two parts: it stamps the model with the frame time, actor or not, and it sets
// the actor's glow from the switch in sys3d and the time of day.
TEST_F(DecorSample, UpdateLightsStampsTheModelAndGlowsTheActorAtNight) {
    DecorInfo* tree = decor_info_array.add("TREE01", "");
    QuadDef quad;
    Plane* mesh = quad.def.get_mesh();
    mesh->materials[0].flags |= 0x08;
    mesh->flags_b |= Plane::B_GLOW;
    base_view_init();
    Decor d;
    d.model = tree;
    sys.frame_time_ms = 4321;
    d.update_lights(); // no actor yet: only the stamp
    EXPECT_EQ(tree->last_use_time, 4321);
    d.actor_id = base_view_actors->add(&quad.def);
    Actor* actor = BaseView::get_actor(d.actor_id);
    sys3d.glow_enabled = 1;
    game_time.minutes = 0;
    d.update_lights();
    EXPECT_EQ(actor->glow_on, 1);
    EXPECT_EQ(actor->glow_level, 255);
    // Minutes count from midnight: 720 is 12 x 60, noon, when the glow is off.
    game_time.minutes = 720;
    d.update_lights();
    EXPECT_EQ(actor->glow_on, 0);
    sys3d.glow_enabled = 0;
    // Back to midnight, where the glow was on, so that only the switch can be what turns it off.
    game_time.minutes = 0;
    d.update_lights();
    EXPECT_EQ(actor->glow_on, 0);
    d.model = nullptr;
    base_view_deinit();
}

// Near the selected restaurant: zoomed in to at most 1.2 times the indoor distance limit and
// looking within sqrt(800000) of the restaurant's position.
TEST_F(Decors, CloseUpOnASelectedFirmShowsOnlyTheEnabledTypes) {
    Decor d;
    d.type = 7;
    EXPECT_EQ(city_view.type_visible[7], 1) << "every type starts shown";
    city_view.type_visible[7] = 0; // as the city editor hides it
    Firm selected;
    selected.x = 1000;
    selected.y = 2000;
    View3D view3d;
    view3d.init();
    // cam_dist_max is global and TearDown does not put it back, so the old limit is kept and
    // restored at the end.
    const float kept_limit = cam_dist_max[0];
    cam_dist_max[0] = 500;
    city_view.view3d = &view3d;
    // The distance limit is 1.2 x 500 = 600, inclusive. The camera looks at the firm's own y of
    // 2000, so only x counts: 890 away gives 792100, below 800000, and 895 away gives 801025,
    // above it.
    struct Case {
        bool firm;
        float distance, target_x;
        uint8_t shown;
    } cases[] = {
        {false, 100, 1000, 1},  // nothing selected
        {true, 600, 1000, 0},   // close: the type is off
        {true, 601, 1000, 1},   // zoomed out past 1.2 x 500
        {true, 100, 1895, 1},   // looking too far away (895^2 > 800000)
        {true, 100, 1890, 0},
    };
    for (const Case& c : cases) {
        city_view.selected_firm = c.firm ? &selected : nullptr;
        city_view.selected_occupier = 0;
        ViewCamera cam;
        cam.init();
        cam.distance = c.distance;
        cam.target = {c.target_x, 2000, 0};
        view3d.set_camera(&cam);
        EXPECT_EQ(d.is_type_enabled(), c.shown) << c.firm << " " << c.distance << " " << c.target_x;
    }
    city_view.selected_firm = &selected;
    city_view.type_visible[7] = 1;
    EXPECT_EQ(d.is_type_enabled(), 1) << "close, and the type is on";
    // view3d and selected live in this body, so the global view must let go of both before it
    // ends.
    city_view.selected_firm = nullptr;
    city_view.view3d = nullptr;
    cam_dist_max[0] = kept_limit;
}
