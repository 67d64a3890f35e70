// The system object's start-up and shutdown with its window, offscreen: the texts, fonts,
// hover help, data set and sound device it loads and frees, the music it starts from the
// music folder, and the frame loop's own set-up.
#include "SysWindowFixture.h"
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "core/CallLog.h"
#include "core/GameSet.h"
#include "game/Game.h"
#include "game/Help.h"
#include "platform/PlatformWindow.h"
#include "screens/front/LoadingProgress.h"
#include "shell/CpuUsage.h"
#include "core/CodePageText.h"
#include "tables/T_ADVENT.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_CKCONT.h"
#include "tables/T_CUST4.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ERROR.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_INTER.h"
#include "tables/T_MESS.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_PROGRE.h"
#include "tables/T_RECIPE.h"
#include "tables/T_RESTIN.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/T_TGAME.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_WINLOS.h"
#include "ui/Font2D.h"

#include <AL/alut.h>
#include <SDL.h>
#include "view/CityView.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {
// Every font with its texture and the last character it holds (all begin at '!').
const struct {
    Font2D* font;
    const char* texture;
    uint16_t last;
} all_fonts[] = {{&font_futura_12_bold_outline, "font_futura_12_bold_outline", 255},
                 {&font_futura_14_bold, "font_futura_14_bold", 255},
                 {&font_cc_large, "CC_large_font", 255},
                 {&font_verdana_10, "font_verdana_10", 255},
                 {&font_verdana_10_bold, "font_verdana_10_bold", 255},
                 {&font_verdana10_reg_outline, "verdana10_reg_outline", 255},
                 {&font_verdana10_bold_outline, "verdana10_bold_outline", 255},
                 {&font_verdana10_reg_outline_shadow, "verdana10_reg_outline_shadow", 255},
                 {&font_verdana10_bold_outline_shadow, "verdana10_bold_outline_shadow", 255},
                 {&font_verdana_12, "font_verdana_12", 255},
                 {&font_verdana_12_bold, "font_verdana_12_bold", 255},
                 {&font_verdana12_bold_outline, "verdana12_bold_outline", 255},
                 {&font_verdana12_bold_outline_shadow, "verdana12_bold_outline_shadow", 255},
                 {&font_futura_xblk_12, "FUTURA XBLK 12 BOLD SHADOW crop", 57},
                 {&font_futura_xblk_20, "FUTURA XBLK 20 BOLD SHADOW crop", 57},
                 {&font_zapf_chancery_20, "zapf chancery 20", 255},
                 {&font_square721_14, "square721 14", 255},
                 {&font_poster_bodoni_20, "poster bodoni 20", 255},
                 {&font_impact_20, "impact 20", 255},
                 {&font_glass_gauge_14, "glass gauge 14", 255},
                 {&font_blacklight_20, "blacklight d 20", 255},
                 {&font_baker_signet_14, "baker signet 14", 255}};

const TxtRes* const all_tables[] = {
    &t_basic,   &t_ckcont,  &t_mess,   &t_rg,     &t_inter,  &t_gameop, &t_help,   &t_help2,  &t_help3,
    &t_idetail, &t_pdetail, &t_chefin, &t_botbar, &t_recipe, &t_sandb,  &t_custin, &t_advent, &t_progre,
    &t_error,   &t_restin,  &t_chefas, &t_cust4,  &t_winlos, &t_tipsin, &t_new,    &t_new2,   &t_tgame};

// Counts the writes of one file of a folder that end (closed after writing).
class WriteWatch {
public:
    WriteWatch(const std::string& folder, std::string name) : name_(std::move(name)) {
        fd_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE);
    }
    ~WriteWatch() { close(fd_); }
    int count() {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        ssize_t got;
        while ((got = read(fd_, buf, sizeof buf)) > 0)
            for (char* p = buf; p < buf + got;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(p);
                if (ev->len && name_ == ev->name) ++n;
                p += sizeof(inotify_event) + ev->len;
            }
        return n;
    }

