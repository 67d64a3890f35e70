// The global objects over the life of the process: what the entry finds after construction,
// and the teardown at exit after a second copy's early end and after a fatal error with the
// game loaded. Each runs in a process of its own, from its first line.
#include "ProgramRun.h"
#include "PushInput.h"
#include "audio/AlSource.h"
#include "audio/Sound3d.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/DecorArray.h"
#include "core/ErrorReport.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/FirmArray.h"
#include "game/AwardArray.h"
#include "game/CampaignVarArray.h"
#include "game/GameEventSys.h"
#include "game/MessageArray.h"
#include "game/TipsArray.h"
#include "game/Game.h"
#include "game/TutorialPanel.h"
#include "platform/InstanceLock.h"
#include "scene/WaterArray.h"
#include "shell/InputDevice.h"
#include "ui/Widget.h"
#include "view/CinematicsPanel.h"
#include "shell/DemoScreen.h"
#include "shell/DebugMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/front/OpMenu.h"
#include "screens/front/MainMenu.h"
#include "screens/front/GameOpEx.h"
#include "shell/ProgramEntry.h"
#include "tables/GamePlayRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_TGAME.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "unit/UnitArray.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace {
// Set by a run that wants the state at the very end of its teardown reported.
bool report_teardown = false;

// The blocks `mem` still holds, with the source position of each.
std::string blocks_held() {
    std::string text = std::to_string(mem.count) + " blocks";
    for (const MemBlockHeader* h = mem.first; h; h = h->next)
        text += std::string(" ") + (h->file ? h->file : "?") + ":" + std::to_string(h->line);
    return text;
}

// Runs after every destructor of the globals (the run time's own exit step), so what `mem`
// holds then is what the whole teardown left behind.
__attribute__((destructor)) void report_after_teardown() {
    if (report_teardown) std::fprintf(stderr, "teardown left %s\n", blocks_held().c_str());
}

char* program_args[] = {const_cast<char*>("morvanta"), nullptr};

// The screens over the toolkit's widget that are built so far.
std::vector<Widget*> widget_screens() {
    return {&main_menu,      &select_campaign_panel, &cinematics_panel,
            &game_option_ex, &option_menu,           &tutorial_panel};
}

} // namespace

// The entry finds every object empty: no block taken, nothing loaded, the arrays empty, the
// key repeat and the random streams at their construction values.
TEST(GlobalsAtEntry, NothingIsLoadedAndEveryObjectIsEmpty) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            std::string faults;
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) faults += " [" + what + "]";
            };
            check(mem.count == 0 && !mem.first, "mem holds " + blocks_held());
            // No constructor started a thread.
            const auto tasks = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator());
            check(tasks == 1, std::to_string(tasks) + " threads");
            check(!t_basic.loaded && !t_tgame.loaded, "a text table is loaded");
            check(!font_futura_12_bold_outline.loaded && !font_futura_xblk_20.loaded, "a font is loaded");
            for (const BmpRes* set : {&progress_res, &main_menu_res, &option_menu_res, &tutorial_panel_res})
                check(!set->loaded && !set->entries && set->set_name, "a bitmap set is loaded or unnamed");
            check(std::string(main_menu_res.set_name) == "MAINMENU", "the title menu's set name");
            check(!game_set.set_open && game_play_res.section_count == 0, "the data set is open");
            check(unit_array.size() == 0 && city_array.size() == 0 && award_array.count == 0,
                  "an array holds");
            check(firm_array.process_cursor == 1, "the firms' round-robin position");
            check(input_device.repeat_delay == 500 && input_device.repeat_rate == 100, "the key repeat");
            // Both random streams start from seed 0: the same draws on every run.
            Misc zero_seeded;
            zero_seeded.set_random_seed(0);
            check(misc.get_random_seed() == 0 && misc_alt.get_random_seed() == 0, "a seed is set");
            for (int i = 0; i < 8; ++i) {
                const int32_t expected = zero_seeded.random_raw();
                check(misc.random_raw() == expected, "misc draws " + std::to_string(i));
            }
            std::fprintf(stderr, "faults:%s.\n", faults.c_str());
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "faults:\\.");
}

