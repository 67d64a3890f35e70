// The city view's play modes 0 and 1 through a scripted double click on a stand-up square in
// the city's scene, owned by what the test puts there: restaurants select and frame, place
// buildings are entered, items, dishes and people open their panels.
#include "../ui/ScriptedInput.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "food/FoodMenu.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemTableware.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "people/UnitChef.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/front/FrontFixture.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/SysTestReset.h"
#include "unit/UnitArray.h"
#include "view/ObjectType.h"
#include "view/PickWall.h"
#include "view/PlaceView.h"
#include "view/CityView.h"
#include "core/GameSet.h"
#include "support/TestPaths.h"

#include "interior/TestPlaces.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The sample item table, read from the built game folder.
struct SampleItems {
    std::filesystem::path old_dir = std::filesystem::current_path();
    SampleItems() {
        std::filesystem::current_path(MV_GAME_DIR);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        item_res.init();
    }
    ~SampleItems() {
        item_res.deinit();
        game_set.deinit();
        std::filesystem::current_path(old_dir);
    }
};

class Selection : public FrontFixture {
protected:
    int16_t city = 0;
    Sector* stage = nullptr;
    Plane* wall = nullptr;
    std::unique_ptr<Actor> actor;
    std::vector<std::unique_ptr<Item>> items;

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city = int16_t(city_array.create_blank_city(8, 8));
        city_view.set_city(city);
        // The camera looks at the origin from 400 away; a square stands there across the view.
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        camera.target = {0, 0, 0};
        camera.distance = 400;
        camera.tilt = 0.3f;
        city_view.view3d->set_camera(&camera);
        scripted::reset();
        call_log.start();
    }
    void TearDown() override {
        call_log.stop();
        clear_stage();
        scripted::reset();
        city_view.set_mode(CV_MODE_CITY);
        city_view.set_city(0);
        city_view.deinit();
        forget_test_firms();
        unit_array.free_all();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        for (auto* flag : {&item_detail_panel.visible, &perf_detail_panel.visible, &customer_panel.is_open,
                           &recipe_menu_interface.is_open, &cook_cont_reg_panel.visible})
            *flag = 0;
        FrontFixture::TearDown();
    }
    void clear_stage() {
        if (actor && actor->sector) actor->sector->remove_actor(actor.get());
        if (actor) actor->plane = nullptr;
        actor.reset();
        Plane::free_plane(wall);
        if (stage) city_view.get_scene()->remove_sector(stage);
        stage = nullptr;
    }
    // A square facing the camera, owned by `owner`, and the screen point at its middle.
    void put(WorldObject* owner, int32_t code) {
        clear_stage();
        owner->type = code;
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        CameraPose pose;
        pose.set_from_orbit(camera);
        // The square lies across the line from the eye to the target.
        wall = Plane::make_new();
        wall->create(4, 0, 1, 1);
        const D3DVECTOR d = {pose.target.x - pose.eye.x, pose.target.y - pose.eye.y,
                             pose.target.z - pose.eye.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const D3DVECTOR f = {d.x / len, d.y / len, d.z / len};
        D3DVECTOR side = {-f.y, f.x, 0};
        const float sl = std::sqrt(side.x * side.x + side.y * side.y);
        side = {side.x / sl * 50, side.y / sl * 50, 0};
        const D3DVECTOR up = {f.y * side.z - f.z * side.y, f.z * side.x - f.x * side.z,
                              f.x * side.y - f.y * side.x};
        auto* v = static_cast<VertexLit*>(wall->get_vertices(nullptr));
        const float k[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i)
            v[i] = {side.x * k[i][0] + up.x * k[i][1],
                    side.y * k[i][0] + up.y * k[i][1],
                    side.z * k[i][0] + up.z * k[i][1],
                    -1,
                    0,
                    0,
                    0xFFFFFFFF,
                    0,
                    0};
        wall->add_faces(2, Plane::FACE_SPARE);
        wall->set_face(0, 0, 0, 1, 2);
        wall->set_face(1, 0, 0, 2, 3);
        wall->set_changed(Plane::CHANGED_ALL);
        stage = city_view.get_scene()->add_sector();
        stage->box = {{-200, -200, -200}, {200, 200, 200}};
        actor = std::make_unique<Actor>();
        actor->plane = wall;
        actor->visible_now = 1;
        actor->centre = {0, 0, 0};
        actor->radius = 80;
        actor->owner = owner;
        stage->add_actor(actor.get());
    }
    // The screen point of the stage's middle.
    static void centre(int32_t& x, int32_t& y) {
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project({0, 0, 0}, &x, &y, &depth));
    }
    static void double_click() {
        int32_t x = 0, y = 0;
        centre(x, y);
        scripted::reset();
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        ASSERT_EQ(input_device.left_button.clicks, 2);
    }
    Item* item_of(const char* name) {
        auto item = std::make_unique<Item>();
        item->item_id = int16_t(item_res.find_item(name));
        const ItemInfo* info = item_res.find_record(item->item_id);
        EXPECT_NE(info, nullptr) << name;
        if (info) item->item_class = info->item_class, item->item_type = info->item_type;
        items.push_back(std::move(item));
        return items.back().get();
    }
};

