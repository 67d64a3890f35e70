// FUNC built-ins of a place's script: cell-type and direction texts, the split unit names,
// decor added to the place, moved and turned, lights, arrows and the click rules, reaching the place view's
// services with the values the script gave.
#include "tables/T_BASIC.h"
#include "ui/PopUpWin.h"
#include "item/ItemTintedItem.h"
#include "support/TestPaths.h"
#include "ScriptSupport.h"
#include "unit/HeldItemTable.h"

#include "city/Decor.h"
#include "core/CallLog.h"
#include "item/ItemArray.h"
#include "game/GameEventSys.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "platform/MessageBox.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "people/UnitPlayer.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "screens/hud/BotBar.h"
#include "script/ScriptPlaceFamily.h"
#include "script/ScriptRes.h"
#include "shell/InputDevice.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PickWall.h"
#include "view/CamMan.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/PlaceView.h"
#include "tables/PlaceNameRes.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Runs small script texts through the compiler and interpreter, then checks the shared globals the
// built-ins work on: place_view, unit_array, decor_array and the input and menu objects. A test
// points place_view.shown_place at a Place on its own stack and runs a script. It then reads the
// place directly, or reads the script's variables from the compiled root. Because those globals
// outlive the test, TearDown has to drop whatever still points into its locals.
class PlaceBuiltins : public ::testing::Test {
protected:
    // Floor maps are read from the game folder's script folder.
    std::filesystem::path old_dir = std::filesystem::current_path();
    // old_dir is filled when the fixture object is constructed, before this runs, so TearDown can
    // go back to the folder the test program was in.
    void SetUp() override { std::filesystem::current_path(MV_GAME_DIR); }
    // Runs after the test body's locals are gone, so it sets pointers to null and empties lists
    // without reading what they pointed at.
    void TearDown() override {
        std::filesystem::current_path(old_dir);
        place_view.shown_place = nullptr;
        // The decors go before their infos, because a Decor points at its DecorInfo and is counted
        // in that info's ref_count.
        decor_array.deinit();
        decor_info_array.deinit();
        // Clearing the list deletes no unit, which suits tests that list units from their own
        // stack. Tests whose scripts create units call free_all themselves first.
        unit_array.units.clear();
        unit_name_res.names.clear();
        model_res.uniques.clear();
        city_view.camera_control = 0;
        bot_menu_bar.event_unit_reached = 0;
    }
    // The log starts after compiling, so the returned lines come from the run alone. The compiled
    // script dies on return; a test that wants to read a variable afterwards has to compile and
    // run the script itself.
    static std::vector<std::string> calls(const std::string& script) {
        Compiled s = compile(script);
        EXPECT_TRUE(s.ok) << script;
        call_log.start();
        s.root->run(4, nullptr);
        return call_log.lines();
    }
    static std::string last_call(const std::string& script) {
        const auto lines = calls(script);
        return lines.empty() ? "" : lines.back();
    }
};
} // namespace

TEST_F(PlaceBuiltins, CellTypesDirectionsAndLightKindsByName) {
    // The whole name has to match but its case does not matter: "door" gives 9 like "DOOR", while
    // "DOORS" and the empty text give -1.
    struct Cell {
        const char* name;
        int32_t code;
    } cells[] = {{"AIR", 0},    {"OPEN", 1}, {"DOOR", 9}, {"door", 9}, {"Unit_On_Stage", 14},
                 {"DOORS", -1}, {"", -1}};
    for (const Cell& c : cells)
        EXPECT_EQ(script_place::cell_type(c.name), c.code) << c.name;
    // "N" and "North" give the same code, and the four directions lie two apart: 0, 2, 4, 6.
    // Unlike the cell types, case counts here, so "n" gives -1.
    struct Dir {
        const char* text;
        int32_t dir;
    } dirs[] = {{"N", 0}, {"North", 0}, {"E", 2}, {"S", 4}, {"W", 6}, {"n", -1}, {"X", -1}, {"", -1}};
    for (const Dir& d : dirs)
        EXPECT_EQ(script_place::item_direction(d.text), d.dir) << d.text;
    // Light kinds are matched with their case too, and an unknown one gives 0 rather than the -1
    // of the two lookups above.
    EXPECT_EQ(script_place::light_kind("AMBIENT"), 1u);
    EXPECT_EQ(script_place::light_kind("POINT"), 4u);
    EXPECT_EQ(script_place::light_kind("point"), 0u);

    // Three arguments change one cell; a name outside the table is reported and changes none.
    Place shown;
    shown.init(0, 8, 8, nullptr);
    // Both corners are included, so 0 to 7 covers the whole 8 x 8 grid. Starting from type 1 makes
    // a changed cell stand out from an untouched one.
    shown.set_cell_type(0, 0, 7, 7, 1);
    place_view.shown_place = &shown;
    calls("\"S\" { FUNC(\"set_floor_loc\", 3, 4, \"door\") }");
    EXPECT_EQ(shown.cell(3, 4).type, 9);
    EXPECT_EQ(shown.cell(3, 5).type, 1);
    // Five arguments give a rectangle with both corners included: (1, 2) and (5, 6) become 0,
    // while (6, 6), one column further, keeps 1.
    calls("\"S\" { FUNC(\"set_floor_loc\", 1, 2, 5, 6, \"AIR\") }");
    EXPECT_EQ(shown.cell(1, 2).type, 0);
    EXPECT_EQ(shown.cell(5, 6).type, 0);
    EXPECT_EQ(shown.cell(6, 6).type, 1);
    // The message log is shared between tests, so it is emptied first; the text found below must
    // then come from this call.
    platform_message_box_reset_log();
    calls("\"S\" { FUNC(\"set_floor_loc\", 6, 6, 7, 7, \"Nothing\") }");
    EXPECT_EQ(shown.cell(6, 6).type, 1) << "the cells are kept";
    EXPECT_EQ(shown.cell(7, 7).type, 1);
    EXPECT_NE(platform_message_box_last_text().find("\"Nothing\""), std::string::npos)
        << platform_message_box_last_text();
    // The shown place takes the floor map from the script folder; the view's grid is renewed.
    calls("\"S\" { FUNC(\"load_floor_map\", \"HALL.MAP\") }");
    place_view.shown_place = nullptr;
    // The map's own size replaces the 8 x 8 given to init, which shows that the grid was rebuilt
    // and not just filled.
    EXPECT_EQ(shown.width, 170);
    EXPECT_EQ(shown.height, 140);
}

