// The adventure panel over the offscreen device with the sample ADVENT set: the place list
// (opened places only, never a place of kind 5, scrolling from seven), the chef index kept
// inside a shrunk list, going to a place without a chef, the contest hand-over after the camera
// settles, the textures' delay, and the rows and the chef's face in pixels.
#include "../../city/CityKit.h"
#include "../../interior/TestPlaces.h"
#include "../../shell/PushInput.h"
#include "../SampleFigures.h"
#include "../SampleWorld.h"
#include "../ScreenFixture.h"
#include "screens/hud/AdventIn.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "view/CityView.h"

#include <memory>
#include <vector>

namespace {
class AdventurePanel : public ScreenFixture {
protected:
    City city;
    std::vector<std::unique_ptr<Place>> owned_places;
    std::vector<std::unique_ptr<PlaceBuilding>> buildings;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        adventure_panel_res.load("ADVENT");
        chef_face_res.load("CFACE");
        city_kit::set_records({"Baytown"});
        city.city_res_id = 1;
        city_kit::place({&city});
        set_test_place_names(
            {"Harbour Hall", "Intro", "Pier", "Market", "Lighthouse", "Chapel", "Mill", "Fort"});
        sys.frame_time_ms = 1000;
        city_view.camera_manager.progress = 1.0f;
        city_view.contest_pending = 0;
        adventure_panel.init();
    }
    void TearDown() override {
        adventure_panel.deinit();
        adventure_panel.visible = 0;
        city_kit::clear();
        forget_test_places();
        buildings.clear();
        owned_places.clear();
        place_name_res.deinit();
        chef_face_res.free();
        adventure_panel_res.free();
        city_view.contest_pending = 0;
        sys.frame_time_ms = 0;
        ScreenFixture::TearDown();
    }
    // A place building of that kind with a place named by entry `name_id`, open or not.
    void add_place(int16_t name_id, int16_t kind, bool open) {
        auto& place = owned_places.emplace_back(std::make_unique<Place>());
        auto& building = buildings.emplace_back(std::make_unique<PlaceBuilding>());
        place->name_id = name_id;
        place->access = open;
        building->place_kind = kind;
        link_test_place(*building, *place);
        city_kit::add_place_building(city, building.get());
    }
};

TEST_F(AdventurePanel, ListsOpenedPlacesAndScrollsFromSeven) {
    struct Case {
        int32_t open_places;
        int32_t range_max;
    };
    for (const Case& c : {Case{6, 0}, Case{7, 2}}) {
        SCOPED_TRACE(c.open_places);
        city.place_building_ids.clear(1);
        occupier_array.slots.clear();
        forget_test_places();
        buildings.clear();
        owned_places.clear();
        for (int16_t i = 1; i <= c.open_places; ++i)
            add_place(i, 1, true);
        add_place(8, 5, true);  // a place of kind 5 is never listed
        add_place(8, 1, false); // nor one the scripts have not opened
        adventure_panel.open();
        adventure_panel.show();
        ASSERT_EQ(int32_t(adventure_panel.places.size()), c.open_places);
        EXPECT_EQ(adventure_panel.place_bar.maximum, c.range_max);
        EXPECT_EQ(adventure_panel.places[1].row.y1, AdventIn::ROW_TOP + AdventIn::ROW_STEP);
    }
}

TEST_F(AdventurePanel, ChefIndexStaysInsideAShrunkList) {
    adventure_panel.chefs.resize(3);
    adventure_panel.selected_chef = 2;
    adventure_panel.chefs.resize(1); // a rebuild found fewer chefs
    ASSERT_NE(adventure_panel.selected_chef_entry(), nullptr);
    EXPECT_EQ(adventure_panel.selected_chef, 0);
    adventure_panel.chefs.clear();
    EXPECT_EQ(adventure_panel.selected_chef_entry(), nullptr);
    EXPECT_EQ(adventure_panel.selected_chef, 0);
    // Going to a place without a chef does nothing, the selected place is kept.
    add_place(1, 1, true);
    adventure_panel.open();
    adventure_panel.show();
    adventure_panel.selected_city = 1;
    adventure_panel.selected_place_building = 1;
    adventure_panel.go_to_place();
    EXPECT_EQ(adventure_panel.visible, 1);
    EXPECT_EQ(city_view.flight_active, 0);
}

TEST_F(AdventurePanel, ContestHandOverWaitsForTheCamera) {
    add_place(1, 1, true);
    adventure_panel.open();
    adventure_panel.places[0].row.pressed = 1;
    adventure_panel.chefs.resize(1);
    adventure_panel.chefs[0].unit_recno = 7;
    city_view.contest_pending = 2;
    city_view.camera_manager.progress = 0.5f;
    adventure_panel.update();
    EXPECT_EQ(city_view.contest_pending, 2) << "the camera still moves";
    EXPECT_EQ(adventure_panel.chosen_chef, 0);
    city_view.camera_manager.progress = 1.0f;
    adventure_panel.update();
    EXPECT_EQ(city_view.contest_pending, 0);
    EXPECT_EQ(adventure_panel.chosen_chef, 7);
    adventure_panel.chosen_chef = 0;
}

