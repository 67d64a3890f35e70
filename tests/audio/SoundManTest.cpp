// The sound manager on the loopback device: the channel search, one-shot effects, sounds of
// animated actors, the two ambience loops, voice clips, music cues, volumes, and what the
// player hears in the rendered mix.
#include "support/TestPaths.h"
#include "item/ItemFill.h"
#include "AudioTestSupport.h"
#include "MusicTestSupport.h"
#include "city/City.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/DemoScreen.h"
#include "shell/Sys.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "unit/Unit.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "platform/MessageBox.h"
#include "script/ScriptStatementCompile.h"
#include "audio/Video.h"
#include "screens/hud/ScreenFader.h"

#include <cstring>
#include <regex>

namespace {
// Fields the tests lean on: after the number of variants come the gain and the lowest and highest
// pitch (0.80 and 0.90 to 1.10 for AMB_CAR). The first Y or N says whether the sound loops, the
// second whether it is also heard at game speeds above 1. Then come the category, the animation's
// name and its window in ms, 100 to 600 for U_CHOP.
const char* const records = "HIT,HIT.WAV,1,1.00,1.00,1.00,100.0,100000.0,1.00,N,Y,,,0,0\n"
                            "I_BUTTON,CLICK.WAV,1,1.00,1.00,1.00,1000.0,100000.0,1.00,N,Y,,,0,0\n"
                            "QUIET,JUNK.WAV,1,1.00,1.00,1.00,1000.0,100000.0,1.00,N,Y,,,0,0\n"
                            "AMB_CAR,NOISE.WAV,1,0.80,0.90,1.10,1000.0,100000.0,0.00,Y,Y,,,0,0\n"
                            "AMB_CC,NOISE.WAV,1,0.70,1.00,1.00,1000.0,100000.0,0.00,Y,N,,,0,0\n"
                            "U_CHOP,CHOP%1d_%2d.WAV,2,0.90,1.00,1.00,300.0,20000.0,1.00,Y,N,U,Chop,100,600\n"
                            "U_TAP,CLICK.WAV,1,0.90,1.00,1.00,300.0,20000.0,1.00,N,N,U,Tap,0,100\n"
                            "W_STEP,CHOP%1d_%2d.WAV,2,0.90,1.00,1.00,300.0,20000.0,1.00,Y,Y,W,Walk,0,1000\n"
                            "OVEN,HIT.WAV,1,0.90,1.00,1.00,300.0,20000.0,1.00,Y,N,,,0,0\n";

// JUNK.WAV breaks off after seven bytes and stands for a damaged file. VOICE.WAV has no record in
// the table; it is played by archive and member name. The CHOP names carry the variant first and
// the set second, so CHOP2_1 is variant 2 of the second set.
std::vector<std::pair<std::string, std::vector<uint8_t>>> waves() {
    const std::vector<uint8_t> tone = wave("format 16 22050\ntone 1000 50 0.8\n");
    return {{"HIT.WAV", tone},
            {"CLICK.WAV", wave("format 16 22050\ntone 2400 12 0.8\nsilence 8\n")},
            {"JUNK.WAV", {'R', 'I', 'F', 'F', 1, 2, 3}},
            {"NOISE.WAV", wave("format 8 11025\nnoise 200 0.3 7\n")},
            {"CHOP1_0.WAV", tone},
            {"CHOP2_0.WAV", tone},
            {"CHOP1_1.WAV", tone},
            {"CHOP2_1.WAV", tone},
            {"VOICE.WAV", wave("format 16 22050\ntone 330 100 0.5\n")}};
}

class SoundManTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // World sounds need a running game at a known speed without the demo screen. These are
        // globals that another test may have changed, so they are set afresh each time.
        sys.running = 1;
        sys.game_speed = 1;
        sys.quit = 0;
        sys.game_time_ms = 0;
        demo_screen.is_open = 0;
        load_sounds(records, waves());
    }
    void TearDown() override {
        // The views and the item array may still hold addresses of a test's local objects, which
        // no longer exist by now. They are cleared before the base class takes the layer down.
        city_view.view3d = nullptr;
        city_view.shown_city = nullptr;
        place_view = PlaceView();
        item_array.items.clear();
        item_fill::clear();
        AudioTest::TearDown();
    }
    static AlSource* channel_source(int n) { return sound_man.get_channel(n).source; }
    // The listener stands at (-100, 0, 0); effects along +x are farther and farther away.
    static int16_t play_at(float x) { return sound_man.try_play_sound("HIT", x, 0, 0); }
};