TEST_F(PlaceBuiltins, ItemsPlaceOnlyForCapitalDirectionLetters) {
    // An item name the table lacks is refused by the place: nothing is added, the answer 0.
    Place shown;
    shown.init(0, 12, 12, nullptr);
    place_view.shown_place = &shown;
    // r starts at 5 so that a 0 afterwards proves the built-in's answer was stored. "North" is a
    // valid direction, which leaves the item name as the cause of the refusal.
    Compiled s = compile("\"S\" { INT r  r = 5  r = FUNC(\"add_item\", \"Table\", \"North\", 7, 8) }");
    s.root->run(4, nullptr);
    EXPECT_EQ(shown.items.size(), 0u);
    EXPECT_EQ(variable(*s.root, "r"), "i:0");

    // The lower-case letter is no direction, so the built-in answers 0 and the run leaves nothing
    // in the call log.
    Compiled lower = compile("\"S\" { INT r  r = 5  r = FUNC(\"add_item\", \"Table\", \"n\", 7, 8) }");
    call_log.start();
    lower.root->run(4, nullptr);
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_EQ(variable(*lower.root, "r"), "i:0");

    // "W" is a valid direction, yet no set is added: the answer is 0 and the place's set count
    // stays at 0.
    Compiled set = compile("\"S\" { INT r  r = 5  r = FUNC(\"add_set\", \"BAR\", \"W\", 2, 3) }");
    set.root->run(4, nullptr);
    EXPECT_EQ(variable(*set.root, "r"), "i:0");
    EXPECT_EQ(shown.item_sets.count, 0);
    place_view.shown_place = nullptr;
}

