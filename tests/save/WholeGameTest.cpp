// A whole saved game: the sample town with its restaurants, roads, lights and decor, the food
// side (batches, a recipe with notes, inventory, a menu, an order), a visitor, messages, goals,
// awards, tips and campaign variables go through `GameFile::save` and `GameFile::load`. A
// second save gives the same body; a damaged section anywhere fails the load with text 9 and
// leaves the file as it was.
#include "../city/SampleWorld.h"
#include "SectionKit.h"

#include "city/City.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/IngredientArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/AwardArray.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/MessageArray.h"
#include "game/TipsArray.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/PlacedItemSet.h"
#include "people/UnitChef.h"
#include "people/UnitServer.h"
#include "core/ErrorReport.h"
#include "core/LzwCoder.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/AiFirmScript.h"
#include "tables/T_BASIC.h"
#include "tables/T_ERROR.h"
#include "tables/T_NEW.h"
#include "traffic/CarArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {
constexpr uint8_t MARKER[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};

// The positions just after each marker chunk of a saved game; the last is the final marker's.
std::vector<size_t> section_starts(const std::vector<uint8_t>& b) {
    std::vector<size_t> at;
    for (auto it = b.begin(); (it = std::search(it, b.end(), MARKER, MARKER + 6)) != b.end(); it += 6)
        at.push_back(size_t(it - b.begin()) + 6);
    return at;
}

size_t starts_expected() {
    return size_t(GameFile::SECTION_COUNT) + 1;
}

// The restaurants of the game.
int32_t firm_array_size() {
    int32_t n = 0;
    for (int32_t i = 1; i <= occupier_array.size(); ++i)
        if (Occupier* o = occupier_array.get(i); o && o->occupier_type == OCCUPIER_FIRM) ++n;
    return n;
}

class WholeSave : public ::testing::Test {
protected:
    FileTestDir dir;
    SampleWorld world;
    char old_save_folder[sizeof save_folder] = {};
    int32_t old_max_area = Place::max_area;

    void SetUp() override {
        t_error.load_text();
        t_new.load_text();
        t_basic.load_text();
        std::memcpy(old_save_folder, save_folder, sizeof save_folder);
        std::snprintf(save_folder, sizeof save_folder, "%s/", dir.dir.c_str());
        std::filesystem::create_directories(dir.path("SAVE"));
        autosave_file_name[0] = 0;
        game_file_array.init();
        game_file_array.clear_error();
        sys.view_mode = sys.prev_view_mode = VIEW_MODE_FRONT;
        game_time.set_date(2002, 3, 4);
        Place::max_area = 8;
        ASSERT_NE(city_array.get_city(city_array.create_city("BAYTOWN.MAP")), nullptr);
        populate();
    }
    void TearDown() override {
        end_game();
        game_file_array.free_all();
        game_file_array.clear_error();
        std::memset(game_file_array.folder, 0, sizeof game_file_array.folder);
        autosave_file_name[0] = 0;
        std::memcpy(save_folder, old_save_folder, sizeof save_folder);
        Place::max_area = old_max_area;
        t_error.free();
        t_new.free();
        t_basic.free();
    }

    // The numbers the populated records took.
    int32_t recipe_no = 0, entry_no = 0, menu_no = 0;

    void populate() {
        ingredient_array.add(4, 70, 2.5f, 1, 0);
        ingredient_array.add(6, 55, 1.0f, 0, 3);
        auto recipe = std::make_unique<Recipe>();
        std::strcpy(recipe->name, "Harbour soup");
        recipe_no = recipe_array.add(std::move(recipe));
        recipe_array.get(recipe_no)->add_note("won the harbour contest");
        recipe_array.get(recipe_no)->add_note("a second note");
        entry_no = inventory_array.add_entry(0, int16_t(recipe_no), 2.5f, 70, 1.25f, 0);
        const int16_t menu = food_menu_array.add(1, 1);
        menu_no = menu;
        FoodMenu& m = *food_menu_array.get(menu);
        auto dish = std::make_unique<FoodMenuDish>();
        dish->recipe = int16_t(recipe_no), dish->menu = menu, dish->price = 8.5f, dish->batches = {int16_t(entry_no)};
        m.dishes.push_back(std::move(dish));
        auto entry = std::make_unique<FoodMenuPageEntry>();
        entry->id = int16_t(recipe_no), entry->kind = 3, entry->dish = m.get_dish(1);
        m.page1.entries.push_back(std::move(entry));
        auto* v = new Visitor;
        v->id = 1;
        visitor_array.entries.push_back(v);
        message_array.add(1, "First", 2);
        message_array.add(2, nullptr, 2);
        cur_game.end_conds[0].resize(1);
        cur_game.end_conds[1].resize(2);
        award_array.add(4);
        tips_array.add_tip(3);
        campaign_var_array.add_int("gold", 5);
        // The companies: the player's with a contract and its flags, and a computer-run one.
        auto* player = static_cast<GroupPlayer*>(GroupArray::create(Group::TYPE_PLAYER));
        player->recno = 1;
        player->supplier_contracts = {{0x1234, 0x5678, 3}};
        player->known_staff = {1, 0, 1};
        auto* ai = GroupArray::create(Group::TYPE_AI);
        ai->recno = 2;
        group_array.groups = {player, ai};
        franchise_array.get(franchise_array.add())->group_recno = 1;
        firm_array.firm_recnos = {3, 1};
        section_kit::add_chef_and_server();
        auto* room = new Room;
        room->recno = 1, room->kind = 1, room->floor_texture = 1;
        room_array.rooms.push_back(room);
        placed_item_set_array.add(1, 0, 2, 3);
    }