TEST_F(AdventurePanel, TexturesOutliveACloseByTenSeconds) {
    adventure_panel.open();
    adventure_panel.show();
    Texture* sheet = adventure_panel.textures[0];
    ASSERT_NE(sheet, nullptr);
    adventure_panel.close();
    sys.frame_time_ms += 9999;
    adventure_panel.update();
    adventure_panel.open();
    EXPECT_EQ(adventure_panel.textures[0], sheet) << "reopened within ten seconds";
    adventure_panel.close();
    sys.frame_time_ms += 10000;
    adventure_panel.update();
    EXPECT_EQ(adventure_panel.textures[0], nullptr);
}

TEST_F(AdventurePanel, DrawsTheRowsAndSelectsOnAClick) {
    add_place(1, 1, true);
    add_place(3, 1, true);
    adventure_panel.open();
    adventure_panel.show();
    render([](uint8_t layer) { adventure_panel.disp(layer); });
    Capture c = capture(0, 0, 479, 199);
    EXPECT_TRUE(near(c.at(400, 86), 0x4A5A7A)) << std::hex << c.at(400, 86) << " the first row, light";
    EXPECT_TRUE(near(c.at(400, 102), 0x3A4A6A)) << std::hex << c.at(400, 102) << " the second, dark";
    EXPECT_TRUE(near(c.at(400, 130), 0x2A3A5A)) << "no third row";
    // A click on the second row selects its place.
    push_left_press(300, 104, 50000);
    EXPECT_EQ(adventure_panel.detect(0), 1);
    EXPECT_EQ(adventure_panel.selected_place_building, 2);
    EXPECT_EQ(adventure_panel.places[1].row.pressed, 1);
    EXPECT_EQ(adventure_panel.places[0].row.pressed, 0);
}

// The sample restaurant's staff: Norah Castlemoor on her own figure is the one chef listed, and
// her face is drawn at the panel's top left beside the opened place's row.
class AdventurePanelFace : public SampleWorld {
protected:
    SampleFigures figures;
    Place hall;
    PlaceBuilding hall_building;

    void SetUp() override {
        SampleWorld::SetUp();
        figures.load(false);
        figures.leave_folder();
        adventure_panel_res.load("ADVENT");
        chef_face_res.load("CFACE");
        SampleFigures::whole_body(*units[1]);
        set_test_place_names({"Harbour Hall"});
        hall.name_id = 1;
        hall.access = 1;
        hall_building.place_kind = 1;
        link_test_place(hall_building, hall);
        city_kit::add_place_building(baytown, &hall_building);
        adventure_panel.init();
    }
    void TearDown() override {
        adventure_panel.deinit();
        adventure_panel.visible = 0;
        baytown.place_building_ids.clear(1);
        forget_test_places();
        place_name_res.deinit();
        chef_face_res.free();
        adventure_panel_res.free();
        figures.free();
        SampleWorld::TearDown();
    }
};

TEST_F(AdventurePanelFace, DrawsTheChefsFaceAndThePlaceRow) {
    adventure_panel.open();
    adventure_panel.show();
    ASSERT_EQ(adventure_panel.chefs.size(), 1u) << "only the chef with a figure of her own";
    ASSERT_STREQ(adventure_panel.face_name(), "NORAH");
    render([](uint8_t layer) { adventure_panel.disp(layer); });
    const Capture c = capture(0, 0, 479, 199);
    // Norah's face (a skin-coloured 40 x 48 face with dark eyes) at (24, 72).
    EXPECT_TRUE(near(c.at(24 + 4, 72 + 4), 0xE0B090, 12)) << std::hex << c.at(28, 76) << " the face";
    EXPECT_TRUE(near(c.at(24 + 13, 72 + 15), 0x202020, 12)) << std::hex << c.at(37, 87) << " an eye";
    EXPECT_FALSE(near(c.at(24 + 60, 72 + 4), 0xE0B090, 12)) << "nothing of the face right of it";
    EXPECT_TRUE(near(c.at(400, 86), 0x4A5A7A)) << std::hex << c.at(400, 86) << " the hall's row";
    // Without a figure of her own she is no longer listed and no face is drawn.
    units[1]->appearance.unique_model = 0;
    adventure_panel.open();
    EXPECT_TRUE(adventure_panel.chefs.empty());
    render([](uint8_t layer) { adventure_panel.disp(layer); });
    EXPECT_FALSE(near(capture(0, 0, 479, 199).at(28, 76), 0xE0B090, 12)) << "no face";
}
} // namespace