TEST_F(PlaceBuiltins, UnitNamesSplitAtTheFirstBlank) {
    // The name table decides the results below. What follows the first blank is looked up as one
    // name: "Lin Ada Bo" searches for "Ada Bo", finds nothing and keeps just "Lin". If the first
    // part is unknown, as in "Nobody Lin", the text stays whole.
    unit_name_res.names = {"Ada", "Lin", "Bo"};
    struct Case {
        const char* full;
        const char* name;
    } cases[] = {{"Ada Lin", "Ada Lin"},
                 {"Ada", "Ada"},
                 {"Ada Nobody", "Ada"},
                 {"Nobody Lin", "Nobody Lin"},
                 {"Lin Ada Bo", "Lin"}};
    for (const Case& c : cases)
        EXPECT_EQ(script_place::unit_full_name(c.full), c.name) << c.full;

    // A head and a body make a type-12 unit with its own script and the split name.
    Place shown;
    shown.init(0, 12, 12, nullptr);
    place_view.shown_place = &shown;
    // After the class, head and body come the cell (4, 5), the direction 2, the name of the unit's
    // own script and its full name.
    Compiled s = compile("\"S\" { INT r  r = FUNC(\"add_unit\", \"MAN\", \"HEAD1\", \"BODY1\", 4, 5, 2, "
                         "\"GUEST\", \"Bo Lin\") }");
    call_log.start();
    s.root->run(4, nullptr);
    // An ASSERT, because the next line indexes the list and would read past its end if no unit had
    // been added.
    ASSERT_EQ(shown.units.size(), 1u);
    const Unit* first = unit_array.get_unit(shown.units[0]);
    EXPECT_EQ(variable(*s.root, "r"), "i:" + std::to_string(first->recno));
    EXPECT_EQ(first->unit_type, 12);
    EXPECT_STREQ(UnitPlayer::speaker_name(*first), "Bo Lin");
    // The unit stores its direction on a finer scale than the script: the script's 2 becomes 64.
    EXPECT_EQ(first->dir.get(), 64);
    const UnitPlayer* scripted = unit_array.get_unit(shown.units[0])->as_player();
    ASSERT_NE(scripted, nullptr);
    EXPECT_STREQ(scripted->get_script_name(), "GUEST");
    // Without a body the head names a whole model, of any class when the class is unknown.
    std::strcpy(model_res.uniques.emplace_back().model_name, "OTHER");
    // WAITER is the second entry, so the unit below must get model number 2: models are numbered
    // from 1. The script's "waiter" also shows that case does not matter in this lookup.
    std::strcpy(model_res.uniques.emplace_back().model_name, "WAITER");
    calls("\"S\" { FUNC(\"add_unit\", \"MAN\", \"waiter\", \"\", 4, 5, 2, \"\", \"Ada\") }");
    ASSERT_EQ(shown.units.size(), 2u);
    const Unit* second = unit_array.get_unit(shown.units[1]);
    // The type tells the two ways of building a unit apart: 12 for a separate head and body, 13
    // for one whole model.
    EXPECT_EQ(second->unit_type, 13);
    EXPECT_EQ(int16_t(second->appearance.unique_model), 2);
    EXPECT_STREQ(UnitPlayer::speaker_name(*second), "Ada");
    place_view.shown_place = nullptr;
    // These units were created by the built-in and belong to the array, so they are freed here;
    // the plain clear in TearDown would leave them allocated.
    unit_array.free_all();
}

TEST_F(PlaceBuiltins, DecorIsAddedToThePlaceAndTurnedOrMovedByArgumentTypeAndCount) {
    Place place;
    Floor floor;
    // The floor's number ties things together: floor_array lists it as entry 1, and the decor
    // added below must carry that 1 as its place_id.
    floor.recno = 1;
    floor.place = &place;
    place.floor = &floor;
    floor_array.floors = {&floor};
    place_view.shown_place = &place;
    // The info is registered before the script runs so that the name "LAMP" can be found; the
    // decor then points at this same object.
    DecorInfo* lamp = decor_info_array.add("LAMP", "");
    calls("\"S\" { VECTOR v  v = XYZ(10, 20, 30)  FUNC(\"add_decor\", \"\", \"LAMP\", v, 1.0) }");
    ASSERT_EQ(place.decor_ids.count, 1);
    Decor* d = place_view.get_decor(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->model, lamp);
    // Adding the decor counts as one use of its model.
    EXPECT_EQ(lamp->ref_count, 1);
    EXPECT_EQ(d->place_id, 1);
    EXPECT_EQ(d->city_id, 0);
    EXPECT_FLOAT_EQ(d->placed_position[1], 20.0f);
    EXPECT_FLOAT_EQ(d->placed_direction, 1.0f);

    // A number as the second argument turns the decor, and without a further argument it is added
    // to the present direction: 1.0 + 0.5 = 1.5.
    calls("\"S\" { FUNC(\"adjust_decor\", 1, 0.5) }");
    EXPECT_FLOAT_EQ(d->placed_direction, 1.5f);
    // The extra argument makes the value absolute: the direction becomes 0.25 and not 1.75.
    calls("\"S\" { FUNC(\"adjust_decor\", 1, 0.25, 0) }");
    EXPECT_FLOAT_EQ(d->placed_direction, 0.25f);
    // A vector moves the decor instead of turning it. Without the extra argument it is an offset:
    // x goes from 10 to 11 and z from 30 to 33.
    calls("\"S\" { VECTOR v  v = XYZ(1, 2, 3)  FUNC(\"adjust_decor\", 1, v) }");
    EXPECT_FLOAT_EQ(d->placed_position[0], 11.0f);
    EXPECT_FLOAT_EQ(d->placed_position[2], 33.0f);
    // With the extra argument the vector is the new position itself, so x is 1 and not 12. The
    // decor's y is checked as well, to see that its own coordinates follow placed_position.
    calls("\"S\" { VECTOR v  v = XYZ(1, 2, 3)  FUNC(\"adjust_decor\", 1, v, 0) }");
    EXPECT_FLOAT_EQ(d->placed_position[0], 1.0f);
    EXPECT_FLOAT_EQ(d->y, 2.0f);
    // A decor number naming nothing does nothing.
    calls("\"S\" { FUNC(\"adjust_decor\", 2, 0.5) }");
    EXPECT_FLOAT_EQ(d->placed_direction, 0.25f);
    // The decor is released while its place and floor still exist, and the list is emptied because
    // the floor in it is a local.
    decor_array.deinit();
    floor_array.floors.clear();
}