// The arrays built on the game's dynamic arrays carry the element size, growth step and slot
// reuse delay their construction gives them; nothing later changes these.
TEST(GlobalsAtEntry, ArraysHaveTheirElementSizesAndGrowthSteps) {
    struct Row {
        const char* array;
        const DynArray& a;
        int32_t elem_size, grow_step;
        const DynArrayB* slots; // the arrays whose deleted slots keep their index
    };
    const int32_t pointer = int32_t(sizeof(void*));
    const Row rows[] = {
        {"game_event_sys", game_event_sys.entries, pointer, 40, nullptr},
        {"city_file_array", city_file_array.files, pointer, 10, nullptr},
        {"city_array", city_array.cities, pointer, 10, &city_array.cities},
        {"city_box_array", city_box_array.boxes, pointer, 10, &city_box_array.boxes},
        {"water_array", water_array.waters, pointer, 20, &water_array.waters},
        {"decor_array", decor_array.decors, pointer, 10, &decor_array.decors},
        {"message_array", message_array, pointer, 200, &message_array},
        {"award_array", award_array, pointer, 8, nullptr},
        {"tips_array", tips_array, pointer, 100, &tips_array},
        {"campaign_var_array", campaign_var_array, pointer, 5, &campaign_var_array},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.array);
        EXPECT_EQ(r.a.elem_size, r.elem_size);
        EXPECT_EQ(r.a.grow_step, r.grow_step);
        // No array of the game reuses a slot late: a freed index is handed out again at once.
        if (r.slots) {
            EXPECT_EQ(r.slots->reuse_delay, 0);
        }
    }
    // The awards won are a plain list: deleting one closes the gap.
    static_assert(std::is_base_of_v<DynArray, AwardArray> && !std::is_base_of_v<DynArrayB, AwardArray>);
}

namespace {
class GlobalsTeardown : public ProgramRun {
protected:
    std::string settings(const char* name) const { return home.dir + "/Morvanta 2/" + name; }
};
} // namespace

// A second copy ends at the entry's first step; the teardown then runs over objects that were
// never loaded and finds nothing to release.
TEST_F(GlobalsTeardown, ASecondCopyTearsDownNothingWithoutError) {
    InstanceLock first;
    std::filesystem::create_directories(home.dir + "/Morvanta 2");
    ASSERT_EQ(first.acquire(home.dir + "/Morvanta 2/MORVANTA.LOCK"), InstanceLock::TAKEN);
    EXPECT_EXIT(
        {
            report_teardown = true;
            std::exit(win_main(1, program_args));
        },
        ::testing::ExitedWithCode(EXIT_CODE_NORMAL), "teardown left 0 blocks\n");
}

// A fatal error with the game loaded and a sound playing: the process ends with -2 and writes
// no settings, and the destructors release every table, array, screen and sound, the sound
// device's after its users let go.
TEST_F(GlobalsTeardown, AFatalErrorWithTheGameLoadedReleasesEverything) {
    EXPECT_EXIT(
        {
            report_teardown = true;
            setenv("ALSOFT_DRIVERS", "null", 1); // the sounds play on OpenAL's null device
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            if (!start_up(1, program_args)) std::exit(9);
            cur_game.init();
            cur_game.load_resources();
            cur_game.new_game();
            if (!sound3d.is_started() || sound_res.count == 0) std::exit(8);
            const int16_t channel = sound_man.try_play_sound(sound_res.get(1)->name, 0, 0, 0);
            if (!channel || sound_man.get_channel(channel).source->get_state() != AL_STATE_PLAYING)
                std::exit(7);
            // What the first start wrote goes, so that any rewrite by the ending shows.
            for (const char* name : {"CONFIG.DAT", "OPTION.DAT", "VCONFIG.DAT"})
                std::filesystem::remove(home.dir + "/Morvanta 2/" + name);
            error_report.fatal("A fault found with the game loaded.");
        },
        ::testing::ExitedWithCode(254), "A fault found with the game loaded(.|\n)*teardown left 0 blocks\n");
    for (const char* name : {"CONFIG.DAT", "OPTION.DAT", "VCONFIG.DAT"})
        EXPECT_FALSE(std::filesystem::exists(settings(name))) << name;
}