    // Everything a game holds, released as the end of a game does.
    static void end_game() {
        city_view.set_mode(0);
        city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
        SampleWorld::end_cities();
        floor_array.free_all();
        item_array.free_all();
        walker_emitter_array.free_all();
        walker_array.free_all();
        visitor_array.free_all();
        car_array.clear();
        food_order_array.deinit();
        food_menu_array.deinit();
        inventory_array.deinit();
        recipe_array.deinit();
        ingredient_array.deinit();
        message_array.clear();
        award_array.clear();
        tips_array.clear();
        campaign_var_array.clear();
        cur_game.end_conds[0].clear();
        cur_game.end_conds[1].clear();
        section_kit::end_companies_and_people();
    }

    std::vector<uint8_t> save_as(const char* name) {
        GameFile* entry = game_file_array.get(game_file_array.add(nullptr));
        std::strcpy(entry->file_name, name);
        EXPECT_EQ(entry->save("Whole"), 1) << GameFile::error_text();
        std::string path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        return dir.read(path);
    }
    // Two saves hold the same game: every section alike but the calendar's (its play-time
    // fields follow the wall clock).
    static bool same_but_the_clock(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        const std::vector<size_t> sa = section_starts(a), sb = section_starts(b);
        if (sa.size() != starts_expected() || sb.size() != starts_expected()) return false;
        return std::equal(a.begin() + std::ptrdiff_t(sa[1]), a.end(), b.begin() + std::ptrdiff_t(sb[1]), b.end());
    }
    int32_t load_as(const char* name) {
        GameFile entry;
        std::strcpy(entry.file_name, name);
        game_file_array.clear_error();
        return entry.load(0);
    }
};
} // namespace