TEST_F(PlaceBuiltins, LightsTakeTheirValuesAs32BitsAndTheColourAsWholeNumbers) {
    Light light;
    const float position[3] = {1, 2, 3}, colour[3] = {255.9f, 128.0f, 7.2f};
    float range = 500.0f, intensity = 0.5f, heading = 0.25f, tilt = -0.75f;
    // The four slots are 32-bit integers that carry the bits of floats, so memcpy is needed: a
    // plain assignment would convert 0.25f to 0. Their order is heading, tilt, range, intensity.
    int32_t params[4] = {};
    std::memcpy(&params[0], &heading, 4);
    std::memcpy(&params[1], &tilt, 4);
    std::memcpy(&params[2], &range, 4);
    std::memcpy(&params[3], &intensity, 4);
    script_place::fill_light(light, Light::SPOT, position, params, colour);
    EXPECT_EQ(light.type, uint32_t(Light::SPOT));
    EXPECT_FLOAT_EQ(light.position[2], 3.0f);
    EXPECT_FLOAT_EQ(light.heading, 0.25f);
    EXPECT_FLOAT_EQ(light.tilt, -0.75f) << "the second value is the vertical direction";
    // A freshly initialised light of the same kind supplies the expected cone, so the test does
    // not depend on the default's actual number.
    Light fresh;
    fresh.init(Light::SPOT);
    EXPECT_FLOAT_EQ(light.theta, fresh.theta) << "the cone keeps its default";
    EXPECT_FLOAT_EQ(light.range, 500.0f);
    EXPECT_FLOAT_EQ(light.intensity, 0.5f);
    // The fraction is cut off and not rounded: 255.9 gives 255 and 7.2 gives 7. Rounding the first
    // would give 256, one more than a byte can hold.
    EXPECT_EQ(light.colour[0], 255);
    EXPECT_EQ(light.colour[1], 128);
    EXPECT_EQ(light.colour[2], 7);
    EXPECT_EQ(light.changed, 1);
}

TEST_F(PlaceBuiltins, AStandingUnitLosesItsArrowAndASeatedOneGetsItWithItsColour) {
    Place place;
    floor_array.floors = {&place}; // listed, not owned
    place.recno = 1;
    Unit unit;
    unit.recno = 1;
    unit.floor_recno = 1; // on the place's floor: the interior view
    held_table::fill();
    // The unit starts with an arrow in hand, so its disappearance below is the effect of the
    // script call on a unit that is not seated.
    ASSERT_NE(unit.hold_item(Unit::ARROW_ITEM_TYPE, 'r', 10), 0);
    unit_array.units = {&unit};
    Compiled s = compile("\"S\" { INT r  r = 5  r = FUNC(\"unit_is_clicked\", 1) }");
    call_log.start();
    s.root->run(4, nullptr);
    int32_t arrow = 0;
    char hand = 0;
    EXPECT_FALSE(unit.find_held_item(Unit::ARROW_ITEM_TYPE, arrow, hand)) << "the arrow put down";
    // The arrow is not merely let go: the item itself is gone from the item array, and no game
    // event is left for the unit.
    EXPECT_EQ(item_array.get(1), nullptr);
    EXPECT_EQ(game_event_sys.find_event(1, GameEventSys::KIND_UNIT), 0);
    EXPECT_EQ(variable(*s.root, "r"), "i:0");

    // Seated and held by a script: it gets the arrow, red as it cannot talk now.
    unit.flags |= Unit::FLAG_SEATED | Unit::FLAG_INTERRUPTED;
    // The same compiled script is run again. It sets r to 5 at its start, so an answer from the
    // earlier run cannot be mistaken for a new one.
    s.root->run(4, nullptr);
    EXPECT_TRUE(unit.find_held_item(Unit::ARROW_ITEM_TYPE, arrow, hand));
    EXPECT_EQ(hand, 'r');
    // Looks the item up again at each use, through the number find_held_item stored in arrow. An
    // item that is not tinted gives an empty vector, which fails the comparison instead of reading
    // a null pointer.
    const auto arrow_colour = [&] {
        const ItemTintedItem* tinted = item_array.get(arrow)->as_tinted_item();
        return tinted ? std::vector<int>(tinted->colour, tinted->colour + 4) : std::vector<int>{};
    };
    EXPECT_EQ(arrow_colour(), (std::vector<int>{255, 0, 0, 128})) << "blue, green, red, alpha";
    // The complement is computed as an int, so it is cast back to the 8-bit mask before it is
    // applied to the flags.
    unit.flags &= uint8_t(~Unit::FLAG_INTERRUPTED);
    s.root->run(4, nullptr);
    EXPECT_EQ(arrow_colour(), (std::vector<int>{0, 255, 0, 128})) << "green: it can talk now";
    // Put back so that the unit cannot talk during the click below; with the flag cleared the
    // pop-up would not be the expected outcome.
    unit.flags |= Unit::FLAG_INTERRUPTED;
    EXPECT_NE(game_event_sys.find_event(1, GameEventSys::KIND_UNIT), 0); // the bar steps to it

    // A click on the bar's game event of the unit, which cannot talk now: the pop-up shows.
    bot_menu_bar.event_unit_reached = 1; // the bar's event, the unit's own
    ActorArray actors;
    // The view's actor list is swapped for a local one so that the unit can have an actor number
    // without a real scene; the old pointer is put back further down.
    ActorArray* shown_actors = base_view_actors;
    base_view_actors = &actors;
    unit.actor_recno = actors.add(nullptr);
    rt_popup_window.state = 0;
    s.root->run(4, nullptr);
    // OPEN is one bit of the state, so it is masked out and not compared with the whole value.
    EXPECT_TRUE(rt_popup_window.state & PopUpWin::OPEN) << "the busy pop-up";
    EXPECT_STREQ(rt_popup_window.text ? rt_popup_window.text : "", t_basic.misc_2());
    rt_popup_window.state = 0;
    // The click is used up: the bar's pending unit is back at 0, and the script still gets 0
    // because the unit could not talk.
    EXPECT_EQ(bot_menu_bar.event_unit_reached, 0);
    EXPECT_EQ(variable(*s.root, "r"), "i:0");
    // The unit gives up its actor number before the list is emptied, so it does not keep the
    // number of an actor that is gone.
    unit.actor_recno = 0;
    actors.clear();
    base_view_actors = shown_actors;
    // The unit lets go of its arrow before the items are freed, and the table of held items is
    // cleared last.
    unit.release_all_held_items(-10, true);
    item_array.free_all();
    held_table::clear();

    // In the city view without the camera control nothing happens.
    unit.floor_recno = 0;
    call_log.start();
    s.root->run(4, nullptr);
    EXPECT_TRUE(call_log.lines().empty());
    floor_array.floors.clear();
}