// An actor owned by a world object of a type, playing an animation.
struct AnimatedActor {
    // The actor points to the owner inside the same struct, so an AnimatedActor must stay where it
    // was made: a copy would still point to the first one's owner.
    WorldObject owner;
    Actor actor;
    AnimatedActor(int32_t type, const char* anim, float length, uint8_t loops) {
        owner.type = type;
        actor.owner = &owner;
        actor.has_anim_set = 1;
        std::snprintf(actor.anim.name, sizeof actor.anim.name, "%s", anim);
        actor.anim.start = 0;
        actor.anim.end = length;
        actor.anim.loops = loops;
        actor.set_position({500, 0, 0});
    }
};
} // namespace

TEST_F(SoundManTest, ElevenEffectsPlayTheTwelfthIsRefusedWhenFarthestElseDisplacesTheFarthest) {
    // Free channels are handed out in rising order. Effect i lies at x = 100 * i, which is 100 * i
    // + 100 from the listener, so channel 11 is the farthest at 1200.
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(play_at(100.0f * i), i);
    EXPECT_EQ(play_at(2000), 0);
    // Nearer than the farthest (channel 11 at 1100): that one makes room.
    EXPECT_EQ(play_at(50), 11);
    EXPECT_EQ(channel_source(11)->position[0], 50.0f);
    EXPECT_EQ(channel_source(11)->get_state(), AL_STATE_PLAYING);
    // A click at the origin sounds at the listener and takes the farthest channel (10 at 1000).
    EXPECT_EQ(sound_man.try_play_sound("I_BUTTON", 0, 0, 0), 10);
    EXPECT_EQ(channel_source(10)->position[0], -100.0f);
    // One buffer, not two: the displaced effect was taken off before the click was queued.
    EXPECT_EQ(channel_source(10)->get_queued(), 1);
    EXPECT_EQ(sound_man.try_play_sound("NOSUCH", 0, 0, 0), 0);
    EXPECT_EQ(sound_man.get_channel(0).source, nullptr); // a refused play's channel 0

    // Once the effects have ended, the search reaps them but hands out only a channel that had
    // nothing queued before; the next search finds channel 1 free.
    loopback.peak(LoopbackDevice::RATE / 5);
    // The fifth of a second rendered above outlasts the 50 ms tone. The source has stopped, but
    // its buffer stays queued until a search or an update takes it off.
    EXPECT_EQ(channel_source(1)->get_state(), AL_STATE_STOPPED);
    // Called for the clean-up only; its answer does not matter here.
    sound_man.find_free_channel(0, 0, 0);
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(channel_source(n)->get_queued(), 0) << n;
    EXPECT_EQ(sound_man.find_free_channel(10, 0, 0), 1);
}

