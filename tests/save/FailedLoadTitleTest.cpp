// A saved game whose framing holds but one of its company, people, interior or supply
// sections does not read, loaded on the whole program from the load panel or by the quick load:
// the check refuses it with one message naming the file before anything ends, and the game in
// progress plays on. A file damaged after the check (a fault only the load can see) fails the
// load with text 9: the game in progress, set aside before the load, is back as it was, the
// file stays as it was and the set-aside copy is gone. From the title menu there is no game to
// keep: such a failed load lands on the title menu over a fresh background game.
#include "../shell/SysWindowFixture.h"
#include "SectionKit.h"

#include "firm/CompanySave.h"
#include "firm/Firm.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "interior/OccupierArray.h"
#include "item/FirmUpgradeArray.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "shell/Sys.h"
#include "tables/AiFirmScript.h"
#include "people/UnitChef.h"
#include "tables/T_ERROR.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using section_kit::Bytes;

namespace {
using section_kit::bodies_after_markers;
constexpr char MARK_NAME[] = "Harbour marker";

class FailedLoad : public SysWindowFixture {
protected:
    // The city data the background game is made from.
    void prepare_folder() override {
        namespace fs = std::filesystem;
        for (const char* sub : {"CITY", "FIRM", "FLX", "SCRIPT", "MUSIC", "TUTORIAL", "ITEM"})
            if (fs::exists(fs::path(MV_GAME_DIR) / sub))
                fs::copy(fs::path(MV_GAME_DIR) / sub, fs::path(dir.dir) / sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        main_menu.close();
        cur_game.deinit_game();
        // The city view as a program without a game leaves it.
        city_view.set_mode(0);
        city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
        game_file_array.free_all();
        game_file_array.clear_error();
        SysWindowFixture::TearDown();
    }

    // A game in progress that a fresh one does not hold: a chain of that name.
    static void mark_game() {
        const int32_t chain = franchise_array.add();
        std::strcpy(franchise_array.get(chain)->name, MARK_NAME);
        cur_game.in_game = 1;
        main_menu.close();
    }
    // The companies' section of the game with a supplier contract of the player's and a flag
    // array of each kind; the contract's place in it. The company itself is left as it was.
    static std::vector<uint8_t> companies_with_a_contract(size_t& contract_at) {
        GroupPlayer* player = group_array.get(1) ? group_array.get(1)->as_player_group() : nullptr;
        EXPECT_NE(player, nullptr);
        if (!player) return {};
        const std::vector<SupplierContract> contracts = player->supplier_contracts;
        const std::vector<uint8_t> ingredients = player->known_ingredients, staff = player->known_staff;
        player->supplier_contracts = {{0x1234, 0x5678, 3}};
        if (ingredients.empty()) player->known_ingredients = {0, 1};
        if (staff.empty()) player->known_staff = {1};
        section_kit::Stream s;
        std::vector<uint8_t> b = s.write([](File* f) { return write_group_array_save(f); });
        player->supplier_contracts = contracts;
        player->known_ingredients = ingredients, player->known_staff = staff;
        const SupplierContract first{0x1234, 0x5678, 3};
        const auto* p = reinterpret_cast<const uint8_t*>(&first);
        contract_at = size_t(std::search(b.begin(), b.end(), p, p + sizeof first) - b.begin());
        return b;
    }
    // The people's section of a game of a chef with a running morph and a server, the last unit
    // of the section; the game's own people are put aside meanwhile and back after.
    static std::vector<uint8_t> people_of_a_chef_and_a_server() {
        std::vector<Unit*> units;
        std::vector<int32_t> free_slots;
        std::swap(units, unit_array.units);
        std::swap(free_slots, unit_array.free_slots);
        const int32_t freed_count = unit_array.freed_count;
        section_kit::add_chef_and_server();
        section_kit::Stream s;
        std::vector<uint8_t> b = s.write([](File* f) { return write_unit_array_save(f); });
        // They stand on no floor: they go without giving anything back.
        for (Unit* u : unit_array.units)
            if (u) u->init_state = 0;
        for (int32_t n = unit_array.size(); n >= 1; --n)
            unit_array.del_unit(n);
        unit_array.units = std::move(units);
        unit_array.free_slots = std::move(free_slots);
        unit_array.freed_count = freed_count;
        return b;
    }

    static bool marked() {
        for (int32_t n = 1; n <= franchise_array.size(); ++n)
            if (const Franchise* f = franchise_array.get(n); f && std::strcmp(f->name, MARK_NAME) == 0) return true;
        return false;
    }
};

} // namespace

TEST_F(FailedLoad, ADamagedSectionBringsBackTheGameInProgress) {
    // As the program starts: the resources and the title's background game.
    cur_game.init();
    cur_game.load_resources();
    cur_game.new_game();
    sys.set_mode(VIEW_MODE_CITY, 1);
    loading_progress.end();
    mark_game();
    {
        GameFile good;
        std::strcpy(good.file_name, "SAVE\\GOOD.SAV");
        ASSERT_EQ(good.save("Good"), 1) << GameFile::error_text();
    }
    const std::vector<uint8_t> good = dir.read("save/SAVE/GOOD.SAV");
    const std::vector<size_t> starts = bodies_after_markers(good);
    ASSERT_EQ(starts.size(), size_t(GameFile::SECTION_COUNT) + 1);

    uint8_t room_header[22] = {2}; // a room numbered 2 in slot 1
    uint8_t item_set[55] = {2};    // an item set numbered 2 in slot 1
    std::vector<uint8_t> chain_block(14660, 0);
    chain_block[0] = 2; // a chain numbered 2 in slot 1
    const int16_t lift[] = {2, 1, 0, 0};
    const FirmUpgrade upgrade{2, 4, 7};
    const int32_t wide_id = 7;
    // The companies with the player's contract: its count 4 bytes before it, its 13 bytes and
    // the bare length of the first flag array after it.
    size_t c = 0;
    const std::vector<uint8_t> groups = companies_with_a_contract(c);
    ASSERT_LT(c, groups.size());
    // The people: the chef's block holds the stamp at 4 and its text count at 11; the morph's
    // length chunk; the server's last 10 bytes (pointer, count, capacity, storey) end its record.
    const std::vector<uint8_t> units = people_of_a_chef_and_a_server();
    const float stamp = 12345.5f;
    const auto* stamp_bytes = reinterpret_cast<const uint8_t*>(&stamp);
    const size_t chef = size_t(std::search(units.begin(), units.end(), stamp_bytes, stamp_bytes + 4) - units.begin()) - 4;
    ASSERT_LT(chef, units.size());
    const uint8_t morph_length[] = {4, 0, 0xCA, 2, 0, 0};
    const size_t morph = size_t(std::search(units.begin(), units.end(), morph_length, morph_length + 6) - units.begin());
    ASSERT_LT(morph, units.size());
    const size_t server = units.size() - 4 - 10;
    // A ranking of one chef whose list is stored as 3 bytes.
    uint8_t ranking[15] = {1, 0, 0, 0, 0, 0, 0, 1};
    const int16_t ranked[2] = {1, 0};
    struct Case {
        const char* what;
        int32_t section;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"a chain numbered for another slot", 18,
         Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk(chain_block.data(), chain_block.size())
             .dyn_array(10, 10, 0, 0, 2, nullptr).no_queue().b},
        {"a firm list of 4-byte ids", 19, Bytes().dyn_array(5, 5, 1, 1, 4, &wide_id).b},
        {"a company of type 2", 20, Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk_of<uint8_t>(2).b},
        {"a negative contract count", 20, section_kit::with_value<int16_t>(groups, c - 4, -1)},
        {"a flag array of length 0", 20, section_kit::with_value<int16_t>(groups, c + 6 + 2 + 13, 0)},
        {"a unit of type 4", 22, Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk_of<int16_t>(4).b},
        {"a chef with 11 texts", 22, section_kit::with_value<int16_t>(units, chef + 11, 11)},
        {"a server count above its capacity", 22, section_kit::with_value<int16_t>(units, server + 4, 5)},
        {"a morph length that is not count x 714", 22, section_kit::with_value<int32_t>(units, morph + 2, 715)},
        {"a room numbered for another slot", 23,
         Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk(room_header, 22)
             .dyn_array(20, 20, 0, 0, 4, nullptr).dyn_array(20, 20, 0, 0, 4, nullptr).no_queue().b},
        {"an item set numbered for another slot", 24,
         Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk(item_set, 55).no_queue().b},
        {"a food lift numbered for another slot", 32, Bytes().chunk_of<int32_t>(1).chunk(lift, 8).b},
        {"an upgrade numbered for another slot", 34,
         Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk_of(upgrade).no_queue().b},
        {"a negative staff row count", 37, Bytes().raw32(-1).raw32(0).b},
        {"a ranking list of odd length", 38, Bytes().chunk(ranking, 15).chunk_of<int32_t>(3).chunk(ranked, 3).b},
        {"special customers cut short", 39, Bytes().chunk("abc", 3).b},
        {"a negative performance-group count", 41, Bytes().chunk_of<int32_t>(-1).b},
    };
    // The check reads every section before anything ends: the load from the load panel, or the
    // quick load (the last case), refuses the file with one message naming it, and the game in
    // progress plays on untouched, never set aside.
    const auto refused_before_loading = [&](const std::vector<uint8_t>& bad, bool quick) {
        const char* name = quick ? "QUICKSAV.SAV" : "BAD.SAV";
        dir.write(std::string("save/SAVE/") + name, bad);
        game_file_array.scan(".\\", 1);
        GameFile* entry = game_file_array.find((std::string("SAVE\\") + name).c_str());
        ASSERT_NE(entry, nullptr);
        mark_game();
        platform_message_box_reset_log();
        if (quick)
            sys.quick_load();
        else
            EXPECT_EQ(game_option_menu.load_saved_game(entry, true), 0);
        EXPECT_EQ(platform_message_box_shown_count(), 1) << "one message";
        EXPECT_NE(platform_message_box_last_text().find(name), std::string::npos) << platform_message_box_last_text();
        EXPECT_FALSE(main_menu.is_visible()) << "the game goes on";
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "in the game's city";
        EXPECT_EQ(group_array.size(), 2) << "the game's own two companies";
        EXPECT_TRUE(marked()) << "the game in progress was never set aside";
        EXPECT_EQ(cur_game.in_game, 1);
        EXPECT_EQ(dir.read(std::string("save/SAVE/") + name), bad);
        EXPECT_FALSE(std::filesystem::exists(dir.path("save/SAVE/RECOVERY.KEEP")));
    };
    const auto damaged = [&](const Case& c) {
        std::vector<uint8_t> bad(good.begin(), good.begin() + std::ptrdiff_t(starts[size_t(c.section - 1)]));
        bad.insert(bad.end(), c.bytes.begin(), c.bytes.end());
        bad.insert(bad.end(), good.begin() + std::ptrdiff_t(starts[size_t(c.section)] - 6), good.end());
        return bad;
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].what);
        refused_before_loading(damaged(cases[k]), false);
        if (k + 1 == cases.size()) refused_before_loading(damaged(cases[k]), true);
    }

    // A fault the check cannot see: the file is good when checked and damaged when the load
    // opens it (the load's first progress step writes the damage). The game in progress, set
    // aside before the load, is back with the load's message.
    static std::string swap_path;
    static std::vector<uint8_t> swap_bytes;
    loading_progress.step_observer = [](const char*) {
        if (swap_path.empty()) return;
        std::ofstream(swap_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(swap_bytes.data()), std::streamsize(swap_bytes.size()));
        swap_path.clear();
    };
    const std::vector<uint8_t> late = damaged(cases.back());
    const auto damaged_after_the_check = [&](bool quick) {
        const char* name = quick ? "QUICKSAV.SAV" : "LATE.SAV";
        dir.write(std::string("save/SAVE/") + name, good);
        game_file_array.scan(".\\", 1);
        GameFile* entry = game_file_array.find((std::string("SAVE\\") + name).c_str());
        ASSERT_NE(entry, nullptr);
        swap_path = dir.path(std::string("save/SAVE/") + name), swap_bytes = late;
        platform_message_box_reset_log();
        if (quick)
            sys.quick_load();
        else
            EXPECT_EQ(game_option_menu.load_saved_game(entry, true), 0);
        EXPECT_TRUE(swap_path.empty()) << "the file was damaged after the check";
        EXPECT_EQ(std::string(game_file_array.error_text).rfind(t_error.id_9(), 0), 0u) << game_file_array.error_text;
        EXPECT_NE(platform_message_box_last_text().find(name), std::string::npos) << platform_message_box_last_text();
        EXPECT_EQ(dir.read(std::string("save/SAVE/") + name), late);
        EXPECT_FALSE(std::filesystem::exists(dir.path("save/SAVE/RECOVERY.KEEP"))) << "the set-aside copy is gone";
    };
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick load" : "load panel");
        mark_game();
        damaged_after_the_check(quick);
        EXPECT_FALSE(main_menu.is_visible()) << "the game goes on";
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "in the game's city";
        EXPECT_EQ(group_array.size(), 2) << "the game's own two companies";
        EXPECT_TRUE(marked()) << "the game in progress is back";
        EXPECT_EQ(cur_game.in_game, 1);
    }
    // From the title menu the background game is not kept: such a failed load ends on the title
    // menu over a fresh background game.
    {
        main_menu.load_textures();
        main_menu.open();
        damaged_after_the_check(false);
        EXPECT_TRUE(main_menu.is_visible()) << "the title menu";
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "over the background game's city";
        EXPECT_FALSE(marked()) << "the partly loaded game does not stay";
    }
    loading_progress.step_observer = nullptr;

    // The companies and the people of those cases, undamaged, load: each case fails for its
    // own damage.
    for (const auto& [section, bytes] : {std::pair{20, groups}, std::pair{22, units}}) {
        SCOPED_TRACE(section);
        std::vector<uint8_t> fixed(good.begin(), good.begin() + std::ptrdiff_t(starts[size_t(section - 1)]));
        fixed.insert(fixed.end(), bytes.begin(), bytes.end());
        fixed.insert(fixed.end(), good.begin() + std::ptrdiff_t(starts[size_t(section)] - 6), good.end());
        dir.write("save/SAVE/FIXED.SAV", fixed);
        game_file_array.scan(".\\", 1);
        GameFile* fixed_entry = game_file_array.find("SAVE\\FIXED.SAV");
        ASSERT_NE(fixed_entry, nullptr);
        mark_game();
        EXPECT_EQ(game_option_menu.load_saved_game(fixed_entry, true), 1) << game_file_array.error_text;
        EXPECT_FALSE(main_menu.is_visible());
    }
    EXPECT_EQ(unit_array.get(1)->as_chef()->award_count, 1) << "the chef of the people's section";

    // The good file still loads.
    mark_game();
    GameFile* entry = game_file_array.find("SAVE\\GOOD.SAV");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(game_option_menu.load_saved_game(entry, true), 1) << game_file_array.error_text;
    EXPECT_TRUE(marked()) << "the saved game's own chain";
    EXPECT_EQ(cur_game.in_game, 1);
    // Its computer-run restaurants keep their statistics scripts.
    int32_t scripted = 0;
    for (int32_t i = 1; i <= occupier_array.size(); ++i)
        if (const Firm* f = firm_of(occupier_array.get(i)); f && f->script && !f->script->base_name.empty()) ++scripted;
    EXPECT_GT(scripted, 0);
}
