// Places: set-up with areas, contest and scene; emptying; script names and their dialogue
// files; sub-places; the walking height; floor-map files and resizing; the saved record; the
// place building's glow; the place kind and place name tables of the sample data.
#include "support/TestPaths.h"
#include "city/Building.h"
#include "city/PlaceBuilding.h"
#include "contest/CookCont.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/GameSet.h"
#include "game/Game.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "platform/MessageBox.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "script/ScriptRes.h"
#include "tables/PlaceNameRes.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace place_test {
// Builds the bytes of a floor-map file: four letters, width and height as 16-bit numbers with the
// low byte first, then pairs of a letter and a count. A width of 300 becomes 44, 1. Nothing is
// checked, so the refusal tests can use it for sizes and runs that do not fit together.
std::vector<uint8_t> map_bytes(int16_t w, int16_t h, const std::vector<uint8_t>& runs) {
    std::vector<uint8_t> b = {'F', 'l', 'r', 'M', uint8_t(w), uint8_t(uint16_t(w) >> 8), uint8_t(h),
                              uint8_t(uint16_t(h) >> 8)};
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

// Draws the grid as one line of letters per row, top row first, so an expected value looks like
// the floor. The map file itself runs down the columns, so the two orders must not be mixed up.
std::string types_of(const Place& p) {
    std::string s;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x)
            s += char(Place::floor_map_letter(p.cell(x, y).type));
        s += '\n';
    }
    return s;
}

// Frees the places after each test and puts back the two process-wide settings it changes, the
// working directory and the area count.
class Places : public ::testing::Test {
protected:
    // The initialisers of these two members run before SetUp, so they capture the values from
    // before the fixture changes them.
    std::filesystem::path old_dir = std::filesystem::current_path();
    int32_t old_max = Place::max_area;
    void SetUp() override {
        // The game's files are named by relative paths such as SCRIPT\RPG\HALL.MAP, so the tests
        // have to run from the game directory.
        std::filesystem::current_path(MV_GAME_DIR);
        // A place's area list takes its size from this static, so it must be set before a place is
        // initialised. The tests below count on 8.
        Place::max_area = 8;
        platform_message_box_reset_log();
    }
    void TearDown() override {
        floor_array.free_all();
        Place::max_area = old_max;
        std::filesystem::current_path(old_dir);
    }
};
} // namespace place_test
using namespace place_test;

TEST_F(Places, InitGivesAreasContestSceneAndLight) {
    Place* p = new Place;
    // The place is added before init so that it already has its record number when the contest is
    // tied to it; the check of cook_contest->place relies on this.
    floor_array.add(p);
    p->init(3, 10, 8, nullptr);
    EXPECT_EQ(p->place_building_recno, 3);
    EXPECT_EQ(p->floor_kind, 2);
    EXPECT_EQ(p->areas.size(), 8u);
    // Areas are numbered from 1, so 8 is the last valid number and 9 gives null.
    EXPECT_NE(p->get_area(8), nullptr);
    EXPECT_EQ(p->get_area(9), nullptr);
    EXPECT_EQ(p->cook_contest->place, p->recno);
    EXPECT_FALSE(p->is_contest_active());
    ASSERT_NE(p->scene, nullptr);
    EXPECT_FLOAT_EQ(p->scene->bounds.min.x, -50000);
    EXPECT_FLOAT_EQ(p->scene->bounds.max.z, 3000);
    EXPECT_EQ(p->scene->get_sector_count(), 1);
    ASSERT_EQ(p->scene->get_light_count(), 1);
    const Light* light = p->scene->get_light(0);
    EXPECT_EQ(light->type, Light::DIRECTIONAL);
    // The angles are in radians: 2.35619 is three quarters of pi, or 135 degrees, and 0.174533 is
    // 10 degrees.
    EXPECT_NEAR(light->heading, 2.35619f, 1e-5f);
    EXPECT_NEAR(light->tilt, 0.174533f, 1e-5f);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    EXPECT_EQ(light->changed, 1);
    EXPECT_FLOAT_EQ(p->get_unit_walk_z(0, 0), 0) << "no contest running";
}