TEST_F(SoundManTest, UnitSoundsFollowCategoryFrameWindowAndGameSpeed) {
    const int16_t chop = sound_res.find("U_CHOP")->number;
    const int16_t step = sound_res.find("W_STEP")->number;
    struct Case {
        const char* what;
        int32_t type;
        const char* anim;
        float length;
        uint8_t loops;
        uint32_t elapsed, start, game_time;
        int16_t speed;
        int16_t expected;
    };
    // The place in the animation is elapsed + game time - start, taken modulo the length: 5000 +
    // 2100 gives 7100, so 100, the first ms of the window; both edges belong to it. The lengths
    // 40000 and 65536 do not fit a signed or an unsigned 16-bit number and would go wrong if cut
    // down to one. Without looping the elapsed time alone decides whether time is left: 999 of
    // 1000 still sounds, at 1299, so 299.
    const Case cases[] = {
        {"in the window", 10, "Chop", 1000, 1, 0, 0, 300, 1, chop},
        {"window edges", 10, "Chop", 1000, 1, 0, 0, 600, 1, chop},
        {"after the window", 10, "Chop", 1000, 1, 0, 0, 601, 1, 0},
        {"next loop", 10, "Chop", 1000, 1, 5000, 0, 2100, 1, chop},
        {"started later", 10, "Chop", 1000, 1, 0, 1000, 1150, 1, chop},
        {"name is exact", 10, "chop", 1000, 1, 0, 0, 300, 1, 0},
        {"wrong category", 38, "Chop", 1000, 1, 0, 0, 300, 1, 0},
        {"pedestrian", 38, "Walk", 1000, 1, 0, 0, 300, 3, step},
        {"held item has category I", 12, "Chop", 1000, 1, 0, 0, 300, 1, 0},
        {"high speed without the flag", 10, "Chop", 1000, 1, 0, 0, 300, 2, 0},
        {"no time left", 10, "Chop", 1000, 0, 1000, 0, 300, 1, 0},
        {"time left", 10, "Chop", 1000, 0, 999, 0, 300, 1, chop},
        {"40000 ms", 10, "Chop", 40000, 1, 0, 0, 40000 + 300, 1, chop},
        {"40000 ms, late in the loop", 10, "Chop", 40000, 1, 0, 0, 39000, 1, 0},
        {"65536 ms", 10, "Chop", 65536, 1, 0, 0, 65536 + 200, 1, chop},
        {"65536 ms, inside", 10, "Chop", 65536, 1, 0, 0, 65000, 1, 0},
        {"length 0", 10, "Chop", 0, 1, 0, 0, 300, 1, 0},
        {"negative length", 10, "Chop", -50, 1, 0, 0, 300, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh actor for each row, so nothing carries over from the one before.
        AnimatedActor a(c.type, c.anim, c.length, c.loops);
        a.actor.anim_elapsed = c.elapsed;
        a.actor.anim_start = c.start;
        sys.game_time_ms = c.game_time;
        sys.game_speed = c.speed;
        EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), c.expected) << c.what;
    }

    // No world sounds while paused, while the demo shows, without an animation set or owner.
    AnimatedActor a(10, "Chop", 1000, 1);
    sys.game_speed = 1;
    sys.game_time_ms = 300;
    // Each condition below is put back before the next is tried, so every refusal has a single
    // cause. The same actor at 300 ms would otherwise sound, as the first row of the table shows.
    sys.running = 0;
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), 0);
    sys.running = 1;
    demo_screen.is_open = 1;
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), 0);
    demo_screen.is_open = 0;
    a.actor.has_anim_set = 0;
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), 0);
}

TEST_F(SoundManTest, AnAnimatedItemPartSoundsByItsModelName) {
    Item oven;
    oven.item_id = 2;
    // Record numbers count from 1: owner_recno 2 means items[1], the oven, and the oven's item_id
    // 2 means the second of the names filled in below.
    item_array.items = {nullptr, &oven};
    item_fill::items({{"TABLE"}, {"OVEN.X"}, {"SINK"}});
    // Without an animation set the choice goes by the name of the item's model, and no window is
    // looked at.
    AnimatedActor a(2, "", 0, 0);
    a.actor.has_anim_set = 0;
    a.actor.owner_recno = 2;
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), 0); // "OVEN.X": no such sound
    // Lower case still finds the record OVEN, unlike the animation names, which have to match
    // exactly.
    std::snprintf(item_res.get_item(2)->name, sizeof item_res.get_item(2)->name, "oven");
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), sound_res.find("OVEN")->number);
    // OVEN has N in its second flag, so it is silent at higher speeds.
    sys.game_speed = 4;
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), 0);
    sys.game_speed = 1;
    // One past the end of the two-entry array: answered with no sound.
    a.actor.owner_recno = 3;
    EXPECT_EQ(sound_man.choose_unit_sound(&a.actor), 0);
}