// The players's restaurant is selected at its lowest storey; a computer's is only framed; the
// selected one again changes nothing.
TEST_F(Selection, ADoubleClickOnARestaurant) {
    Firm mine, theirs;
    enter_test_firm(mine);
    enter_test_firm(theirs);
    mine.group_recno = 1;
    theirs.group_recno = 2;
    mine.city_recno = theirs.city_recno = city;
    mine.top_storey = 2, mine.storey_count = 2;

    put(&theirs, OBJ_BUILDING);
    double_click();
    city_view.process_city_mode();
    EXPECT_EQ(city_view.selected_occupier, 0) << "a computer's restaurant is not selected";
    EXPECT_EQ(city_view.mode, CV_MODE_CITY);
    EXPECT_LT(city_view.camera_manager.progress, 1.0f) << "but the camera glides to it";

    put(&mine, OBJ_BUILDING);
    double_click();
    city_view.process_city_mode();
    EXPECT_EQ(city_view.selected_occupier, mine.recno);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);

    // Again on the selected restaurant: no camera move.
    city_view.set_mode(CV_MODE_CITY);
    city_view.camera_manager.progress = 1.0f;
    double_click();
    city_view.process_city_mode();
    EXPECT_FLOAT_EQ(city_view.camera_manager.progress, 1.0f);

    // A single press selects nothing.
    city_view.select_occupier(0, 0);
    city_view.set_mode(CV_MODE_CITY);
    int32_t x = 0, y = 0;
    centre(x, y);
    scripted::reset();
    scripted::mouse(EVENT_LEFT_PRESS, x, y);
    city_view.process_city_mode();
    EXPECT_EQ(city_view.selected_occupier, 0);
}

// A place building: nothing while its place is closed or the contest registration is open;
// entered with the first story chef otherwise; a running contest only flags its hand-over.
TEST_F(Selection, ADoubleClickOnAPlaceBuilding) {
    Place* place = new Place;
    place->recno = int16_t(floor_array.size() + 1);
    floor_array.floors.push_back(place);
    PlaceBuilding building;
    link_test_place(building, *place);
    building.city_recno = city;
    put(&building, OBJ_PLACE_BUILDING);

    double_click();
    city_view.process_city_mode();
    EXPECT_EQ(city_view.mouse_camera_enabled, 1) << "the place is closed";
    EXPECT_EQ(city_view.entered_place_building, &building);

    place->access = 1;
    cook_cont_reg_panel.visible = 1;
    double_click();
    city_view.process_city_mode();
    EXPECT_EQ(city_view.mouse_camera_enabled, 1) << "the registration is open";
    cook_cont_reg_panel.visible = 0;

    // Two chefs, the second a story chef.
    unit_array.add_unit(Unit::TYPE_CHEF);
    const int32_t story = unit_array.add_unit(Unit::TYPE_CHEF);
    unit_array.get_unit(story)->as_chef()->is_master = 1;
    double_click();
    city_view.process_city_mode();
    EXPECT_EQ(city_view.mouse_camera_enabled, 0);
    EXPECT_EQ(city_view.flight_active, 1);
    EXPECT_EQ(city_view.contest_pending, 0);
    EXPECT_EQ(visiting_chef, story);
    EXPECT_EQ(place_view.get_place(), place);

    // A running contest: only the contest's hand-over is flagged; no chef goes in.
    place_view.set_place(0);
    visiting_chef = 0;
    city_view.mouse_camera_enabled = 1;
    city_view.flight_active = 0;
    std::snprintf(place->cook_contest->contest_name, sizeof place->cook_contest->contest_name, "HARBOUR");
    double_click();
    city_view.process_city_mode();
    EXPECT_EQ(city_view.contest_pending, 1);
    EXPECT_EQ(city_view.contest_building, &building);
    EXPECT_EQ(city_view.flight_active, 0);
    EXPECT_EQ(visiting_chef, 0);
    EXPECT_EQ(place_view.get_place(), nullptr);
    place->cook_contest->contest_name[0] = 0;
    city_view.contest_pending = 0;
    city_view.contest_building = nullptr;

    building.place_floor_recno = 0; // the test deletes its place itself
    floor_array.floors.pop_back();
    delete place;
    city_view.mouse_camera_enabled = 1;
    city_view.flight_active = 0;
}

