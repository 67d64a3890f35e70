// Damaged sections inside a whole saved game, loaded the way the player loads one, through the
// load panel: the sample town with a walker on a route, a recipe with notes, a visitor, goals,
// restaurants, lights and decor is saved; the check refuses each damaged copy with its section's
// message naming the file, the file stays as it was, and the game in progress plays on.
// A decor folder that climbs out of the game data is no damage: the model comes from the
// default folder.
#include "../shell/SysWindowFixture.h"
#include "SectionKit.h"

#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "firm/Firm.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "shell/ProgramEntry.h"
#include "tables/AiFirmScript.h"
#include "tables/T_ERROR.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {
using FileBytes = std::vector<uint8_t>;

// The whole file cut at its section markers: the bytes of section n (1-based) lie between the
// end of marker n and the start of marker n + 1.
struct SavedSections {
    FileBytes file;
    std::vector<size_t> starts; // just past each marker

    explicit SavedSections(FileBytes bytes)
        : file(std::move(bytes)), starts(section_kit::bodies_after_markers(file)) {}
    FileBytes section(int32_t n) const {
        return FileBytes(file.begin() + std::ptrdiff_t(starts[size_t(n - 1)]),
                         file.begin() + std::ptrdiff_t(starts[size_t(n)] - 6));
    }
    // The file with section n replaced by `bytes`.
    FileBytes with_section(int32_t n, const FileBytes& bytes) const {
        FileBytes out(file.begin(), file.begin() + std::ptrdiff_t(starts[size_t(n - 1)]));
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.insert(out.end(), file.begin() + std::ptrdiff_t(starts[size_t(n)] - 6), file.end());
        return out;
    }
};


class WholeFileDamage : public SysWindowFixture {
protected:
    int32_t old_max_area = Place::max_area;
    std::vector<int32_t> route_ids; // n, then the node ids n..0, as the walker's route is stored

    // The whole sample game folder: cities, restaurants, their storeys, items and scripts.
    void prepare_folder() override {
        namespace fs = std::filesystem;
        for (const char* sub : {"CITY", "FIRM", "FLX", "SCRIPT", "ITEM"})
            fs::copy(fs::path(MV_GAME_DIR) / sub, fs::path(dir.dir) / sub,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // No road cache of another run stands in for the roads.
        for (const auto& f : fs::recursive_directory_iterator(dir.path("MAP")))
            if (f.path().extension() == ".ctr") fs::remove(f.path());
    }
    void SetUp() override {
        SysWindowFixture::SetUp();
        // As the program starts, then a game in progress in the sample town.
        cur_game.init();
        cur_game.load_resources();
        loading_progress.end();
        autosave_file_name[0] = 0;
        game_file_array.init();
        game_file_array.clear_error();
        game_option_menu.init();
        sys.view_mode = sys.prev_view_mode = VIEW_MODE_FRONT;
        cur_game.init_game_data();
        game_time.set_date(2002, 3, 4);
        Place::max_area = 8;
        City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
        ASSERT_NE(bay, nullptr);
        populate(*bay);
    }
    void TearDown() override {
        game_option_menu.close();
        game_option_menu.deinit();
        loading_progress.end();
        main_menu.close();
        cur_game.deinit_game();
        // The view forgets the game's city, as the next start finds it.
        city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
        cur_game.unload_resources();
        game_file_array.free_all();
        game_file_array.clear_error();
        std::memset(game_file_array.folder, 0, sizeof game_file_array.folder);
        autosave_file_name[0] = 0;
        Place::max_area = old_max_area;
        SysWindowFixture::TearDown();
    }

    // A recipe with two notes, a visitor walking a route of three nodes, two goals.
    void populate(City& bay) {
        auto recipe = std::make_unique<Recipe>();
        std::strcpy(recipe->name, "Harbour soup");
        Recipe* r = recipe_array.get(recipe_array.add(std::move(recipe)));
        r->add_note("won the harbour contest");
        r->add_note("a second note");
        Visitor* v = visitor_array.get(visitor_array.add(bay.city_id));
        NodePathGraph* graph = bay.road_array ? bay.road_array->path_graph : nullptr;
        ASSERT_NE(graph, nullptr);
        ASSERT_GE(graph->node_count(), 4);
        Walker* walker = walker_array.get(walker_array.add(bay.city_id));
        walker->visitor_id = int32_t(v->id);
        walker->role = WalkerBlock::SINGLE;
        v->walker_id = walker->id;
        auto* route = new NodePath;
        route->start = graph->get_node(1);
        for (int32_t id : {2, 3, 4})
            route->add(graph->get_node(id));
        walker->route = route;
        walker->route_slot = 1;
        route_ids = {route->count()};
        for (int32_t i = route->count(); i >= 0; --i)
            route_ids.push_back(route->get(i)->id);
        cur_game.end_conds[0].resize(1);
        cur_game.end_conds[1].resize(1);
    }

    FileBytes save_as(const char* name) {
        GameFile* entry = game_file_array.get(game_file_array.add(nullptr));
        std::strcpy(entry->file_name, name);
        EXPECT_EQ(entry->save("Whole"), 1) << GameFile::error_text();
        return dir.read(saved_path(name));
    }
    // Where a save of that name lies below the test's folder.
    static std::string saved_path(const char* name) {
        std::string path = std::string("save/") + name;
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    // The load as the panel makes it, confirmed, from a game in progress.
    static int32_t load_through_panel(const char* name) {
        GameFile entry;
        std::strcpy(entry.file_name, name);
        game_option_menu.set_page(GameOpti::LOAD_PAGE);
        game_option_menu.open();
        testing::internal::CaptureStderr();
        const int32_t loaded = game_option_menu.load_saved_game(&entry, true);
        testing::internal::GetCapturedStderr();
        return loaded;
    }
    // The bytes of the occupier section with the first restaurant's script named `name`.
    FileBytes occupiers_with_script(const char* name) {
        Firm* firm = nullptr;
        for (int32_t i = 1; i <= occupier_array.size() && !firm; ++i)
            if (Occupier* o = occupier_array.get(i); o && o->occupier_type == OCCUPIER_FIRM) firm = firm_of(o);
        EXPECT_NE(firm, nullptr);
        if (!firm) return {};
        const bool own = firm->script == nullptr;
        if (own) firm->script = new AiFirmScript;
        const std::string kept = firm->script->base_name;
        firm->script->base_name = name;
        section_kit::Stream s;
        FileBytes b = s.write([](File* f) { return occupier_array.write_save(f); });
        firm->script->base_name = kept;
        if (own) {
            delete firm->script;
            firm->script = nullptr;
        }
        return b;
    }
    // The game in progress as it was saved, never set aside: its recipe and its walker on the
    // route of three nodes; the load panel stays open with the message.
    void expect_game_untouched() const {
        EXPECT_TRUE(game_option_menu.is_visible());
        EXPECT_TRUE(cur_game.in_game);
        bool soup = false;
        for (int32_t i = 1; i <= recipe_array.size(); ++i)
            if (const Recipe* r = recipe_array.get(i)) soup = soup || std::strcmp(r->name, "Harbour soup") == 0;
        EXPECT_TRUE(soup) << "the game's recipe";
        const Walker* w = walker_array.get(1);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->route, nullptr);
        EXPECT_EQ(w->route->count(), route_ids.front());
        EXPECT_FALSE(std::filesystem::exists(dir.path("save/SAVE/RECOVERY.KEEP")));
    }
};
} // namespace