TEST_F(SoundManTest, AUnitSoundStartsFollowsTheActorAndStopsWithItsWindow) {
    Unit man;
    AnimatedActor a(10, "Chop", 1000, 1);
    a.actor.owner_unit = &man;
    sys.game_time_ms = 300;
    sound_man.update_unit_sound(&a.actor);
    // The actor's address is what ties it to its channel; the manager finds it again by that at
    // each update.
    const int16_t n = sound_man.channel_of(&a.actor);
    ASSERT_EQ(n, 1);
    AlSource* s = channel_source(n);
    EXPECT_EQ(s->get_state(), AL_STATE_PLAYING);
    EXPECT_TRUE(s->looping);
    EXPECT_EQ(s->position[0], 500.0f);
    // A man's voice is the second set.
    const SoundInfo& chop = *sound_res.find("U_CHOP");
    // Buffers 0 and 1 are the two variants of the first set, 2 and 3 those of the second. They are
    // loaded when first needed and either variant may have been picked, so one that is not null is
    // enough to show which set was used.
    const bool second_set = chop.buffers[2] || chop.buffers[3];
    EXPECT_TRUE(second_set);

    a.actor.set_position({700, 10, 0});
    sound_man.update_unit_sound(&a.actor);
    // The same channel as before: a sound that goes on is moved, not started again.
    EXPECT_EQ(sound_man.channel_of(&a.actor), n);
    EXPECT_EQ(s->position[0], 700.0f);
    EXPECT_EQ(s->position[1], 10.0f);

    // 700 ms is past the window's end at 600, and a looping sound would never end by itself, so
    // the update has to stop it.
    sys.game_time_ms = 700;
    sound_man.update_unit_sound(&a.actor);
    EXPECT_EQ(sound_man.channel_of(&a.actor), 0);
    EXPECT_EQ(s->get_queued(), 0);

    // A one-shot plays to its end after its window.
    AnimatedActor tap(10, "Tap", 1000, 1);
    // U_TAP has the window 0 to 100 and does not loop: 50 ms starts it, and at 500 ms it keeps its
    // channel although the window is over.
    sys.game_time_ms = 50;
    sound_man.update_unit_sound(&tap.actor);
    const int16_t t = sound_man.channel_of(&tap.actor);
    ASSERT_GT(t, 0);
    sys.game_time_ms = 500;
    sound_man.update_unit_sound(&tap.actor);
    EXPECT_EQ(sound_man.channel_of(&tap.actor), t);
    sound_man.stop_actor_sound(&tap.actor);
    EXPECT_EQ(sound_man.channel_of(&tap.actor), 0);

    // A woman of a pedestrian kind: the first set.
    AnimatedActor walker(38, "Walk", 1000, 1);
    // There is no owner_unit here, so the choice of the set has to come from the model kind.
    walker.actor.owner_model_kind = 7;
    const SoundInfo& steps = *sound_res.find("W_STEP");
    sound_man.update_unit_sound(&walker.actor);
    ASSERT_GT(sound_man.channel_of(&walker.actor), 0);
    EXPECT_TRUE(steps.buffers[0] || steps.buffers[1]);
    // The second set was never loaded, which shows that it was not asked for.
    EXPECT_FALSE(steps.buffers[2] || steps.buffers[3]);
}