TEST_F(PlaceBuiltins, ScriptNamesAndPlayerUnits) {
    Place place;
    place_view.shown_place = &place;
    calls("\"S\" { FUNC(\"set_script_name\", \"HALL2\", 0) }");
    EXPECT_STREQ(place.script_name, "HALL2.TXT");
    // The name replaces the last; one already ending in ".TXT" gets no second one.
    calls("\"S\" { FUNC(\"set_script_name\", \"INTRO\", 0) }");
    EXPECT_STREQ(place.script_name, "INTRO.TXT");
    // The ending is recognised in lower case too, and the name is stored just as it was written.
    calls("\"S\" { FUNC(\"set_script_name\", \"Hall.txt\", 0) }");
    EXPECT_STREQ(place.script_name, "Hall.txt");
    platform_message_box_reset_log();
    calls("\"S\" { FUNC(\"set_script_name\", \"" + std::string(300, 'A') + "\", 0) }");
    EXPECT_STREQ(place.script_name, "Hall.txt") << "a name over 260 characters leaves the script";
    EXPECT_NE(platform_message_box_last_text().find("set_script_name"), std::string::npos)
        << platform_message_box_last_text();
    // No unit is listed here, so the number is stored without looking for unit 7.
    calls("\"S\" { FUNC(\"set_player_unit\", 7) }");
    EXPECT_EQ(place.player_unit_id, 7);
    EXPECT_TRUE(calls("\"S\" { FUNC(\"set_unit\", 9, 1, 2, 3) }").empty()); // names nothing
}

