// A load releases the game in progress, cities and firms with it: the city view then shows
// the loaded game's city and firm, and keeps no pointer into the released game, whether the
// saved view named a city or none. Before, the view's city stayed the freed one: the next
// load's deactivation cleared the lights of a freed scene.
#include "../shell/SysWindowFixture.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "game/Game.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "shell/Sys.h"
#include "view/CityView.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {
class LoadedCityView : public SysWindowFixture {
protected:
    // The city data the title's background game is made from.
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
        game_file_array.free_all();
        game_file_array.clear_error();
        SysWindowFixture::TearDown();
    }
    // As the program starts: the resources and the title's background game in its city.
    static void start_program() {
        cur_game.init();
        cur_game.load_resources();
        cur_game.new_game();
        sys.set_mode(VIEW_MODE_CITY, 1);
        loading_progress.end();
    }
    static void save_as(const char* name) {
        GameFile file;
        std::strcpy(file.file_name, name);
        ASSERT_EQ(file.save("View"), 1) << GameFile::error_text();
    }
    static int32_t load(const char* name) {
        game_file_array.scan(".\\", 1);
        GameFile* entry = game_file_array.find(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? game_option_menu.load_saved_game(entry, true) : 0;
    }
    // The view's pointers answer its numbers.
    static void expect_view_of_this_game() {
        EXPECT_EQ(city_view.shown_city, city_array.get_city(city_view.city_index));
        EXPECT_EQ(city_view.selected_firm, firm_of(occupier_array.get(city_view.selected_occupier)));
        EXPECT_EQ(city_view.cached_selected_firm, nullptr);
    }
};
} // namespace

TEST_F(LoadedCityView, ShowsTheLoadedCityAndNothingOfTheReleasedGame) {
    start_program();
    main_menu.close();
    ASSERT_NE(city_view.shown_city, nullptr) << "the title game's city";
    // A firm of the shown city selected, as the player selects one.
    int32_t firm_occupier = 0;
    for (int32_t i = 1; i <= occupier_array.size() && !firm_occupier; ++i)
        if (Occupier* o = occupier_array.get(i); o && firm_of(o) && o->city_recno == city_view.city_index)
            firm_occupier = i;
    ASSERT_NE(firm_occupier, 0);
    city_view.show_occupier(firm_occupier);
    ASSERT_NE(city_view.selected_firm, nullptr);
    city_view.cached_selected_firm = city_view.selected_firm; // as the tick leaves it
    save_as("SAVE\\SHOWN.SAV");
    // A view that names no city and no firm shows its own pointers; such a save reads.
    const int16_t shown_index = city_view.city_index;
    city_view.city_index = city_view.selected_occupier = 0;
    save_as("SAVE\\NOCITY.SAV");
    city_view.city_index = shown_index;

    ASSERT_EQ(load("SAVE\\NOCITY.SAV"), 1) << GameFile::error_text();
    EXPECT_EQ(city_view.city_index, 0);
    EXPECT_EQ(city_view.get_city(), nullptr) << "no city of the released game";
    EXPECT_EQ(city_view.get_selected_firm(), nullptr) << "no firm of the released game";
    expect_view_of_this_game();

    // The next load deactivates the view over what it shows.
    ASSERT_EQ(load("SAVE\\SHOWN.SAV"), 1) << GameFile::error_text();
    ASSERT_NE(city_view.get_city(), nullptr);
    EXPECT_EQ(city_view.selected_occupier, firm_occupier);
    ASSERT_NE(city_view.get_selected_firm(), nullptr);
    expect_view_of_this_game();
    EXPECT_EQ(load("SAVE\\SHOWN.SAV"), 1) << GameFile::error_text();
    expect_view_of_this_game();

    // The game released, as leaving for another game releases it: the view keeps nothing.
    cur_game.deinit_game();
    EXPECT_EQ(city_view.shown_city, nullptr);
    EXPECT_EQ(city_view.selected_firm, nullptr);
    EXPECT_EQ(city_view.cached_selected_firm, nullptr);
    EXPECT_EQ(city_view.last_selected_firm, nullptr);
}