TEST_F(SoundManTest, TrafficLoopHeightFactor) {
    struct Case {
        float min, max, z, factor;
    };
    // Between the limits the factor falls in a straight line: (3000 - 1800) / (3000 - 600) = 0.5.
    // If the upper limit is not above the lower one, that division makes no sense and the lower
    // limit alone decides: with 500 and 100, a height of 300 gives 1 and 600 gives 0.
    const Case cases[] = {{600, 3000, 0, 1},    {600, 3000, 600, 1},  {600, 3000, 1800, 0.5f},
                          {600, 3000, 3000, 0}, {600, 3000, 9000, 0}, {0, 0, 0, 1},
                          {0, 0, -5, 1},        {0, 0, 10, 0},        {500, 100, 300, 1},
                          {500, 100, 600, 0}};
    for (const Case& c : cases) {
        sound_man.ambi_min_z = c.min;
        sound_man.ambi_max_z = c.max;
        EXPECT_FLOAT_EQ(sound_man.height_factor(c.z), c.factor) << c.min << " " << c.max << " " << c.z;
    }
    // The sample tuning gives the limits.
    EXPECT_FLOAT_EQ(sound_man.ambi_min_z, 500.0f);
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    // The last row above left 500 in ambi_min_z, so the 600 below can only come from this init().
    // The values still hold after the table is freed.
    sound_man.init();
    game_play_res.free();
    EXPECT_FLOAT_EQ(sound_man.ambi_min_z, 600.0f);
    EXPECT_FLOAT_EQ(sound_man.ambi_max_z, 3000.0f);
    EXPECT_EQ(sound_man.unit_tm_rg, 100);
}

TEST_F(SoundManTest, TrafficLoopStartsForAVisibleFastCarAndFadesWithHeight) {
    ActorArray actors;
    // A global pointer to a local array; it is set back to null at the end of the test.
    base_view_actors = &actors;
    City city;
    Car slow, fast, unseen;
    slow.speed = 10;
    fast.speed = 30;
    unseen.speed = 30;
    const uint32_t now = Misc::get_time();
    slow.last_seen = fast.last_seen = now;
    unseen.last_seen = now - 5000;
    // Each car fails for one reason only: the slow one by its speed, the unseen one by a last
    // sighting 5000 ms ago, and the fast one because it has no actor yet.
    slow.actor_id = unseen.actor_id = actors.add(nullptr);
    for (Car* c : {&fast, &slow, &unseen}) // the array does not own these
        car_array.cars.add(&c);
    // The ids are the places in car_array counted from 1, so 1 is the fast car.
    for (int32_t id : {1, 2, 3})
        city.car_ids.add(&id);
    city_view.shown_city = &city;
    object_type_enabled[SoundMan::CAR_OBJECT_TYPE] = 1;
    sound_man.ambi_min_z = 600;
    sound_man.ambi_max_z = 3000;
    AlSource* s = sound_man.traffic_source;

    // No car qualifies: too slow, not seen lately, or without an actor.
    for (int i = 0; i < 300; ++i)
        sound_man.update_traffic_ambience(&city);
    EXPECT_EQ(s->get_queued(), 0);

    fast.actor_id = actors.add(nullptr);
    int tries = 0;
    // Chance decides in which update the loop starts, so the test tries again up to a limit. For
    // the same reason the checks that nothing starts run 300 updates instead of one.
    while (s->get_queued() == 0 && tries++ < 1000)
        sound_man.update_traffic_ambience(&city);
    ASSERT_EQ(s->get_queued(), 1);
    EXPECT_GT(tries, 0);
    // The listener is still at height 0, where the height factor is 1, so this is the record's own
    // gain.
    EXPECT_FLOAT_EQ(s->gain, 0.8f);
    EXPECT_GE(s->pitch, 0.9f);
    EXPECT_LE(s->pitch, 1.1f);
    EXPECT_TRUE(s->looping);
    EXPECT_EQ(s->get_state(), AL_STATE_PLAYING);

    ViewCamera camera;
    camera.init();
    // Looking straight down puts the eye above the target, so the distance is the listener's
    // height: 1800 gives the factor 0.5 and a gain of 0.4, and 5000 lies above the upper limit of
    // 3000.
    camera.tilt = float(M_PI / 2);
    camera.distance = 1800;
    sound3d.listener->set_from_camera(camera);
    sound_man.update_traffic_ambience(&city);
    EXPECT_FLOAT_EQ(s->gain, 0.5f * 0.8f);
    camera.distance = 5000;
    sound3d.listener->set_from_camera(camera);
    sound_man.update_traffic_ambience(&city);
    EXPECT_FLOAT_EQ(s->gain, 0.0f);
    EXPECT_EQ(s->get_state(), AL_STATE_PLAYING); // silent, still playing

    // Stopped from outside: the next update takes the buffer off, so the loop may start again.
    s->stop();
    sound_man.update_traffic_ambience(&city);
    EXPECT_EQ(s->get_queued(), 0);

    // Cars hidden by the developer key: nothing.
    object_type_enabled[SoundMan::CAR_OBJECT_TYPE] = 0;
    for (int i = 0; i < 300; ++i)
        sound_man.update_traffic_ambience(&city);
    EXPECT_EQ(s->get_queued(), 0);
    base_view_actors = nullptr;
    // The cars are locals of this test, so the array must let go of them before they vanish.
    car_array.cars.clear();
}