// On a 20 x 20 place of 8 areas: a unit's block meets an area it overlaps only partly, and a
// number outside 1 to 8 is a script error that changes nothing.
TEST_F(PlaceBuiltins, AreasMeetTheUnitsBlockAndRefuseNumbersOutsideTheRange) {
    // max_area is static and shared by the tests, so the old value is kept and put back. It has to
    // be set before init, which sizes the place's area list from it.
    const int32_t old_max = Place::max_area;
    Place::max_area = 8;
    Place place;
    place.init(0, 20, 20, nullptr);
    ASSERT_EQ(place.areas.size(), 8u);
    place_view.shown_place = &place;
    Unit unit;
    unit.recno = 1;
    // A cell is 16 units wide: 47.9 / 16 is just under 3 and is cut to column 2, and 16 / 16 is
    // row 1.
    unit.x = 47.9f; // cell (2, 1): the block (2, 1) to (3, 2)
    unit.y = 16.0f;
    unit_array.units = {&unit};
    // Answers with the script's variable as text. r starts at 7, so neither "i:0" nor "i:1" can be
    // left over from the start value.
    auto in_area = [](int area) {
        Compiled s =
            compile("\"S\" { INT r  r = 7  r = FUNC(\"unit_is_in_area\", 1, " + std::to_string(area) + ") }");
        EXPECT_TRUE(s.ok);
        s.root->run(4, nullptr);
        return variable(*s.root, "r");
    };
    calls("\"S\" { FUNC(\"add_area\", 1, 3, 2, 6, 6) }"); // only the block's cell (3, 2)
    // The block's last column is 3 and this area begins at column 4, so they touch but share no
    // cell.
    calls("\"S\" { FUNC(\"add_area\", 2, 4, 0, 9, 9) }"); // beside the block
    platform_message_box_reset_log();
    EXPECT_EQ(in_area(1), "i:1");
    EXPECT_EQ(in_area(2), "i:0");
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    // 0 and 9 lie directly outside the range from 1 to 8 and so test both of its ends.
    for (int bad : {0, 9}) {
        SCOPED_TRACE(bad);
        platform_message_box_reset_log();
        calls("\"S\" { FUNC(\"add_area\", " + std::to_string(bad) + ", 0, 0, 19, 19) }");
        EXPECT_NE(platform_message_box_last_text().find("area " + std::to_string(bad)), std::string::npos)
            << platform_message_box_last_text();
        calls("\"S\" { FUNC(\"del_area\", " + std::to_string(bad) + ", 0, 0, 19, 19) }");
        EXPECT_EQ(in_area(bad), "i:0");
        // Three reports, one from add_area, one from del_area and one from the unit_is_in_area
        // inside in_area.
        EXPECT_EQ(platform_message_box_shown_count(), 3) << "each call reports";
    }
    // Area 1 is as it was: the unit still meets it, and an area numbered 257 is no area 1.
    EXPECT_EQ(in_area(1), "i:1");
    // 257 is 256 + 1, so a number cut to its low byte would turn into 1 and delete the area that
    // has to survive.
    calls("\"S\" { FUNC(\"del_area\", 257, 0, 0, 19, 19) }");
    EXPECT_EQ(in_area(1), "i:1");
    calls("\"S\" { FUNC(\"del_area\", 1, 0, 0, 19, 19) }");
    EXPECT_EQ(in_area(1), "i:0");
    Place::max_area = old_max;
}