private:
    int fd_;
    std::string name_;
};

class SysStart : public SysWindowFixture {
protected:
    void SetUp() override {
        std::fill(std::begin(object_type_enabled), std::end(object_type_enabled), uint8_t(0));
        call_log.start();
        SysWindowFixture::SetUp();
    }
    void TearDown() override {
        call_log.stop();
        SysWindowFixture::TearDown();
        stop_cue_music();
    }
};

class SysStartWithMusic : public SysStart {
protected:
    void SetUp() override {
        write_music_file(dir.path("MUSIC/script1.spt"), cue_music_script());
        SysStart::SetUp();
    }
};
} // namespace

TEST_F(SysStart, StartUpLoadsTextsFontsHelpAndDataSet) {
    EXPECT_EQ(sound3d.started, 1);

    // Every text table is loaded: the quick save's description and the dates have texts.
    EXPECT_STREQ(t_rg.id_13(), "Quick save");
    EXPECT_STREQ(t_basic.ampm_1(), "AM");
    for (const TxtRes* table : all_tables) {
        EXPECT_EQ(table->loaded, 1);
        EXPECT_GT(table->count, 0);
    }

    for (const auto& f : all_fonts) {
        Font2D* font = f.font;
        EXPECT_EQ(font->loaded, 1) << f.texture;
        EXPECT_STREQ(font->name, f.texture);
        EXPECT_EQ(font->first_char, 33) << f.texture;
        EXPECT_EQ(font->last_char, f.last) << f.texture;
        EXPECT_EQ(font->glyph_count, f.last - 33 + 1) << f.texture;
        EXPECT_GT(font->digit_width, 0) << font->name; // the scan found the glyph of "1"
    }
    EXPECT_STREQ(font_cc_large.name, "CC_large_font");
    EXPECT_LE(font_cc_large.max_glyph_height, 28); // a glyph box lies inside its cell
    EXPECT_LE(font_verdana_10.max_glyph_width, 12);
    EXPECT_EQ(font_verdana_10.spacing, 1);
    EXPECT_EQ(font_futura_xblk_12.last_char, 57); // digits and a few signs only
    EXPECT_EQ(font_baker_signet_14.last_char, 255);

    EXPECT_EQ(help.loaded, 1);
    ASSERT_GE(help.entry_count, 8); // the sample RESOURCE\HELP.RES
    EXPECT_STREQ(help.entries[0].key, "BTN_OK");
    EXPECT_STREQ(help.entries[0].title, "OK");
    EXPECT_EQ(game_set.is_init, 1);
    EXPECT_EQ(game_set.open_set_no, game_set.find_set("STD"));
    EXPECT_GE(game_set.open_set_no, 1);
    for (uint8_t flag : object_type_enabled)
        EXPECT_EQ(flag, 1);

    // No music folder: the player stays idle.
    EXPECT_EQ(music_player.ready, 0);
    EXPECT_EQ(music_script, nullptr);
}

TEST_F(SysStart, ShutdownFreesEverythingAndWritesTheOptionsOnce) {
    const std::string config = dir.path("save/CONFIG.DAT");
    std::filesystem::remove(config);
    WriteWatch writes(dir.path("save"), "CONFIG.DAT");
    exit_is_normal = 1;
    cur_game.in_game = cur_game.resources_loaded = cur_game.initialised = 1;
    sys.deinit();
    exit_is_normal = 0;
    EXPECT_EQ(writes.count(), 1); // no option was changed, and it is written all the same

    EXPECT_EQ(cur_game.in_game, 0);
    EXPECT_EQ(cur_game.resources_loaded, 0);
    EXPECT_EQ(cur_game.initialised, 0);
    EXPECT_EQ(sound3d.started, 0);
    EXPECT_EQ(game_set.is_init, 0);
    EXPECT_EQ(help.loaded, 0);
    EXPECT_EQ(help.entries, nullptr);
    for (const auto& f : all_fonts)
        EXPECT_EQ(f.font->loaded, 0);
    EXPECT_EQ(t_rg.loaded, 0);
    EXPECT_EQ(t_tgame.loaded, 0);
    EXPECT_STREQ(t_rg.id_13(), "");
    EXPECT_TRUE(std::filesystem::exists(config));
    EXPECT_EQ(sys.initialised, 0);
}