TEST_F(SoundManTest, TheCityViewUpdateMovesTheListenerToTheNearPlane) {
    View3D view;
    view.camera.init();
    view.camera.distance = 300;
    view.near_plane = 100;
    city_view.view3d = &view;
    sound_man.update_sound_cityview(); // no city shown: the listener stays
    EXPECT_FLOAT_EQ(sound3d.listener->position[0], -100.0f);
    City city;
    city_view.shown_city = &city;
    sound_man.update_sound_cityview();
    // The eye is 300 behind the target at -300, and the near plane lies 100 in front of it: -300 +
    // 100 = -200.
    EXPECT_FLOAT_EQ(sound3d.listener->position[0], -200.0f);
}

TEST_F(SoundManTest, TheContestLoopPlaysWhileTheContestIsActive) {
    Place place;
    place_view.shown_place = &place;
    sound_man.update_sound_placeview();
    EXPECT_EQ(sound_man.contest_source->get_queued(), 0);
    // A contest name is what makes the place's contest active.
    place.set_contest_name("HARBOUR.TXT");
    sound_man.update_sound_placeview();
    EXPECT_EQ(sound_man.contest_source->get_queued(), 1);
    EXPECT_EQ(sound_man.contest_source->get_state(), AL_STATE_PLAYING);
    EXPECT_FLOAT_EQ(sound_man.contest_source->gain, 0.7f);
    sound_man.update_sound_placeview(); // queued once only
    EXPECT_EQ(sound_man.contest_source->get_queued(), 1);
    sound_man.stop_all(true, true);
    EXPECT_EQ(sound_man.contest_source->get_queued(), 0);
}

TEST_F(SoundManTest, VoiceClipsPlayAtTheListenerAndAreReapedWhenDone) {
    sound_man.play_voice("RESOURCE\\WAVE.RES", "VOICE.WAV", true);
    ASSERT_NE(sound_man.voice_buffer, nullptr);
    EXPECT_TRUE(sound_man.is_voice_playing());
    EXPECT_EQ(sound_man.voice_source->relative, 1);
    EXPECT_GT(sound_man.voice_buffer->size, 0);
    // Counted with the clip loaded. An equal number after the second call shows that the old
    // clip's buffer was released and not just left behind.
    const int32_t buffers = sound3d.buffer_count;
    // A new clip replaces the current one.
    sound_man.play_voice("RESOURCE\\WAVE.RES", "VOICE.WAV", true);
    EXPECT_EQ(sound3d.buffer_count, buffers);
    loopback.peak(LoopbackDevice::RATE / 5);
    // The clip of 100 ms has ended in the time rendered above, but its buffer is freed only by an
    // update. That works with no city shown as well.
    sound_man.update_sound_cityview();
    EXPECT_EQ(sound_man.voice_buffer, nullptr);
    EXPECT_EQ(sound3d.buffer_count, buffers - 1);
    EXPECT_FALSE(sound_man.is_voice_playing());
}