TEST_F(Places, ClearLeavesAnOpenGridInsideASharedWall) {
    Place* p = new Place;
    floor_array.add(p);
    p->init(1, 10, 8, nullptr);
    // An area and an entry unit are filled in first, so that clear has something to remove.
    p->get_area(2)->push_back({1, 1, 2, 2});
    p->entry_unit_recno = 4;
    p->clear();
    // S is a wall that can be shared and O is open floor. The outermost cells on all four sides
    // become wall, which leaves 8 by 6 open cells of the 10 by 8 grid.
    EXPECT_EQ(types_of(*p), "SSSSSSSSSS\n"
                            "SOOOOOOOOS\n"
                            "SOOOOOOOOS\n"
                            "SOOOOOOOOS\n"
                            "SOOOOOOOOS\n"
                            "SOOOOOOOOS\n"
                            "SOOOOOOOOS\n"
                            "SSSSSSSSSS\n");
    EXPECT_TRUE(p->get_area(2)->empty());
    EXPECT_EQ(p->entry_unit_recno, 0);
    // The light made by init goes, but the scene object stays and can still be asked.
    EXPECT_EQ(p->scene->get_light_count(), 0);
    // Clearing asks for the script to be loaded again, by the same flag that set_script raises.
    EXPECT_EQ(p->script_reload, 1);
}