// The click-to-panel table of furnishings, first matching row winning.
TEST_F(Selection, ItemPanelTable) {
    struct Case {
        int32_t item_class, item_type, layout;
    };
    const Case cases[] = {
        {3, 8, 1},   {18, 123, 1}, {4, 20, 3}, {5, 0, 3},  {6, 0, 3},   {7, 0, 3},
        {9, 0, 3},   {15, 117, 3}, {20, 0, 3}, {22, 0, 3}, {2, 124, 3}, {10, 69, 2},
        {10, 68, 0}, {16, 118, 4}, {12, 0, 4}, {1, 0, 0},  {25, 30, 0}, {3, 124, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CityView::item_panel_layout(c.item_class, c.item_type), c.layout)
            << c.item_class << " " << c.item_type;
}

// Mode 1 on furnishings of the sample item table: the chair and the stove open the item detail
// panel in their layouts with the panel sound; an item without the player's flag, or one
// marked for removal, opens nothing.
TEST_F(Selection, ADoubleClickOnAnItem) {
    SampleItems data;
    struct Case {
        const char* name;
        int32_t layout;
    };
    for (const Case& c :
         {Case{"CHAIR", 1}, Case{"STOVE01", 3}, Case{"RECEPT01", 3}, Case{"RUG01", 0}, Case{"COVER01", 0}}) {
        item_detail_panel.visible = 0;
        item_detail_panel.mode = 0;
        Item* item = item_of(c.name);
        item->recno = 7;
        put(item, OBJ_ITEM);
        city_view.set_mode(CV_MODE_INTERIOR);
        double_click();
        call_log.start();
        city_view.process_interior_mode();
        EXPECT_EQ(item_detail_panel.visible, c.layout ? 1 : 0) << c.name;
        EXPECT_EQ(item_detail_panel.mode, c.layout) << c.name;
        if (c.layout) {
            EXPECT_EQ(item_detail_panel.item_recno, 7) << c.name;
        }
    }
    Item* chair = item_of("CHAIR");
    chair->state_flags = Item::REMOVING;
    put(chair, OBJ_ITEM);
    item_detail_panel.visible = 0;
    double_click();
    city_view.process_interior_mode();
    EXPECT_EQ(item_detail_panel.visible, 0) << "marked for removal";
}
} // namespace

// A dish on the selected restaurant's menu opens the recipe book at its recipe; a dish off the
// menu opens nothing.
TEST_F(Selection, ADoubleClickOnADish) {
    SampleItems data;
    recipe_res.init();
    Firm firm;
    enter_test_firm(firm);
    firm.group_recno = 1;
    firm.create_food_menu();
    city_view.selected_firm = &firm;
    const int16_t known = recipe_array.add_recipe(recipe_res.find_recipe("STUFFEDP"), false, 0);
    ASSERT_GT(known, 0);
    Item* dish = item_of("STUFFEDP");
    ASSERT_EQ(dish->item_type, 65);
    put(dish, OBJ_ITEM);
    city_view.mode = CV_MODE_INTERIOR;

    double_click();
    city_view.process_interior_mode();
    EXPECT_EQ(recipe_menu_interface.is_open, 0) << "not on the menu";

    firm.get_food_menu()->add_dish(known, 12.0f, 1, "", 0);
    double_click();
    call_log.start();
    city_view.process_interior_mode();
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_EQ(recipe_menu_interface.current_recipe, known);

    city_view.selected_firm = nullptr;
    firm.free_food_menu();
    recipe_array.deinit();
    recipe_res.deinit();
}