TEST_F(SoundManTest, MusicCuesAndVolumes) {
    // Cues run from 1 to 29. The type is signed, so the values below zero have to be turned down
    // as well as 0 and 30.
    for (int8_t cue : {0, 30, -1, -128})
        EXPECT_EQ(SoundMan::music_routine(cue), nullptr) << int(cue);
    EXPECT_STREQ(SoundMan::music_routine(1), "StopMusic");
    EXPECT_STREQ(SoundMan::music_routine(2), "FadeOutTitleTrack");
    EXPECT_STREQ(SoundMan::music_routine(3), "MusicTitleTrack");
    EXPECT_STREQ(SoundMan::music_routine(16), "InsertObject");
    EXPECT_STREQ(SoundMan::music_routine(29), "ExteriorUpgrade");
    // Cues 4 and 5 pick one of several routines by chance; fifty draws make it likely that a
    // number out of range would show.
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(std::regex_match(SoundMan::music_routine(4), std::regex("MusicRestaurant[1-6]")));
        EXPECT_TRUE(std::regex_match(SoundMan::music_routine(5), std::regex("MusicAdventure[1-3]")));
    }

    // Without a music script nothing runs; with one the cue's routine runs.
    sound_man.play_music(1);
    start_cue_music(dir.path("MUSIC"));
    ASSERT_NE(music_script, nullptr);
    sound_man.play_music(20);
    // Cue 30 has no routine and changes nothing, so the piece started by cue 20 plays on.
    sound_man.play_music(30);
    EXPECT_TRUE(music_plays("WIN.WAV"));

    // Each step of the 0 to 100 scale is worth 96: 50 gives (50 - 100) * 96 = -4800. Full volume
    // is 0, not a large number.
    const std::pair<int, int> music[] = {{100, 0}, {0, -9600}, {50, -4800}};
    for (const auto& m : music) {
        sound_man.set_music_volume(m.first);
        EXPECT_EQ(music_player.volume, m.second);
    }
    // Stopped here and not in TearDown, since the music uses the sound layer that TearDown takes
    // away.
    stop_cue_music();
    sound_man.set_effects_volume(40);
    float gain = 0;
    // The effects volume acts on the listener, so it covers all sources of the layer at once.
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.4f);
}

TEST_F(SoundManTest, APlayedEffectIsHeardAndMutedStoppedOrDamagedOnesAreSilent) {
    const int frames = 441; // the click's 20 ms
    // The mixer dithers its 16-bit output: silence is a sample or two of noise.
    const int silent = 16;
    EXPECT_LT(loopback.peak(frames), silent);
    int16_t n = sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
    ASSERT_GT(n, 0);
    // Each call of peak() also moves the device on by that many frames. The click is used up
    // afterwards, and every step below has to play a new one.
    EXPECT_GT(loopback.peak(frames), 5000);

    n = sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
    channel_source(n)->set_mute(1);
    EXPECT_LT(loopback.peak(frames), silent);
    // Unmuted for later plays on this channel; the muted click has run out by now.
    channel_source(n)->set_mute(0);

    n = sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
    sound_man.stop_channel(n);
    EXPECT_LT(loopback.peak(frames), silent);

    n = sound_man.try_play_sound("I_BUTTON", 0, 0, 0);
    sound_man.stop_all(false, false);
    EXPECT_LT(loopback.peak(frames), silent);

    // A damaged wave still gets a channel, so the caller sees a normal play and only the output is
    // silent.
    EXPECT_GT(sound_man.try_play_sound("QUIET", 0, 0, 0), 0);
    EXPECT_LT(loopback.peak(frames), silent);
}