TEST_F(PlaceBuiltins, TheSamplePlaceScriptFurnishesPlacesItsPeopleAndSeatsTheTrader) {
    // Opened in binary mode so that the line ends reach the compiler unchanged on Windows as well.
    std::ifstream in(std::string(MV_GAME_DIR) + "/SCRIPT/RPG/HALL.TXT", std::ios::binary);
    Compiled s = compile(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(s.ok) << s.root->message.text;
    const int32_t old_max = Place::max_area;
    // Set before init, which creates the place's areas from this limit; the script's own area
    // numbers have to fit within it.
    Place::max_area = 8; // the sample's GAMEPLAY value
    Place place;
    place.init(0, 10, 10, nullptr);
    place_view.shown_place = &place;
    platform_message_box_reset_log();
    // Nobody is clicked: the pass ends without waiting.
    EXPECT_EQ(s.root->run(4, nullptr), ScriptNode::EXITED);
    EXPECT_EQ(place.width, 170) << "HALL.MAP loaded";
    EXPECT_EQ(place.cell(5, 0).type, 9) << "the door cell";
    ASSERT_EQ(place.areas.size(), 8u);
    // Area 1 around the host at (2, 2).
    EXPECT_TRUE(place_view.unit_is_in_area(1, 2, 2, 2, 2));
    // The four numbers after the area are the two corners of a block; equal corners ask about a
    // single cell.
    EXPECT_TRUE(place_view.unit_is_in_area(1, 1, 1, 1, 1));
    EXPECT_FALSE(place_view.unit_is_in_area(1, 4, 4, 5, 5));
    EXPECT_FALSE(place_view.unit_is_in_area(1, 1, 5, 1, 5)) << "the guest stands outside it";
    // The units stand in the order the script added them, and the checks below rely on that order
    // to tell who is who.
    ASSERT_EQ(place.units.size(), 3u);
    EXPECT_STREQ(UnitPlayer::speaker_name(*unit_array.get_unit(place.units[0])), "Norah Quill");
    EXPECT_STREQ(UnitPlayer::speaker_name(*unit_array.get_unit(place.units[1])), "Tom Marsh");
    EXPECT_EQ(unit_array.get_unit(place.units[0])->unit_type, 13);
    // The trader can hold stock and is sent to sit on the floor's first item (his chair).
    Unit* trader = unit_array.get_unit(place.units[2]);
    EXPECT_STREQ(UnitPlayer::speaker_name(*trader), "Jonas Pike");
    EXPECT_TRUE(trader->has_inventory()) << "a figure of the place can hold stock";
    // The order is given but not yet carried out: the script is run and no game time passes, so
    // the order is what can be checked.
    EXPECT_EQ(trader->order.order_id, UnitOrder::SIT_FRONT);
    EXPECT_EQ(trader->order.target, 1);
    EXPECT_EQ(place.player_unit_id, 0) << "the figure the city view brings in stays the hall's own";
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    // The view lets go of the place before its units are freed and before the local Place goes out
    // of scope.
    place_view.shown_place = nullptr;
    unit_array.free_all();
    Place::max_area = old_max;
}

// The intro scene adds its curve over the two figures and sets the camera flying along it,
// looking where it goes, before the conversation.
TEST_F(PlaceBuiltins, TheSampleIntroFliesTheCameraAlongItsCurve) {
    std::ifstream in(std::string(MV_GAME_DIR) + "/SCRIPT/RPG/INTRO.TXT", std::ios::binary);
    Compiled s = compile(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(s.ok) << s.root->message.text;
    Place place;
    place.init(0, 14, 10, nullptr);
    floor_array.floors = {&place}; // listed, not owned: its curves are listed by its number
    place.recno = 1;
    place_view.shown_place = &place;
    platform_message_box_reset_log();
    // The passer-by's own script comes from the game's script pack.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    // Has to come before the run: the passer-by's script is looked up by name in this pack while
    // she is being added.
    script_res.init();
    // SUSPENDED and not EXITED: the script stops at the wait, so the checks below see the state
    // right after the camera was started.
    EXPECT_EQ(s.root->run(4, nullptr), ScriptNode::SUSPENDED) << "waiting for the flight";
    ASSERT_EQ(place.curves.size(), 1u);
    // The place keeps the curve's number, not the curve itself, so it is looked up in curve_array.
    const int32_t id = place.curves[0];
    const Curve* curve = curve_array.get(id);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->kind, Curve::BEZIER);
    // From afar down to the floor's -x, -y corner, ending towards the two at (4, 4) and (8, 4).
    EXPECT_FLOAT_EQ(curve->start.p.x, -420.0f);
    EXPECT_FLOAT_EQ(curve->end.p.x, -105.0f);
    EXPECT_FLOAT_EQ(curve->end.p.z, 168.0f);
    // The tangent at 1.0, the end of the curve, is the direction of flight on arrival. Positive x
    // and y point from the corner towards the figures.
    const D3DVECTOR ahead = curve->get_tangent(1.0f);
    EXPECT_GT(ahead.x, 0.0f);
    EXPECT_GT(ahead.y, 0.0f);
    EXPECT_LT(ahead.z, 0.0f) << "looking down at them";
    // The view uses its own camera_manager unless cam_man points at another one, so the test has
    // to choose in the same way.
    const CamMan& man = place_view.cam_man ? *place_view.cam_man : place_view.camera_manager;
    EXPECT_EQ(man.path_fn, &PlaceView::curve_camera_pose);
    // path_fn gets its input from path_data: the number of the curve first, then the way the
    // camera looks.
    EXPECT_EQ(man.path_data[0], id);
    EXPECT_EQ(man.path_data[1], 1) << "looking forward";
    EXPECT_EQ(man.duration, 2000);
    EXPECT_EQ(place.units.size(), 3u) << "the host, the guide and the passer-by";
    // The EXPECT above does not stop the test, so the size is tested again before the third entry
    // is read.
    const Unit* stroller = place.units.size() == 3 ? unit_array.get_unit(place.units[2]) : nullptr;
    ASSERT_NE(stroller, nullptr);
    const UnitPlayer* figure = const_cast<Unit*>(stroller)->as_player();
    ASSERT_NE(figure, nullptr);
    EXPECT_NE(figure->get_script(), nullptr) << "her STROLL.TXT";
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    place_view.shown_place = nullptr;
    unit_array.free_all();
    script_res.deinit();
    std::filesystem::current_path(here);
    curve_array.deinit();
    floor_array.floors.clear();
}

// A sub-place round trip of a place script: there the player's unit is copied to the
// sub-place's entry cell with its name; back in the parent its own unit is answered again.
TEST_F(PlaceBuiltins, AFixtureScriptGoesToASubPlaceAndBack) {
    std::ifstream in(std::string(MV_TEST_FIXTURES) + "/script/SUBTRIP.TXT", std::ios::binary);
    Compiled s = compile(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(s.ok) << s.root->message.text;
    Place place;
    place.init(0, 20, 20, nullptr);
    floor_array.floors = {&place}; // listed, not owned
    place.recno = 1;
    place_view.shown_place = &place;
    // Cleared first, so that the model number 3 is the one thing set in it; the copy in the
    // sub-place is recognised by it later.
    UnitAppearance look;
    look.clear();
    look.unique_model = 3;
    const int32_t mara = place_view.add_unit_by_ids(look, 5, 5, 0, "", "Mara", 13);
    ASSERT_NE(mara, 0);
    // The parent place has to know its player unit before the script runs, since that unit is what
    // gets copied into the sub-place.
    place.player_unit_id = int16_t(mara);
    platform_message_box_reset_log();
    EXPECT_EQ(s.root->run(4, nullptr), ScriptNode::EXITED);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    ASSERT_EQ(place.sub_places.size(), 1u);
    Place* sub = place.get_sub_place(1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->width, 50);
    EXPECT_EQ(variable(*s.root, "sub"), "i:" + std::to_string(sub->recno));
    // This is a different unit from mara: a copy that belongs to the sub-place, recognised by its
    // name and model and not by its number.
    const Unit* avatar = unit_array.get_unit(sub->player_unit_id);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(variable(*s.root, "avatar"), "i:" + std::to_string(avatar->recno));
    EXPECT_STREQ(UnitPlayer::speaker_name(*avatar), "Mara");
    EXPECT_EQ(int16_t(avatar->appearance.unique_model), 3) << "the player's look";
    // The entry cell comes from the place name table; if the sub-place has no record there, cell
    // (0, 0) is expected.
    const PlaceName* entry = place_name_res.get(sub->name_id);
    EXPECT_EQ(int32_t(avatar->x) / 16, entry ? entry->entry_x : 0) << "at the entry cell";
    EXPECT_EQ(int32_t(avatar->y) / 16, entry ? entry->entry_y : 0);
    EXPECT_EQ(variable(*s.root, "back"), "i:" + std::to_string(mara)) << "the parent's own unit";
    EXPECT_EQ(place_view.get_place(), &place);
    place_view.place_id = 0; // the trip showed the places by number
    place_view.shown_place = nullptr;
    unit_array.free_all();
    // The sub-place is taken out of its parent's list and the floor list before it is deleted, so
    // neither list still points at it.
    place.sub_places.clear();
    floor_array.floors.clear();
    delete sub;
}

TEST_F(PlaceBuiltins, ClickedItemAndDecorAreWhatTheLeftPressPicks) {
    // The place view looks along +x; an item's wall stands nearer than a decor's.
    View3D view3d;
    VgaBuf target;
    Scene scene;
    view3d.init();
    // The viewport covers pixels 0 to 639 and 0 to 479, so the press at (320, 240) further down
    // falls in its middle, where both walls stand.
    target.width = 640;
    target.height = 480;
    view3d.set_viewport(&target, &target, 0, 0, 639, 479);
    view3d.set_scene(&scene);
    // The view is replaced by a local one, so the old pointer is kept and restored at the end,
    // before view3d goes out of scope.
    View3D* const saved = place_view.view;
    place_view.view = &view3d;
    Sector* sector = scene.add_sector();
    // The sector's box reaches to x = 100 and so contains both walls, at depths 20 and 60.
    sector->box = {{-100, -50, -50}, {100, 50, 50}};
    Item item;
    item.recno = 9;
    item.type = 1;
    Decor decor;
    decor.decor_id = 4;
    decor.type = 40;
    Actor item_actor, decor_actor;
    Plane* near = pick_wall(20);
    Plane* far = pick_wall(60);
    for (auto [a, owner, mesh, depth] :
         {std::tuple<Actor*, WorldObject*, Plane*, float>{&item_actor, &item, near, 20.0f},
          {&decor_actor, &decor, far, 60.0f}}) {
        a->plane = mesh;
        // The owner leads from the actor that was hit back to the item or decor, whose number is
        // then compared with the one in the script.
        a->owner = owner;
        a->visible_now = 1;
        a->centre = {depth, 0, 0};
        a->radius = 10;
        sector->add_actor(a);
    }
    // The built-ins read the current input event, so a single left press is written straight into
    // the device.
    input_device.event_is_mouse = 1;
    input_device.event_kind = EVENT_LEFT_PRESS;
    input_device.left_button.clicks = 1;
    input_device.left_button.press_x = 320;
    input_device.left_button.press_y = 240;

    const char* script =
        "\"S\" { INT i INT j INT d  i = FUNC(\"item_is_clicked\", 9)  j = FUNC(\"item_is_clicked\", 8)"
        "  d = FUNC(\"decor_is_clicked\", 4) }";
    Compiled s = compile(script);
    ASSERT_TRUE(s.ok);
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "i"), "i:1");
    EXPECT_EQ(variable(*s.root, "j"), "i:0");
    EXPECT_EQ(variable(*s.root, "d"), "i:0") << "the item stands in front";
    // With the nearer wall gone the same press reaches the decor behind it. The event is still in
    // the device, so the script can simply be run again.
    sector->remove_actor(&item_actor);
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "i"), "i:0");
    EXPECT_EQ(variable(*s.root, "d"), "i:1");

    sector->remove_actor(&decor_actor);
    // The planes are freed by hand below, so the actors give up their pointers first and are not
    // left with freed meshes when they are destroyed.
    for (Actor* a : {&item_actor, &decor_actor})
        a->plane = nullptr;
    Plane::free_plane(near);
    Plane::free_plane(far);
    input_device.event_is_mouse = 0;
    input_device.event_kind = 0;
    input_device.left_button = {};
    place_view.view = saved;
}