// What the game holds is read back; saving it again gives the same body, byte for byte.
TEST_F(WholeSave, ASecondSaveGivesTheSameBody) {
    const int32_t floors = floor_array.size(), occupiers = occupier_array.size(), decor = decor_array.size();
    const std::vector<uint8_t> first = save_as("SAVE\\ONE.SAV");
    ASSERT_EQ(section_starts(first).size(), starts_expected());
    end_game();
    ASSERT_EQ(load_as("SAVE\\ONE.SAV"), 1) << game_file_array.error_text;
    EXPECT_EQ(floor_array.size(), floors);
    EXPECT_EQ(occupier_array.size(), occupiers);
    EXPECT_EQ(decor_array.size(), decor);
    ASSERT_NE(recipe_array.get(recipe_no), nullptr);
    EXPECT_EQ(recipe_array.get(recipe_no)->note_count, 2);
    const FoodMenu* menu = food_menu_array.get(menu_no);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->page1.get_entry_count(), 1);
    EXPECT_EQ(menu->page1.get_entry(1)->dish, menu->get_dish(1));
    ASSERT_NE(inventory_array.get(entry_no), nullptr);
    EXPECT_EQ(float(inventory_array.get(entry_no)->quantity), 2.5f);
    EXPECT_EQ(visitor_array.size(), 1);
    EXPECT_STREQ(message_array[1]->text, "First");
    EXPECT_EQ(cur_game.end_conds[1].size(), 2u);
    EXPECT_EQ(campaign_var_array.get_int("gold"), 5);
    ASSERT_NE(group_array.get(1), nullptr);
    ASSERT_EQ(group_array.get(1)->supplier_contracts.size(), 1u);
    EXPECT_NE(group_array.get(2)->as_ai_group(), nullptr);
    EXPECT_EQ(franchise_array.size(), 1);
    EXPECT_EQ(firm_array.firm_recnos, (std::vector<int16_t>{3, 1}));
    ASSERT_NE(unit_array.get_unit(1), nullptr);
    EXPECT_EQ(unit_array.get(1)->as_chef()->award_texts[0], "Spoon");
    EXPECT_NE(unit_array.get(2)->as_server(), nullptr);
    EXPECT_EQ(room_array.size(), 1);
    EXPECT_EQ(placed_item_set_array.size(), 1);

    // Section by section: a list read back has its first element current (the array's file
    // form), so a restaurant's lists stored after an addition differ in that word alone; from
    // the first load on, every section saves as it was read.
    const std::vector<uint8_t> second = save_as("SAVE\\TWO.SAV");
    end_game();
    ASSERT_EQ(load_as("SAVE\\TWO.SAV"), 1) << game_file_array.error_text;
    const std::vector<uint8_t> third = save_as("SAVE\\THREE.SAV");
    const auto body = [](const std::vector<uint8_t>& file, int32_t n) {
        const std::vector<size_t> at = section_starts(file);
        return at.size() == starts_expected() ? std::vector<uint8_t>(file.begin() + std::ptrdiff_t(at[size_t(n - 1)]),
                                                                     file.begin() + std::ptrdiff_t(at[size_t(n)]))
                                              : std::vector<uint8_t>{};
    };
    // The calendar keeps the wall-clock second of the save and the play time counted up to
    // it: saves made in different seconds differ in those two words alone.
    const auto without_wall_clock = [](std::vector<uint8_t> b) {
        const size_t at = 2 + offsetof(GameTime, set_real_time);
        if (b.size() >= at + 8) std::fill(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 8), 0);
        return b;
    };
    for (int32_t n = 1; n <= GameFile::SECTION_COUNT; ++n) {
        std::vector<uint8_t> a = body(first, n), b = body(second, n), c = body(third, n);
        if (n == 1) a = without_wall_clock(a), b = without_wall_clock(b), c = without_wall_clock(c);
        ASSERT_FALSE(b.empty());
        if (n != 21) {
            EXPECT_TRUE(a == b) << "section " << n << " of the second save";
        }
        EXPECT_TRUE(b == c) << "section " << n << " of the third save";
    }
    // The restaurants' sites differ from the first save only in their lists' current words.
    const std::vector<uint8_t> a = body(first, 21), b = body(second, 21);
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    EXPECT_LE(differing, 9u * size_t(firm_array_size()));
}