// The scripts' speech: a new clip stops the one playing, and a WAIT on it ends with the clip.
TEST_F(SoundManTest, AScriptWaitOnPlaySoundEndsWhenTheClipEnds) {
    sound_man.play_voice("RESOURCE\\WAVE.RES", "VOICE.WAV", true);
    ASSERT_TRUE(sound_man.is_voice_playing());
    const int32_t buffers = sound3d.buffer_count;
    ScriptStatementCompile root;
    root.set_parent(nullptr);
    ASSERT_TRUE(root.compile(
        "\"S\" { WAIT { FUNC(\"play_sound\", \"RESOURCE\\WAVE.RES\", \"VOICE.WAV\", 1) } EXIT }"));
    // run() answers 0 while the script waits and -1 once it has come to its end. Starting the clip
    // and beginning to wait happen in this one call.
    EXPECT_EQ(root.run(4, nullptr), 0);
    EXPECT_EQ(sound3d.buffer_count, buffers); // the clip playing was replaced
    EXPECT_TRUE(sound_man.is_voice_playing());
    EXPECT_EQ(root.run(4, nullptr), 0);
    loopback.peak(LoopbackDevice::RATE / 5);
    // Takes the finished clip off, as the game's own update would, before the script looks at it
    // again.
    sound_man.update_sound_cityview();
    EXPECT_EQ(root.run(4, nullptr), -1);

    // A member the archive lacks plays nothing and does not wait.
    platform_message_box_script({MBA_OK});
    ScriptStatementCompile missing;
    missing.set_parent(nullptr);
    ASSERT_TRUE(missing.compile(
        "\"S\" { WAIT { FUNC(\"play_sound\", \"RESOURCE\\WAVE.RES\", \"NONE.WAV\", 1) } EXIT }"));
    // The script ends in its first run. The earlier clip is over already, so silence here means
    // that nothing new was started.
    EXPECT_EQ(missing.run(4, nullptr), -1);
    EXPECT_FALSE(sound_man.is_voice_playing());
    EXPECT_EQ(platform_message_box_shown_count(), 0); // a member the archive lacks is silence

    // An archive that is not there is named, and the game goes on.
    sound_man.play_voice("RESOURCE\\WAVE.RES", "VOICE.WAV", true);
    ScriptStatementCompile absent;
    absent.set_parent(nullptr);
    ASSERT_TRUE(absent.compile(
        "\"S\" { WAIT { FUNC(\"play_sound\", \"RESOURCE\\NOSUCH.RES\", \"V.WAV\", 0) } EXIT }"));
    EXPECT_EQ(absent.run(4, nullptr), -1);
    EXPECT_FALSE(sound_man.is_voice_playing());
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("NOSUCH.RES"), std::string::npos);
    // The log is shared by all tests and would spoil the next one that counts boxes.
    platform_message_box_reset_log();
}

// A movie silences the game's sound first; one that does not open leaves the game running
// under the fader's five-second fade-in.
TEST_F(SoundManTest, AMovieThatDoesNotOpenStopsTheSoundAndFadesIn) {
    sound_man.play_voice("RESOURCE\\WAVE.RES", "VOICE.WAV", true);
    ASSERT_TRUE(sound_man.is_voice_playing());
    // Idle beforehand, so that the fade-in seen below can only come from the movie call.
    screen_fader.state = ScreenFader::IDLE;
    ScriptStatementCompile root;
    root.set_parent(nullptr);
    ASSERT_TRUE(root.compile("\"S\" { FUNC(\"play_movie\", \"NOSUCH.OGG\") EXIT }"));
    // The script runs through to its end at once: a movie that fails to open does not hold it up.
    EXPECT_EQ(root.run(4, nullptr), -1);
    EXPECT_FALSE(sound_man.is_voice_playing());
    EXPECT_FALSE(video_player.is_open());
    EXPECT_TRUE(screen_fader.is_fading_in());
    EXPECT_EQ(screen_fader.fade_in_seconds, 5u);
    // The fader is global; its state and duration are set back so that later tests do not start in
    // the middle of a fade.
    screen_fader.state = ScreenFader::IDLE;
    screen_fader.fade_in_seconds = 3;
}