// The sound device's release has its users let go first: after it, the sound manager and the
// sound table hold nothing of it, and their own releases ask nothing more of it.
TEST(SoundDeviceRelease, UsersLetGoBeforeTheDeviceCloses) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            FileTestDir folder;
            ProgramRun::copy_game_files(folder.dir);
            std::filesystem::current_path(folder.dir);
            setenv("ALSOFT_DRIVERS", "null", 1);
            sound3d.init();
            game_set.init();
            game_set.open_set(game_set.find_set("STD"));
            game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
            sound_res.init();
            sound_man.init();
            if (!sound_man.try_play_sound(sound_res.get(1)->name, 0, 0, 0)) std::exit(8);
            sound3d.shutdown();
            int held = sound_man.voice_source || sound_man.movie_source || sound_man.traffic_source;
            for (const SoundChannel& c : sound_man.channels)
                held += c.source != nullptr;
            for (int32_t i = 1; i <= sound_res.count; ++i)
                for (const AlBuffer* b : sound_res.get(i)->buffers)
                    held += b != nullptr;
            if (held || sound3d.source_count || sound3d.buffer_count) std::exit(7);
            sound_man.deinit();
            sound_res.deinit();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// The controls each screen's construction builds, before anything places them.
TEST(GlobalScreens, ConstructionBuildsTheControlsOfEachScreen) {
    struct Row {
        const char* screen;
        size_t buttons, v_scroll_bars, pop_up_windows;
        size_t expected_buttons, expected_v_scroll_bars, expected_pop_up_windows;
    };
    const Row rows[] = {
        {"main_menu", std::size(main_menu.buttons), 0, 0, 6, 0, 0},
        {"select_campaign_panel", 3, 0, 1, 3, 0, 1},
        {"cinematics_panel", 0, 0, 0, 0, 0, 0},
        {"game_option_ex", std::size(game_option_ex.tab_buttons) + std::size(game_option_ex.command_buttons),
         0, 0, 7, 0, 0},
        {"debug_menu", std::size(debug_menu.buttons), 1, 0, 12, 1, 0},
        {"option_menu", 2, 0, 5, 2, 0, 5},
        {"demo_screen", 2, 0, 0, 2, 0, 0},
        {"tutorial_panel", 4, 0, 0, 4, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.screen);
        EXPECT_EQ(r.buttons, r.expected_buttons);
        EXPECT_EQ(r.v_scroll_bars, r.expected_v_scroll_bars);
        EXPECT_EQ(r.pop_up_windows, r.expected_pop_up_windows);
    }
    // Built and unplaced: no control is made or has a bitmap set, no window is open.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            int placed = 0;
            for (const Button* b :
                 {&main_menu.buttons[0], &select_campaign_panel.back_button, &demo_screen.quit_button,
                  &tutorial_panel.complete_button, &game_option_ex.command_buttons[3],
                  &debug_menu.buttons[11], &option_menu.retry_button})
                placed += b->created || b->bitmap_set;
            placed += option_menu.lost_box.state + select_campaign_panel.warning.state;
            std::exit(3 + placed);
        },
        ::testing::ExitedWithCode(3), "");
}

// Before the game makes its interface no screen exists: none draws or takes a pending click.
// After a normal unload every screen is released again, and the teardown finds nothing left.
TEST_F(GlobalsTeardown, ScreensExistOnlyBetweenTheLoadAndTheUnload) {
    EXPECT_EXIT(
        {
            report_teardown = true;
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            if (!start_up(1, program_args)) std::exit(9);
            // A first start makes the options dialog for its video settings; no other screen.
            auto any_created = [] {
                int n = demo_screen.is_open;
                for (Widget* w : widget_screens())
                    n += w != &game_option_ex && w->created;
                return n;
            };
            push_left_press(400, 300, 1);
            int claimed = demo_screen.process_input(0);
            for (Widget* w : widget_screens())
                if (w != &game_option_ex) claimed += w->disp_if_visible(1) + w->detect_if_active(0);
            if (any_created() || claimed) std::exit(8);
            cur_game.init();
            cur_game.load_resources();
            if (!main_menu.created || !option_menu.created) std::exit(7);
            cur_game.unload_resources();
            cur_game.deinit();
            if (any_created()) std::exit(6);
            shut_down();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "teardown left 0 blocks\n");
}