TEST_F(Places, ScriptNamesAndTheirDialogueFiles) {
    Place p;
    p.set_script("SCRIPT\\RPG\\Intro.txt");
    EXPECT_STREQ(p.script_name, "SCRIPT\\RPG\\Intro.txt");
    EXPECT_EQ(p.script_reload, 1);
    // The flag is lowered by hand, so a refused name would be noticed if it raised the flag again.
    p.script_reload = 0;
    p.set_script(std::string(261, 'a').c_str());
    EXPECT_STREQ(p.script_name, "SCRIPT\\RPG\\Intro.txt") << "a name too long is ignored";
    EXPECT_EQ(p.script_reload, 0);
    // A null name is ignored in the same way as one that is too long.
    p.set_script(nullptr);
    EXPECT_EQ(p.script_reload, 0);

    // The dialogue file is built from the part after the last slash of either kind, without its
    // last extension: a.b.TXT keeps a.b. Names that climb with two dots, name a drive or end in a
    // slash are refused.
    struct Case {
        const char* script;
        const char* texts; // null: refused
    } cases[] = {
        {"SCRIPT\\RPG\\Intro.txt", "SCRIPT\\EXTRACTED\\Intro_extracted.res"},
        {"HALL.TXT", "SCRIPT\\EXTRACTED\\HALL_extracted.res"},
        {"a.b.TXT", "SCRIPT\\EXTRACTED\\a.b_extracted.res"},
        {"RPG/HALL.TXT", "SCRIPT\\EXTRACTED\\HALL_extracted.res"},
        {"..\\..\\etc\\passwd", nullptr},
        {"../x.txt", nullptr},
        {"C:HALL.TXT", nullptr},
        {"SCRIPT\\", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        // The expected result follows from whether a text name is given. On refusal the content of
        // out is left unchecked, so callers should go by the return value.
        EXPECT_EQ(Place::dialogue_file_name(c.script, out), c.texts != nullptr) << c.script;
        if (c.texts) {
            EXPECT_EQ(out, c.texts) << c.script;
        }
    }
}

TEST_F(Places, TheSampleScriptsLoadWithTheirDialogueAndAClimbingNameLoadsNone) {
    game_set.init();
    // The set is opened before script_res is initialised, and the two are shut down in the
    // opposite order at the end.
    game_set.open_set(game_set.find_set("STD"));
    script_res.init();
    Place p;
    p.set_script("HALL.TXT");
    p.load_script();
    EXPECT_NE(p.script_runner, nullptr);
    EXPECT_NE(p.dialogue_texts, nullptr);
    // free_script drops both the runner and the texts and leaves the pointers null, so the place
    // can take another script.
    p.free_script();
    EXPECT_EQ(p.script_runner, nullptr);
    EXPECT_EQ(p.dialogue_texts, nullptr);
    p.set_script("../INTRO.TXT");
    p.load_script();
    EXPECT_EQ(p.dialogue_texts, nullptr);
    // The log was last reset in SetUp, so the number covers the whole test. It also proves that
    // loading HALL.TXT showed no message.
    EXPECT_EQ(platform_message_box_shown_count(), 2) << "the pack lacks the name, and the dialogue is refused";
    p.free_script();
    script_res.deinit();
    game_set.deinit();
}

TEST_F(Places, SubPlacesKnowTheirParent) {
    Place* p = new Place;
    floor_array.add(p);
    p->init(2, 6, 6, nullptr);
    // Only a size is passed; the sub-place takes its building number, 2, from the parent.
    Place* sub = p->add_sub_place(4, 3);
    EXPECT_EQ(sub->width, 4);
    EXPECT_EQ(sub->place_building_recno, 2);
    // Sub-places are numbered from 1 within their parent, apart from their record numbers in
    // floor_array.
    EXPECT_EQ(p->get_sub_place(1), sub);
    EXPECT_EQ(sub->get_parent_place(), p);
    EXPECT_EQ(p->get_parent_place(), nullptr);
    // Deleting the sub-place destroys the object, so its record number has to be read first. The
    // last check then shows that its slot in floor_array is empty too.
    const int32_t recno = sub->recno;
    p->del_sub_place(1);
    EXPECT_EQ(p->get_sub_place(1), nullptr);
    EXPECT_EQ(floor_array.get_floor(recno), nullptr);
}

TEST_F(Places, FloorMapsWriteRunsInColumnOrder) {
    Place p;
    p.resize(3, 2);
    for (FloorCell& c : p.cells)
        c.type = OPEN;
    // All six cells are alike, so they make a single run, which also goes on across the column
    // boundary.
    EXPECT_EQ(p.floor_map_bytes(), map_bytes(3, 2, {'O', 6}));
    p.resize(1, 300);
    for (FloorCell& c : p.cells)
        c.type = WALL_CAN_SHARE;
    // A count is one byte, so 300 equal cells are split into 255 and 45.
    EXPECT_EQ(p.floor_map_bytes(), map_bytes(1, 300, {'S', 255, 'S', 45}));
    // Column order: the first column runs down before the second starts.
    p.resize(2, 2);
    // Both cells of column 0 are doors and form one run of 2. Read by rows, the order would be D,
    // G, D, s and the file would hold four runs.
    p.cell(0, 0).type = DOOR;
    p.cell(0, 1).type = DOOR;
    p.cell(1, 0).type = STAGE;
    p.cell(1, 1).type = WALL_NOT_SHARE;
    EXPECT_EQ(p.floor_map_bytes(), map_bytes(2, 2, {'D', 2, 'G', 1, 's', 1}));
}

TEST_F(Places, FloorMapsReadBackAndUnknownLettersAreOpen) {
    Place p;
    // The counts add up to 6, as 2 by 3 cells need. Column 0 takes x, O and s, and column 1 takes
    // S, S and T. The unknown x turns into open floor, so the top row reads OS.
    const std::vector<uint8_t> bytes = map_bytes(2, 3, {'x', 1, 'O', 1, 's', 1, 'S', 2, 'T', 1});
    ASSERT_TRUE(p.read_floor_map_bytes(bytes.data(), bytes.size(), "T"));
    EXPECT_EQ(types_of(p), "OS\nOS\nsT\n");
    // Turning a type into its letter and back must give the same type for all values up to
    // UNIT_ON_STAGE. Two types that shared a letter would fail here, and a saved map would lose
    // the difference.
    for (uint8_t t = 0; t <= UNIT_ON_STAGE; ++t)
        EXPECT_EQ(Place::floor_map_type(Place::floor_map_letter(t)), t);
}

TEST_F(Places, BadFloorMapsAreRefusedAndChangeNothing) {
    Place p;
    p.resize(2, 2);
    // The picture taken now is compared after each refusal, so a reader that fills the grid before
    // it has checked the whole input would be caught.
    const std::string before = types_of(p);
    // Several of these maps are right but for one thing. The 257-wide one has runs that add up to
    // 257, and the count of 0 is followed by a run that fills the grid, so the total alone would
    // not give them away.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic", {'F', 'l', 'r', 'X', 1, 0, 1, 0, 'O', 1}},
        {"width 0", map_bytes(0, 2, {'O', 1})},
        {"height -1", map_bytes(2, -1, {'O', 1})},
        {"300 x 300", map_bytes(300, 300, {'O', 255})},
        {"257 wide", map_bytes(257, 1, {'O', 255, 'O', 2})},
        {"a run past the grid", map_bytes(2, 2, {'O', 5})},
        {"runs short of the grid", map_bytes(2, 2, {'O', 3})},
        {"a count of 0", map_bytes(2, 2, {'O', 0, 'O', 4})},
        {"cut in a run", map_bytes(2, 2, {'O', 3, 'O'})},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so that the text found below belongs to this map and
        // not to the one before.
        platform_message_box_reset_log();
        EXPECT_FALSE(p.read_floor_map_bytes(c.bytes.data(), c.bytes.size(), "BAD.MAP")) << c.what;
        EXPECT_EQ(platform_message_box_last_text(),
                  "Error: The input file, \"BAD.MAP\", is not a valid Floor Map file.")
            << c.what;
        EXPECT_EQ(types_of(p), before) << c.what;
    }
    // The largest grid is taken.
    Place big;
    // A grid of 256 by 200 is written out and read back, which fixes the upper bound from the
    // accepted side. The 257-wide case above fixes it from the other.
    big.resize(256, 200);
    const std::vector<uint8_t> bytes = big.floor_map_bytes();
    EXPECT_TRUE(p.read_floor_map_bytes(bytes.data(), bytes.size(), "BIG.MAP"));
    EXPECT_EQ(p.width, 256);
    EXPECT_EQ(p.height, 200);
}