TEST_F(SysStartWithMusic, MusicStartsFromTheMusicFolderAndIsReleasedAtShutdown) {
    EXPECT_EQ(music_player.ready, 1);
    char cwd[1024] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(music_player.search_directory, std::string(cwd) + "\\MUSIC\\");
    EXPECT_EQ(music_player.default_audio_path, "audiopath1.aud");
    EXPECT_NE(music_player.get_default_audio_path(), nullptr);
    ASSERT_NE(music_script, nullptr);
    EXPECT_EQ(music_script->file_name, "script1.spt");
    EXPECT_NE(music_script->find_routine("stopmusic"), nullptr);

    // The script goes, and the music output with the sound layer.
    sys.deinit();
    EXPECT_EQ(music_script, nullptr);
    EXPECT_EQ(music_player.get_default_audio_path(), nullptr);
    EXPECT_FALSE(music_player.output.is_started());
}

TEST_F(SysStart, RunEndsTheLoadingScreenAndTheLoopReadsItsTuning) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SDL_GetWindowID(sys.hwnd->sdl_window());
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&ev);
    loading_progress.begin(LoadingProgress::KIND_START_UP);
    // Each step says whether the city view is active by then.
    loading_progress.step_observer = [](const char* text) {
        call_log.add("step(%s)%s", text, city_view.active ? " in the city" : "");
    };
    call_log.start();
    sys.run(0);
    loading_progress.step_observer = nullptr;

    // Into the city first, then the loading screen ends with its full bar.
    EXPECT_GE(call_log.find("step(final) in the city"), 0);
    EXPECT_EQ(loading_progress.kind, 0);
    EXPECT_FLOAT_EQ(cam_dist_min[0], 200.0f); // a restaurant selected
    EXPECT_FLOAT_EQ(cam_dist_min[1], 400.0f); // the open city
    EXPECT_FLOAT_EQ(cam_dist_max[0], 1500.0f);
    EXPECT_FLOAT_EQ(cam_dist_max[1], 8000.0f);
    // The CPU profiler ran for the loop's frames and stopped with it.
    EXPECT_GE(cpu_usage.frames, 1);
    EXPECT_GT(cpu_usage.ticks_per_second, 0u); // measured when the loop started
    EXPECT_EQ(cpu_usage.state, 0);
    EXPECT_EQ(cpu_usage.root, nullptr);
}

TEST_F(SysStart, AShutdownAfterAFatalErrorWritesNoOptions) {
    const std::string config = dir.path("save/CONFIG.DAT");
    std::filesystem::remove(config);
    WriteWatch writes(dir.path("save"), "CONFIG.DAT");
    exit_is_normal = 0;
    sys.deinit();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_EQ(t_basic.loaded, 0); // everything is released all the same
}

namespace {
// OpenAL cannot open a device while ALUT holds it: the start-up asks and, unanswered, goes on.
class SysStartWithoutSound : public SysStart {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("MORVANTA_NO_DIALOGS", "1", 1);
        ASSERT_TRUE(alutInit(nullptr, nullptr));
        SysStart::SetUp();
    }
    void TearDown() override {
        SysStart::TearDown();
        alutExit();
    }
};

// A code page of our own lead bytes 0x81-0x9F, and a text table whose entry a lead byte
// changes: in that mode "\x81%" is one character, not the start of a placeholder.
class SysStartWithCodePage : public SysStart {
protected:
    void SetUp() override {
        setenv("MORVANTA_NO_DIALOGS", "1", 1);
        SysStart::SetUp();
    }
    void prepare_folder() override {
        dir.write_text("RESOURCE/CODEPAGE.RES", "bogus_LOCALE\r\n99999\r\n3\r\n81-9F\r\n");
        dir.write_text("RESOURCE/T_TGAME.TXR", "T_TGAME\r\n1\r\n#\r\n1|CP|1|\x81%1d and %1d\r\n");
        // 0x81 0x7E is one character, whose trail byte does not end the help text.
        dir.write_text("RESOURCE/HELP.RES", "CP\r\nCode page\r\nA\x81~B~\r\n");
    }
    void TearDown() override {
        SysStart::TearDown();
        CodePageText::set_mode(0);
    }
};