// Each damaged section, put in place of the good one in a whole save, fails the load with
// text 9; the file stays as it was, and the next load of the good file goes through.
TEST_F(WholeSave, DamagedSectionsFailTheLoadWithTextNine) {
    const std::vector<uint8_t> good = save_as("SAVE\\GOOD.SAV");
    const std::vector<size_t> starts = section_starts(good);
    ASSERT_EQ(starts.size(), size_t(GameFile::SECTION_COUNT) + 1);
    // A section's bytes in the good file: up to the next marker.
    auto section = [&](int32_t n) {
        return std::vector<uint8_t>(good.begin() + std::ptrdiff_t(starts[size_t(n - 1)]),
                                    good.begin() + std::ptrdiff_t(starts[size_t(n)] - 6));
    };
    const auto put16 = [](std::vector<uint8_t> b, size_t at, int16_t v) {
        std::memcpy(b.data() + at, &v, 2);
        return b;
    };
    const std::vector<uint8_t> recipes = section(7);
    // The recipe's note: its raw length, then the text's chunk; its end made a letter.
    const std::string note = "won the harbour contest";
    const auto note_at = std::search(recipes.begin(), recipes.end(), note.begin(), note.end());
    ASSERT_NE(note_at, recipes.end());
    const size_t note_end = size_t(note_at - recipes.begin()) + note.size();
    // The recipe's block starts with its name; its note count lies at 76.
    const std::string name = "Harbour soup";
    const size_t block = size_t(std::search(recipes.begin(), recipes.end(), name.begin(), name.end()) - recipes.begin());
    ASSERT_LT(block, recipes.size());
    ASSERT_EQ(recipes[block + 76], 2);
    ASSERT_EQ(section(10)[2], 1) << "the visitor is in slot 1";
    Firm* firm = nullptr;
    for (int32_t i = 1; i <= occupier_array.size() && !firm; ++i)
        if (Occupier* o = occupier_array.get(i); o && o->occupier_type == OCCUPIER_FIRM) firm = firm_of(o);
    ASSERT_NE(firm, nullptr);
    // The occupier section with the firm's script named `name`.
    auto with_script = [&](const char* name) {
        const bool own = firm->script == nullptr;
        if (own) firm->script = new AiFirmScript;
        const std::string kept = firm->script->base_name;
        firm->script->base_name = name;
        section_kit::Stream s;
        std::vector<uint8_t> b = s.write([](File* f) { return occupier_array.write_save(f); });
        firm->script->base_name = kept;
        if (own) {
            delete firm->script;
            firm->script = nullptr;
        }
        return b;
    };
    ASSERT_EQ(section(21)[8], 0) << "the first site is kept";
    // The companies: the player's contract, its count 4 bytes before it, its 13 bytes and the
    // bare length of its first flag array after it.
    const std::vector<uint8_t> groups = section(20);
    const int16_t contract[] = {0x1234, 0x5678, 3};
    const size_t c = size_t(std::search(groups.begin(), groups.end(), reinterpret_cast<const uint8_t*>(contract),
                                        reinterpret_cast<const uint8_t*>(contract) + 6) -
                            groups.begin());
    ASSERT_LT(c, groups.size());
    // The units: the chef's block holds the stamp at 4 and its text count at 11; the morph's
    // length chunk; the server's last 10 bytes (pointer, count, capacity, storey) end its record.
    const std::vector<uint8_t> units = section(22);
    const float stamp = 12345.5f;
    const size_t chef = size_t(std::search(units.begin(), units.end(), reinterpret_cast<const uint8_t*>(&stamp),
                                           reinterpret_cast<const uint8_t*>(&stamp) + 4) -
                               units.begin()) -
                        4;
    ASSERT_LT(chef, units.size());
    const uint8_t morph_length[] = {4, 0, 0xCA, 2, 0, 0};
    const size_t morph = size_t(std::search(units.begin(), units.end(), morph_length, morph_length + 6) - units.begin());
    ASSERT_LT(morph, units.size());
    const size_t server = units.size() - 4 - 10;
    const auto put32 = [](std::vector<uint8_t> b, size_t at, int32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };

    struct Case {
        const char* what;
        int32_t section;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"a recipe with 11 notes", 7, put16(recipes, block + 76, 11)},
        {"an unterminated note", 7, section_kit::with_byte(recipes, note_end, 'x')},
        // Section 10: the count, the flag, the record's length word; the group slot at 324.
        {"a group slot holding 2", 10, section_kit::with_byte(section(10), 6 + 3 + 2 + 324, 2)},
        {"a car record cut short", 16, Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk_of<int32_t>(0).b},
        // Section 35: the record's length word; list 0's count at 11.
        {"a negative goal count", 35, section_kit::with_byte(section(35), 2 + 11, 0x80)},
        {"an item of no record", 13, Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk_of<int16_t>(30000).b},
        // Section 17: the count, the flag, then the kind.
        {"a floor of kind 3", 17, section_kit::with_byte(section(17), 4 + 3 + 2, 3)},
        // Section 21: the count, the flag, then the kind.
        {"an occupier of kind 6", 21, section_kit::with_byte(section(21), 6 + 3 + 2, 6)},
        {"an occupier numbered for another slot", 21, put16(section(21), 62, 99)},
        {"a firm script name of 18 bytes", 21, with_script("ABCDEFGHIJKLMNOPQ")},
        {"a firm script name with a backslash", 21, with_script("GREEN\\FRK")},
        {"a traffic light the roads did not make", 26,
         [&] {
             std::vector<uint8_t> b = section(26);
             const int32_t slot = 9999;
             std::memcpy(b.data() + 14, &slot, 4);
             return b;
         }()},
        // Section 20: the count, the flag, then the type byte.
        {"a company of type 2", 20, section_kit::with_byte(groups, 4 + 3 + 2, 2)},
        {"a negative contract count", 20, put16(groups, c - 4, -1)},
        {"a flag array of length 0", 20, put16(groups, c + 6 + 2 + 13, 0)},
        // Section 22: the count, the flag, then the type.
        {"a unit of type 4", 22, put16(units, 4 + 3 + 2, 4)},
        {"a chef with 11 texts", 22, put16(units, chef + 11, 11)},
        {"a server count above its capacity", 22, put16(units, server + 4, 5)},
        {"a morph length that is not count x 714", 22, put32(units, morph + 2, 715)},
        {"a corner grid of -1 x 8", 14, put16(put16(section(14), 9 + 16, -1), 9 + 18, 8)},
        {"a road network cut short", 14,
         [&] {
             std::vector<uint8_t> b = section(14);
             b.resize(b.size() - 40);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad(good.begin(), good.begin() + std::ptrdiff_t(starts[size_t(c.section - 1)]));
        bad.insert(bad.end(), c.bytes.begin(), c.bytes.end());
        bad.insert(bad.end(), good.begin() + std::ptrdiff_t(starts[size_t(c.section)] - 6), good.end());
        dir.write("SAVE/BAD.SAV", bad);
        // The check refuses it first, with one text naming the file, and the game in progress
        // saves as it did before.
        game_file_array.clear_error();
        EXPECT_EQ(GameFile::check("SAVE\\BAD.SAV"), 0);
        EXPECT_NE(std::string(game_file_array.error_text).find("SAVE\\BAD.SAV"), std::string::npos)
            << game_file_array.error_text;
        EXPECT_TRUE(same_but_the_clock(save_as("SAVE\\AGAIN.SAV"), good)) << "the game in progress is untouched";
        end_game();
        EXPECT_EQ(load_as("SAVE\\BAD.SAV"), 0);
        EXPECT_EQ(std::string(game_file_array.error_text).rfind(t_error.id_9(), 0), 0u) << game_file_array.error_text;
        EXPECT_EQ(dir.read("SAVE/BAD.SAV"), bad);
        end_game();
        ASSERT_EQ(load_as("SAVE\\GOOD.SAV"), 1) << game_file_array.error_text;
    }
    end_game();
    ASSERT_EQ(load_as("SAVE\\GOOD.SAV"), 1) << game_file_array.error_text;
    EXPECT_EQ(visitor_array.size(), 1);
    EXPECT_EQ(cur_game.end_conds[0].size(), 1u);
}

namespace {
std::string drawn_mark;
} // namespace

// The check reads every section as the load does, in a copy of the program, and touches
// neither the game in progress nor the file: of copies of the save with one byte changed
// (spread over the whole body, plain and compressed), it passes exactly those that load.
TEST_F(WholeSave, TheCheckPassesExactlyTheFilesThatLoad) {
    const std::vector<uint8_t> good = save_as("SAVE\\GOOD.SAV");
    const std::vector<size_t> starts = section_starts(good);
    ASSERT_EQ(starts.size(), starts_expected());
    ASSERT_EQ(GameFile::check("SAVE\\GOOD.SAV"), 1) << game_file_array.error_text;
    std::mt19937 pick(158);
    int32_t passed = 0, refused = 0;
    for (int32_t k = 0; k < 40; ++k) {
        const bool packed = k % 4 == 3;
        std::vector<uint8_t> flipped = good;
        const size_t at = starts[0] + pick() % (good.size() - starts[0]);
        flipped[at] = uint8_t(flipped[at] ^ (1u << (pick() % 8)));
        if (packed) {
            LzwCoder coder;
            std::vector<uint8_t> codes(flipped.size() * 2 + 64);
            const int32_t bits =
                coder.compress(flipped.data(), int32_t(flipped.size()), codes.data(), int32_t(codes.size()));
            ASSERT_GT(bits, 0);
            codes.resize(size_t((bits + 7) / 8));
            flipped.swap(codes);
        }
        SCOPED_TRACE(testing::Message() << "byte " << at << (packed ? " compressed" : ""));
        dir.write("SAVE/FLIP.SAV", flipped);
        game_file_array.clear_error();
        // The copy draws nothing: the report hook (the running program's frame presented
        // before a box) is never run there; it would leave its mark in the folder.
        drawn_mark = dir.path("DRAWN");
        const ErrorReport::Hook kept_hook = error_report.hook_before_box;
        error_report.hook_before_box = [] { std::ofstream(drawn_mark) << 1; };
        const int32_t checked = GameFile::check("SAVE\\FLIP.SAV");
        error_report.hook_before_box = kept_hook;
        EXPECT_FALSE(std::filesystem::exists(drawn_mark));
        const std::string why = game_file_array.error_text;
        EXPECT_TRUE(checked || why.find("SAVE\\FLIP.SAV") != std::string::npos) << why;
        EXPECT_TRUE(same_but_the_clock(save_as("SAVE\\AGAIN.SAV"), good)) << "the game in progress is untouched";
        end_game();
        EXPECT_EQ(load_as("SAVE\\FLIP.SAV"), checked) << why << " / " << game_file_array.error_text;
        EXPECT_EQ(dir.read("SAVE/FLIP.SAV"), flipped);
        (checked ? passed : refused) += 1;
        end_game();
        ASSERT_EQ(load_as("SAVE\\GOOD.SAV"), 1) << game_file_array.error_text;
    }
    // Both outcomes came up.
    EXPECT_GT(passed, 0);
    EXPECT_GT(refused, 0);
}