TEST_F(Places, ResizingKeepsTheOldCells) {
    Place p;
    p.resize(2, 2);
    p.cell(0, 0).type = DOOR;
    p.cell(1, 0).type = STAIR;
    p.cell(0, 1).type = STAGE;
    p.cell(1, 1).type = BLOCKED_UNIT;
    p.resize(4, 3);
    // Old cells keep their place and type. New ones are laid out like a fresh grid, wall at the
    // edge and open inside: of the cells added here, (2, 1) alone lies inside, so it is the single
    // O.
    EXPECT_EQ(types_of(p), "DTSS\nGUOS\nSSSS\n");
    EXPECT_EQ(p.cell(2, 1).room_kind, 0);
}

TEST_F(Places, TheHallScriptLoadsItsFloorMapIntoTheShownPlace) {
    Place p;
    // The view loads into whatever place it is showing. Here that is a local object, so the
    // pointer is set back to null before the place goes out of scope.
    place_view.shown_place = &p;
    place_view.load_floor_map("SCRIPT\\RPG\\HALL.MAP", 0);
    place_view.shown_place = nullptr;
    // The place was never given a size; it takes 170 by 140 from the map file.
    EXPECT_EQ(p.width, 170);
    EXPECT_EQ(p.height, 140);
    EXPECT_EQ(p.cell(5, 139).type, DOOR);
    EXPECT_EQ(p.cell(9, 2).type, STAGE);
    EXPECT_EQ(p.cell(3, 3).type, OPEN);
}