// A scratch game folder with the sample files the start-up reads, as the current folder.
class StartFolder {
public:
    FileTestDir dir;
    StartFolder() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("MORVANTA_NO_DIALOGS", "1", 1);
        std::filesystem::current_path(dir.dir);
        copy_cursor_files(dir.dir);
        std::filesystem::create_directories(dir.path("save/SAVE"));
        std::snprintf(save_folder, sizeof save_folder, "%s/save/", dir.dir.c_str());
        reset_sys_clocks();
        load_sample_tuning();
    }
    void remove(const std::string& name) const { std::filesystem::remove(dir.path(name)); }
};
} // namespace

TEST_F(SysStartWithoutSound, UnansweredTheStartUpGoesOnWithoutSound) {
    EXPECT_EQ(platform_message_box_last_text(), "do you want to continue without sound effects?");
    EXPECT_EQ(sound3d.started, 0);
    EXPECT_STREQ(t_rg.id_13(), "Quick save");
    EXPECT_EQ(font_baker_signet_14.loaded, 1);
    EXPECT_EQ(help.loaded, 1);
    EXPECT_EQ(game_set.open_set_no, game_set.find_set("STD"));
}

TEST_F(SysStartWithCodePage, TheCodePageIsInForceForTheTextTables) {
    EXPECT_EQ(platform_message_box_last_text(), "Code Page 99999 not supported");
    EXPECT_EQ(lead_byte_table[0x81], 1);
    EXPECT_EQ(lead_byte_table[0xA0], 0);
    ASSERT_EQ(help.entry_count, 1);
    EXPECT_STREQ(help.entries[0].text, "A\x81~B");
    EXPECT_STREQ(t_tgame.get_text("CP", 1, 7), "\x81%1d and 7");
    CodePageText::set_mode(0);
    EXPECT_STREQ(t_tgame.get_text("CP", 1, 7), "\x81"
                                               "7 and 7");
}

// Missing data ends the start-up with the file layer's or the font's fatal box (-2).
TEST(SysStartMissingData, AMissingFileEndsTheStartUpNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string old_cwd = std::filesystem::current_path().string();
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"RESOURCE/T_NEW2.TXR", "RESOURCE.T_NEW2.TXR"},
        {"RESOURCE/HELP.RES", "RESOURCE.HELP.RES"},
        {"INT8X6/impact 20.TGA", "Warning! Cannot initialize font \"impact 20\"!"},
        {"RESOURCE/STD.SET", "Error Loading data set RESOURCE.STD.SET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EXIT(
            {
                StartFolder folder;
                folder.remove(c.file);
                sys.init(nullptr);
            },
            ::testing::ExitedWithCode(254), c.message);
    }
    std::filesystem::current_path(old_cwd);
}

// No sound device and No for an answer: the program ends before any text table is read.
TEST(SysStartNoSound, AnsweringNoEndsTheProgramBeforeAnyTextIsRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string old_cwd = std::filesystem::current_path().string();
    EXPECT_EXIT(
        {
            StartFolder folder;
            for (const auto& e : std::filesystem::directory_iterator(folder.dir.path("RESOURCE")))
                if (e.path().extension() == ".TXR" || e.path().filename() == "HELP.RES")
                    std::filesystem::remove(e.path());
            alutInit(nullptr, nullptr);
            platform_message_box_script({MBA_NO});
            sys.init(nullptr);
        },
        ::testing::ExitedWithCode(253), "");
    std::filesystem::current_path(old_cwd);
}