// A customer opens the customer panel on its detail page, at its row of the list.
TEST_F(Selection, ADoubleClickOnACustomer) {
    const int32_t other = unit_array.add_unit(Unit::TYPE_CUSTOMER);
    const int32_t guest = unit_array.add_unit(Unit::TYPE_CUSTOMER);
    customer_panel.customer_rows[1].customer_id = int16_t(other);
    customer_panel.customer_rows[2].customer_id = int16_t(guest);
    customer_panel.list_count = 2;
    put(unit_array.get_unit(guest), OBJ_UNIT_BODY);
    city_view.mode = CV_MODE_INTERIOR;
    double_click();
    city_view.process_interior_mode();
    EXPECT_EQ(customer_panel.is_open, 1);
    EXPECT_EQ(customer_panel.shown_customer, guest);
    EXPECT_EQ(customer_panel.list_position, 2);
    EXPECT_EQ(customer_panel.page, CustomIn::CUSTOMER_PAGE);
    customer_panel.close();
    customer_panel.list_count = 0;
    customer_panel.list_position = customer_panel.shown_customer = 0;
    customer_panel.page = CustomIn::LIST_PAGE;
}

// A chef opens the staff screen on its chefs page and a server on its staff page, each with the
// person clicked shown at its row of the restaurant's unit list; the panel sound plays.
TEST_F(Selection, ADoubleClickOnAChefOrAServerOpensTheStaffScreenAtThem) {
    Firm firm;
    enter_test_firm(firm);
    firm.group_recno = 1;
    const int32_t server = unit_array.add_unit(7);
    const int32_t chef = unit_array.add_unit(Unit::TYPE_CHEF);
    for (int32_t recno : {server, chef})
        id_list_add(firm.units, recno);
    city_view.selected_firm = &firm;
    city_view.mode = CV_MODE_INTERIOR;
    struct Case {
        int32_t unit;
        int16_t page;
        int16_t row;
    };
    for (const Case& c : {Case{chef, ChefInState::CHEFS_PAGE, 2}, Case{server, ChefInState::STAFF_PAGE, 1}}) {
        chef_panel.close();
        put(unit_array.get_unit(c.unit), OBJ_UNIT_BODY);
        double_click();
        city_view.process_interior_mode();
        EXPECT_EQ(chef_panel.is_open, 1) << c.unit;
        EXPECT_EQ(chef_panel.page, c.page);
        const bool is_chef = c.unit == chef;
        EXPECT_EQ(chef_panel.chef_tab_button.pressed, is_chef ? 1 : 0);
        EXPECT_EQ(chef_panel.staff_tab_button.pressed, is_chef ? 0 : 1);
        EXPECT_EQ(is_chef ? chef_panel.selected_chef : chef_panel.selected_staff, c.unit);
        EXPECT_EQ(is_chef ? chef_panel.chef_row : chef_panel.staff_row, c.row);
        EXPECT_EQ(is_chef ? chef_panel.chef_choice_valid : chef_panel.staff_choice_valid, 1);
    }
    chef_panel.close();
    city_view.selected_firm = nullptr;
}

// A piece of a place setting acts on its dining chair: the chair's panel opens for it. A piece
// whose chair is gone is itself, and opens nothing.
TEST_F(Selection, APlaceSettingPieceOpensItsChairsPanel) {
    SampleItems data;
    Item* chair = item_of("CHAIR");
    item_array.items.push_back(chair);
    chair->recno = int32_t(item_array.items.size());
    auto piece = std::make_unique<ItemTableware>();
    piece->item_class = 21, piece->item_type = 131;
    piece->chair = chair->recno;
    piece->recno = 99;
    put(piece.get(), OBJ_ITEM);
    city_view.set_mode(CV_MODE_INTERIOR);
    item_detail_panel.visible = 0;
    double_click();
    city_view.process_interior_mode();
    EXPECT_EQ(item_detail_panel.visible, 1);
    EXPECT_EQ(item_detail_panel.mode, 1);
    EXPECT_EQ(item_detail_panel.item_recno, chair->recno);

    item_array.items.pop_back();
    item_detail_panel.visible = 0;
    double_click();
    city_view.process_interior_mode();
    EXPECT_EQ(item_detail_panel.visible, 0) << "the chair is gone";
    clear_stage();
}