TEST_F(Places, TheSavedRecordRoundTrips) {
    FileTestDir dir;
    Place* p = new Place;
    floor_array.add(p);
    p->init(5, 6, 4, nullptr);
    p->clear();
    p->set_script("HALL.TXT");
    p->name_id = 2;
    p->entry_unit_recno = 7;
    p->curves = {3, 4};
    const int32_t decor = 12;
    p->decor_ids.add(&decor);
    // Numbers such as this sub-place 9 stand for no object in the test. The record stores the
    // numbers themselves, and reading does not need the objects to exist.
    p->sub_places = {9};
    p->get_area(3)->push_back({1, 2, 3, 4});
    p->cook_contest->round = 2;
    File out;
    ASSERT_TRUE(out.file_create(dir.path("P.SAV").c_str(), 0));
    ASSERT_TRUE(p->write(&out));
    // The file is closed before it is opened again for reading, so that the whole record is on
    // disk.
    out.file_close();

    Place back;
    File in;
    ASSERT_TRUE(in.file_open(dir.path("P.SAV").c_str(), 0));
    ASSERT_TRUE(back.read(&in));
    EXPECT_EQ(types_of(back), types_of(*p));
    EXPECT_STREQ(back.script_name, "HALL.TXT");
    // The script is saved by name alone. Reading leaves no runner and raises the reload flag, so
    // the script is to be loaded afresh.
    EXPECT_EQ(back.script_reload, 1);
    EXPECT_EQ(back.script_runner, nullptr);
    EXPECT_NE(back.scene, nullptr) << "a new scene";
    EXPECT_EQ(back.name_id, 2);
    EXPECT_EQ(back.place_building_recno, 5);
    EXPECT_EQ(back.entry_unit_recno, 7);
    EXPECT_EQ(back.curves, (std::vector<int16_t>{3, 4}));
    EXPECT_EQ(back.decor_ids.count, 1);
    EXPECT_EQ(back.sub_places, (std::vector<int16_t>{9}));
    ASSERT_EQ(back.areas.size(), 8u);
    ASSERT_EQ(back.get_area(3)->size(), 1u);
    EXPECT_EQ((*back.get_area(3))[0].y2, 4);
    EXPECT_EQ(back.cook_contest->round, 2);

    // Every cut of the record is refused with a message naming the saved game.
    const std::vector<uint8_t> whole = dir.read("P.SAV");
    // The cuts fall near the start, further in, 600 bytes before the end and on the very last
    // byte, so different parts of the reader meet the end of the file. A record short by one byte
    // must fail too.
    for (size_t cut : {size_t(10), size_t(200), whole.size() - 600, whole.size() - 1}) {
        dir.write("C.SAV", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        Place damaged;
        File f;
        ASSERT_TRUE(f.file_open(dir.path("C.SAV").c_str(), 0));
        platform_message_box_reset_log();
        EXPECT_FALSE(damaged.read(&f)) << cut;
        EXPECT_NE(platform_message_box_last_text().find("C.SAV"), std::string::npos) << cut;
    }
}

TEST(PlaceBuildings, GlowByTheMinuteOfTheDay) {
    // The glow is 0 from minute 360 to 1080, climbs to 255 at midnight and falls back to 0 by 360.
    // Minute 1260 is halfway up: 180 / 360 * 255 = 127.5, cut down to 127. Minutes 0 and 1440
    // agree, so there is no jump at midnight.
    struct Case {
        int32_t minute;
        int level;
    } cases[] = {{720, 0}, {361, 0}, {1079, 0}, {1080, 0}, {1260, 127}, {1440, 255}, {0, 255}, {180, 127}, {360, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(night_glow_level(float(c.minute)), c.level) << c.minute;
}

TEST(PlaceBuildings, VariantsAreCountedOnceAndNoNameIsLit) {
    // No texture name marks a lit material, so the first count settles on none and later
    // draws do not count again.
    PlaceBuilding b;
    b.place_kind = 1;
    b.count_variants();
    // The value -1 records that the count was made and found nothing, which is how a later call
    // can tell that it need not count again.
    EXPECT_EQ(b.variant_count, -1);
    EXPECT_EQ(b.variants, nullptr);
    b.count_variants();
    EXPECT_EQ(b.variant_count, -1);
}

TEST(PlaceBuildings, CreateAndDeleteTheirPlace) {
    // This test has no fixture, so it sets the area count itself before a place is created.
    Place::max_area = 8;
    {
        PlaceBuilding b;
        b.recno = 4;
        b.create_place(20, 10);
        Place* p = b.get_place();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->place_building_recno, 4);
        EXPECT_EQ(p->width, 20);
        EXPECT_EQ(floor_array.get_floor(b.place_floor_recno), p);
        // delete_place sets the building's number to 0, so the old one is kept here to look up the
        // freed slot.
        const int32_t recno = b.place_floor_recno;
        b.delete_place();
        EXPECT_EQ(b.place_floor_recno, 0);
        EXPECT_EQ(floor_array.get_floor(recno), nullptr);
        // A second place is made and left alone, so that the end of the scope shows the destructor
        // removing it.
        b.create_place(5, 5);
    } // the building's end takes its place with it
    // Slots are numbered from 1 up to and including size().
    for (int32_t n = 1; n <= floor_array.size(); ++n)
        EXPECT_EQ(floor_array.get_floor(n), nullptr);
    floor_array.free_all();
}

TEST(PlaceTables, KindsAndNamesOfTheSampleData) {
    std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    place_res.init();
    place_name_res.init();
    ASSERT_EQ(place_res.rec_count, 2);
    EXPECT_EQ(place_res.find("hall"), 1) << "kinds are found without regard to case";
    EXPECT_EQ(place_res.find("INTRO"), 2);
    EXPECT_EQ(place_res.find("NOPE"), 0);
    EXPECT_EQ(place_res.get(1)->width, 2);
    // Only an upper-case flag occupies cells.
    PlaceInfo info{};
    // The name is padded to 32 characters, 5 letters and 27 spaces, and the flag is the last
    // character of the row. Changing row.back() therefore switches the flag and nothing else.
    std::string row = std::string("HOUSE") + std::string(27, ' ') + " 1 1y";
    PlaceRes::read_row(info, reinterpret_cast<const uint8_t*>(row.data()), 3);
    EXPECT_STREQ(info.name, "HOUSE");
    EXPECT_EQ(info.occupies_cells, 0);
    row.back() = 'Y';
    PlaceRes::read_row(info, reinterpret_cast<const uint8_t*>(row.data()), 3);
    EXPECT_EQ(info.occupies_cells, 1);
    EXPECT_TRUE(place_res.occupies_cells(1));
    EXPECT_EQ(place_name_res.find("Harbour Hall"), 2);
    // Kinds and names follow different rules: a place name must match in case as well, and a miss
    // gives 0, since records count from 1.
    EXPECT_EQ(place_name_res.find("harbour hall"), 0) << "names are found exactly";
    EXPECT_EQ(place_name_res.find("Intro"), 1);
    EXPECT_EQ(place_name_res.get(2)->entry_y, 8);
    EXPECT_STREQ(place_name_res.get(1)->text, "Where the story begins");
    // The tables go before the game set they were read from, the reverse of the order above.
    place_name_res.deinit();
    place_res.deinit();
    game_set.deinit();
    std::filesystem::current_path(old_dir);
}