// Each case of the table, then a decor folder out of the data, then the good file.
TEST_F(WholeFileDamage, EachDamagedSectionIsRefusedBeforeAnythingEndsWithTheFileUnchanged) {
    const int32_t decors = decor_array.size();
    ASSERT_GT(decors, 0);
    const SavedSections good(save_as("SAVE\\GOOD.SAV"));
    ASSERT_EQ(good.starts.size(), size_t(GameFile::SECTION_COUNT) + 1);

    // The recipe's block (its name first) with the note count at 76, and its first note.
    const FileBytes recipes = good.section(7);
    const std::string recipe_name = "Harbour soup", note = "won the harbour contest";
    const size_t block = size_t(std::search(recipes.begin(), recipes.end(), recipe_name.begin(), recipe_name.end()) -
                                recipes.begin());
    ASSERT_LT(block + 76, recipes.size());
    ASSERT_EQ(recipes[block + 76], 2);
    const size_t note_end =
        size_t(std::search(recipes.begin(), recipes.end(), note.begin(), note.end()) - recipes.begin()) + note.size();
    ASSERT_LT(note_end, recipes.size());
    // The walker's route: the raw count, then the ids from the goal back to the start.
    const FileBytes walkers = good.section(15);
    const auto* ids = reinterpret_cast<const uint8_t*>(route_ids.data());
    const size_t route = size_t(std::search(walkers.begin(), walkers.end(), ids, ids + route_ids.size() * 4) -
                                walkers.begin());
    ASSERT_LT(route, walkers.size()) << "the route of three nodes";
    ASSERT_EQ(good.section(10)[2], 1) << "the visitor is in slot 1";
    ASSERT_EQ(good.section(21)[8], 0) << "the first site is kept";
    // The first decor: after the count, the flag, the world object and its 53-byte block, the
    // folder (261 bytes) and then the name, each a chunk.
    const size_t decor_folder = 6 + 3 + 48 + 55 + 2, decor_name = decor_folder + 261 + 2;
    ASSERT_GT(good.section(27).size(), decor_name + 41);

    struct Case {
        const char* what;
        int32_t section;
        FileBytes bytes;
    };
    const std::vector<Case> cases{
        {"a recipe with 11 notes", 7, section_kit::with_value<int16_t>(recipes, block + 76, 11)},
        {"an unterminated note", 7, section_kit::with_byte(recipes, note_end, 'x')},
        {"a walker route of 10^9 nodes", 15, section_kit::with_value<int32_t>(walkers, route, 1000000000)},
        {"a walker route naming a node no graph has", 15, section_kit::with_value<int32_t>(walkers, route + 8, 99999)},
        // Section 10: the count, the flag, the record's length word; the group slot at 324.
        {"a group slot holding 2", 10, section_kit::with_byte(good.section(10), 6 + 3 + 2 + 324, 2)},
        {"a car record cut short", 16, Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk_of<int32_t>(0).b},
        // Section 35: the record's length word; list 0's count at 11.
        {"a negative goal count", 35, section_kit::with_byte(good.section(35), 2 + 11, 0x80)},
        {"an item of no record", 13, Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk_of<int16_t>(30000).b},
        // Sections 17 and 21: the count, the flag, then the kind.
        {"a floor of kind 3", 17, section_kit::with_byte(good.section(17), 4 + 3 + 2, 3)},
        {"an occupier of kind 6", 21, section_kit::with_byte(good.section(21), 6 + 3 + 2, 6)},
        {"an occupier numbered for another slot", 21, section_kit::with_value<int16_t>(good.section(21), 62, 99)},
        {"a firm script name of 18 bytes", 21, occupiers_with_script("ABCDEFGHIJKLMNOPQ")},
        {"a firm script name with a backslash", 21, occupiers_with_script("GREEN\\FRK")},
        {"a traffic light the roads did not make", 26, section_kit::with_value<int32_t>(good.section(26), 14, 9999)},
        {"a decor with no model anywhere", 27,
         [&] {
             FileBytes b = good.section(27);
             std::memcpy(b.data() + decor_name, "NOSUCH.X", 9);
             return b;
         }()},
        {"a corner grid of -1 x 8", 14, section_kit::with_value<int16_t>(section_kit::with_value<int16_t>(good.section(14), 9 + 16, -1), 9 + 18, 8)},
        {"a road network cut short", 14,
         [&] {
             FileBytes b = good.section(14);
             b.resize(b.size() - 40);
             return b;
         }()},
        // Sections 32, 39 and 41 written whole in their forms, each with one fault.
        {"a food lift numbered for another slot", 32,
         [] {
             const int16_t lift[2] = {2, 1};
             return Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk(lift, 4).dyn_array(0, 2, 0, 0, 4, nullptr).no_queue().b;
         }()},
        {"a special customer count of -1", 39,
         [] {
             const int32_t totals[10] = {};
             return Bytes()
                 .chunk(totals, 40)
                 .dyn_array(0, 10, 0, 0, 4, nullptr)
                 .dyn_array(0, 5, 0, 0, 2, nullptr)
                 .dyn_array(0, 5, 0, 0, 2, nullptr)
                 .chunk_of<int16_t>(-1)
                 .b;
         }()},
        {"a performance group of 4-byte performers", 41,
         [] {
             uint8_t group[41] = {1}; // recno 1
             return Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk(group, 41).dyn_array(0, 5, 0, 0, 4, nullptr).no_queue().b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        const FileBytes bad = good.with_section(c.section, c.bytes);
        dir.write("save/SAVE/BAD.SAV", bad);
        EXPECT_EQ(load_through_panel("SAVE\\BAD.SAV"), 0);
        EXPECT_NE(std::string(GameFile::error_text()).find("SAVE\\BAD.SAV"), std::string::npos)
            << GameFile::error_text();
        EXPECT_EQ(dir.read("save/SAVE/BAD.SAV"), bad) << "the file is left as it was";
        expect_game_untouched();
    }

    // A decor folder that climbs out of the game data is no damage: the whole game loads and
    // the decor takes its model from the default decor folder.
    FileBytes decor = good.section(27);
    std::memcpy(decor.data() + decor_folder, "..\\..\\", 7);
    const FileBytes climbing = good.with_section(27, decor);
    dir.write("save/SAVE/UP.SAV", climbing);
    ASSERT_EQ(load_through_panel("SAVE\\UP.SAV"), 1) << GameFile::error_text();
    EXPECT_FALSE(main_menu.is_visible());
    EXPECT_EQ(decor_array.size(), decors);
    ASSERT_NE(decor_array.get(1), nullptr);
    EXPECT_NE(decor_array.get(1)->model, nullptr);
    EXPECT_EQ(dir.read("save/SAVE/UP.SAV"), climbing);

    // The good file still loads, with the walker on its route.
    ASSERT_EQ(load_through_panel("SAVE\\GOOD.SAV"), 1) << GameFile::error_text();
    EXPECT_FALSE(main_menu.is_visible());
    ASSERT_NE(walker_array.get(1), nullptr);
    ASSERT_NE(walker_array.get(1)->route, nullptr);
    EXPECT_EQ(walker_array.get(1)->route->count(), 3);
    EXPECT_EQ(walker_array.get(1)->route->get(0)->id, route_ids.back());
}
