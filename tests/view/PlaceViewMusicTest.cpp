// The interior view's music, heard on the null sound device: the cue its activation plays by
// what the place is (a running contest, the intro scene, any other place), and the shell's tick
// that restarts the adventure music three minutes after the activation, on a clock the test
// drives.
#include "audio/MusicTestSupport.h"
#include "contest/CookCont.h"
#include "core/Misc.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "interior/TestPlaces.h"
#include "screens/front/OpMenu.h"
#include "shell/InputHold.h"
#include "shell/Sys.h"
#include "support/StoryScene.h"
#include "tables/PlaceNameRes.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

namespace {

uint32_t place_music_clock_ms = 0;
uint32_t place_music_clock() {
    return place_music_clock_ms;
}

class PlaceViewMusic : public ::testing::Test {
protected:
    FileTestDir folder;
    Place* place = nullptr;
    int16_t place_no = 0;
    bool had_sound = false;
    uint8_t had_interval = 0;
    uint32_t (*had_clock)() = nullptr;
    uint8_t had_view_mode = 0;

    void SetUp() override {
        had_sound = sound3d.is_started();
        setenv("ALSOFT_DRIVERS", "null", 0);
        sound3d.init();
        // The shared cue script, with the contest's opening cue added on a piece of its own.
        const std::string music = folder.path("MUSIC");
        start_cue_music(music);
        stop_cue_music();
        write_music_file(music + "/script1.spt", std::string(cue_music_script()) +
                                                     "routine MusicCookingContestIntro\n play OPENING.WAV loop\nend\n");
        write_music_piece(music + "/OPENING.WAV", 660);
        music_player.init(nullptr, 128, 1);
        music_player.set_search_directory((music + "/").c_str());
        music_player.set_default_audio_path("audiopath1.aud");
        music_player.create_script(&music_script, "script1.spt");

        place_music_clock_ms = 5000000;
        had_clock = Misc::time_source;
        Misc::time_source = &place_music_clock;
        had_interval = city_music_interval_read;
        city_music_interval_read = 1; // the city's interval is not asked here
        place = new Place;
        place_no = int16_t(floor_array.add(place));
        set_test_place_names({"Harbour Hall", "Intro"});
        place_view.mode = place_view.prev_mode = 0;
        place_view.set_place(place_no);
        had_view_mode = sys.view_mode;
        sys.view_mode = VIEW_MODE_PLACE;
    }
    void TearDown() override {
        place_view.set_place(0);
        place_view.mode = place_view.prev_mode = 0;
        floor_array.del(place_no);
        place_name_res.deinit();
        option_menu.visible = option_menu.created = 0;
        input_hold_frames = 0;
        sys.view_mode = had_view_mode;
        city_music_interval_read = had_interval;
        Misc::time_source = had_clock;
        stop_cue_music();
        if (!had_sound) sound3d.shutdown();
    }
    static void silence() { music_player.output.stop_playing(); }
};

} // namespace

// Entering picks the cue by the place: a running contest opens with its own music, the intro
// scene stops whatever played, any other place plays the adventure music. Each entry stamps the
// music timer with the entry's time.
TEST_F(PlaceViewMusic, EntryCuesTheMusicByTheScene) {
    place->set_contest_name("HARBOUR.TXT");
    ASSERT_TRUE(place->is_contest_active());
    place_view.activate();
    EXPECT_TRUE(music_plays("OPENING.WAV"));
    EXPECT_FALSE(music_plays("ADVENT.WAV"));
    EXPECT_EQ(place_view.music_cue_time, 5000000u);
    place_view.deactivate();
    place->set_contest_name("");
    silence();

    place_music_clock_ms += 1000;
    music_script->run_routine("MusicTitleTrack");
    ASSERT_TRUE(music_plays("TITLE.WAV"));
    ASSERT_TRUE(make_story_scene(*place, "SCRIPT\\RPG\\Intro.txt"));
    ASSERT_TRUE(place_view.is_intro_scene());
    place_view.activate();
    EXPECT_FALSE(music_plays("TITLE.WAV")) << "the intro starts in silence";
    EXPECT_FALSE(music_plays("ADVENT.WAV"));
    EXPECT_EQ(place_view.music_cue_time, 5001000u);
    place_view.deactivate();

    place_music_clock_ms += 1000;
    place->script_name[0] = '\0';
    place->name_id = 1; // "Harbour Hall": no scene
    place_view.activate();
    EXPECT_TRUE(music_plays("ADVENT.WAV"));
    EXPECT_EQ(place_view.music_cue_time, 5002000u);
    place_view.deactivate();
}

// The shell's tick restarts the adventure music once more than 180,000 ms have passed since
// the activation, and counts the next three minutes from the restart; never in a scene.
TEST_F(PlaceViewMusic, TheTickRestartsTheMusicThreeMinutesAfterTheActivation) {
    place->name_id = 1;
    place_view.activate();
    ASSERT_TRUE(music_plays("ADVENT.WAV"));
    silence();

    place_music_clock_ms = 5000000 + 180000;
    sys.process_music_cues();
    EXPECT_FALSE(music_plays("ADVENT.WAV")) << "180,000 ms have not yet been passed";
    EXPECT_EQ(place_view.music_cue_time, 5000000u);

    place_music_clock_ms = 5000000 + 180001;
    sys.process_music_cues();
    EXPECT_TRUE(music_plays("ADVENT.WAV"));
    EXPECT_EQ(place_view.music_cue_time, 5180001u) << "the next count starts now";
    silence();

    place_music_clock_ms = 5180001 + 180000;
    sys.process_music_cues();
    EXPECT_FALSE(music_plays("ADVENT.WAV"));
    place_music_clock_ms += 1;
    sys.process_music_cues();
    EXPECT_TRUE(music_plays("ADVENT.WAV"));
    silence();

    // The story scenes keep their own music: the tick leaves them alone however long they run.
    for (const char* script : {"SCRIPT\\RPG\\Intro.txt", "Ending.txt", "S2_016-EPILOGUE.txt"}) {
        SCOPED_TRACE(script);
        ASSERT_TRUE(make_story_scene(*place, script));
        place_music_clock_ms += 400000;
        const uint32_t before = place_view.music_cue_time;
        sys.process_music_cues();
        EXPECT_FALSE(music_plays("ADVENT.WAV"));
        EXPECT_EQ(place_view.music_cue_time, before);
    }
    place_view.deactivate();
}
