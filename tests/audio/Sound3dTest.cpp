// The OpenAL layer: start-up and its question, the values it sets, the pools, queue reference
// counts with the play/stop trick, mute and the listener that follows a camera.
#include "support/TestPaths.h"
#include "AudioTestSupport.h"
#include "platform/MessageBox.h"
#include "scene/ViewCamera.h"
#include "tables/GamePlayRes.h"

#include <AL/alut.h>

#include <cmath>
#include <string>

namespace {
// Loads 32 zero samples of 16 bits, mono, so the buffer is a real one that a source can queue. The
// layer must be started: without it new_buffer() answers null and load_pcm would be called on
// nothing.
AlBuffer* silent_buffer() {
    AlBuffer* b = sound3d.new_buffer();
    const int16_t silence[32] = {};
    b->load_pcm(silence, sizeof silence, 1, LoopbackDevice::RATE, 16);
    return b;
}

// The layer does nothing and answers null while it is not started.
void expect_silent_layer() {
    EXPECT_FALSE(sound3d.is_started());
    EXPECT_EQ(sound3d.listener, nullptr);
    EXPECT_EQ(sound3d.new_buffer(), nullptr);
    EXPECT_EQ(sound3d.new_source(), nullptr);
    EXPECT_EQ(sound3d.find_buffer(1), nullptr);
    // The value asked for differs from the present one whichever that is, so an unchanged field
    // proves that the call was ignored.
    const uint8_t model = sound3d.distance_model;
    sound3d.set_distance_model(model == 1 ? 0 : 1);
    EXPECT_EQ(sound3d.distance_model, model);
    // The manager reads its tuning values as it starts: the sample tuning serves when none is loaded.
    const bool had_tuning = game_play_res.section_count > 0;
    // Loaded only if no tuning is there, and freed again after init(), so that other tests find
    // the table as it was.
    if (!had_tuning) game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    sound_man.init();
    if (!had_tuning) game_play_res.free();
    EXPECT_EQ(sound_man.traffic_source, nullptr);
    EXPECT_EQ(sound_man.get_channel(11).source, nullptr);
    EXPECT_EQ(sound_man.try_play_sound("I_BUTTON", 0, 0, 0), 0);
    EXPECT_EQ(sound_man.find_free_channel(10, 0, 0), 0);
    sound_man.stop_all(false, true);
    sound_man.set_effects_volume(50);
    sound_man.play_voice("RESOURCE\\VOICE.RES", "V.WAV", true);
    EXPECT_FALSE(sound_man.is_voice_playing());
    sound_man.deinit();
}
} // namespace

// OpenAL that cannot start (ALUT already holds the device) asks whether to go on silently.
TEST(Sound3dStart, AFailedStartAsksAndYesOrNobodyRunsSilent) {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(alutInit(nullptr, nullptr));
    for (bool scripted : {true, false}) {
        SCOPED_TRACE(scripted ? "answered Yes" : "nobody answers");
        platform_message_box_reset_log();
        setenv("MORVANTA_NO_DIALOGS", "1", 1);
        if (scripted) platform_message_box_script({MBA_YES});
        sound3d.init();
        EXPECT_EQ(platform_message_box_shown_count(), 1);
        EXPECT_EQ(platform_message_box_last_text(), "do you want to continue without sound effects?");
        expect_silent_layer();
    }
    // OpenAL's mixing threads run: the death test starts a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child process runs this test anew from its top down to the
    // statement below, so the loop above and this scripted No happen there as well.
    platform_message_box_script({MBA_NO});
    EXPECT_EXIT(sound3d.init(), ::testing::ExitedWithCode(253), "");
    platform_message_box_reset_log();
    // Gives the device back; while ALUT holds it, every later sound3d.init() in this process would
    // fail too.
    alutExit();
}

TEST(Sound3dStart, AGoodStartSetsDistanceModelDopplerSourceDefaultsAndTheListener) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    sound3d.init();
    ASSERT_TRUE(sound3d.is_started());
    // Emptied before the second start, so that a count of 0 below speaks of that start alone.
    platform_message_box_reset_log();
    sound3d.init(); // once started, a second start changes nothing
    EXPECT_TRUE(sound3d.is_started());
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    // A factor of 0 switches the Doppler effect off, whatever the velocity beside it.
    EXPECT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.0f);
    EXPECT_EQ(alGetFloat(AL_DOPPLER_VELOCITY), 343.0f);

    // The parameters are read back from OpenAL by the source's name and not from the fields of
    // AlSource, so the test sees what was really sent.
    AlSource* s = sound3d.new_source();
    ASSERT_NE(s, nullptr);
    const std::pair<ALenum, float> defaults[] = {{AL_PITCH, 1.0f},
                                                 {AL_GAIN, 1.0f},
                                                 {AL_MIN_GAIN, 0.0f},
                                                 {AL_MAX_GAIN, 1.0f},
                                                 {AL_CONE_OUTER_GAIN, 1.0f},
                                                 {AL_CONE_INNER_ANGLE, 360.0f},
                                                 {AL_CONE_OUTER_ANGLE, 360.0f},
                                                 {AL_MAX_DISTANCE, 10000000.0f},
                                                 {AL_REFERENCE_DISTANCE, 1000.0f},
                                                 {AL_ROLLOFF_FACTOR, 1.0f}};
    for (const auto& d : defaults) {
        // Starts at -1, which matches no default, so a query that fails cannot pass. The tolerance
        // below is relative: 100 for the maximum distance of 10000000, and 0 for AL_MIN_GAIN,
        // which must be exact.
        float v = -1;
        alGetSourcef(s->name, d.first, &v);
        EXPECT_NEAR(v, d.second, d.second * 1e-5f) << "parameter " << d.first;
    }

    // The default listener stands at (-100, 0, 0), facing +x with +z up.
    float p[3], o[6], gain = 0;
    alGetListenerfv(AL_POSITION, p);
    // OpenAL gives six floats here: the forward vector first, then the up vector.
    alGetListenerfv(AL_ORIENTATION, o);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(p[0], -100.0f);
    EXPECT_NEAR(p[1], 0.0f, 1e-5f);
    EXPECT_NEAR(p[2], 0.0f, 1e-5f);
    const float facing[6] = {1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(o[i], facing[i], 1e-6f) << i;
    EXPECT_EQ(gain, 1.0f);

    // The source made above is still in the pool; shutting down has to release it.
    sound3d.shutdown();
    EXPECT_FALSE(sound3d.is_started());
    EXPECT_EQ(sound3d.source_count, 0);
    EXPECT_EQ(sound3d.sources, nullptr);
}

using Sound3dLayer = AudioTest;

// The capacity moves in steps of 32. The 33rd buffer takes it from 32 to 64, and a step is given
// back once a full 32 entries are free, not at the first free one.
TEST_F(Sound3dLayer, PoolsStaySortedAndGrowAndShrinkBy32) {
    std::vector<AlBuffer*> made;
    for (int i = 0; i < 33; ++i)
        made.push_back(silent_buffer());
    EXPECT_EQ(sound3d.buffer_count, 33);
    EXPECT_EQ(sound3d.buffer_capacity, 64);
    // Strictly rising names also mean that no buffer stands in the pool twice.
    for (int i = 1; i < sound3d.buffer_count; ++i)
        EXPECT_LT(sound3d.buffers[i - 1]->name, sound3d.buffers[i]->name);
    for (AlBuffer* b : made)
        EXPECT_EQ(sound3d.find_buffer(b->name), b);

    sound3d.delete_buffer(made[5]);
    EXPECT_EQ(sound3d.buffer_capacity, 32); // 32 entries free: one step less
    // Leaves 31 of 32 entries used. One free entry is not a full step, so the capacity stays.
    sound3d.delete_buffer(made[0]);
    EXPECT_EQ(sound3d.buffer_count, 31);
    EXPECT_EQ(sound3d.buffer_capacity, 32);
    EXPECT_EQ(sound3d.find_buffer(made[1]->name), made[1]);
    // Numbers 0 and 5 are gone already and must not be deleted twice. The last deletion leaves 32
    // entries free, so the capacity falls to 0 and the array itself goes.
    for (size_t i = 1; i < made.size(); ++i)
        if (i != 5) sound3d.delete_buffer(made[i]);
    EXPECT_EQ(sound3d.buffer_count, 0);
    EXPECT_EQ(sound3d.buffer_capacity, 0);
    EXPECT_EQ(sound3d.buffers, nullptr);
}

// OpenAL lets only processed buffers be unqueued, and stopping a source in its initial state does
// nothing. Such a source has to be played for a moment and then stopped before its buffers come
// off; without that they would stay queued and their counts would never fall.
TEST_F(Sound3dLayer, AQueuedSourceThatNeverPlayedReleasesItsBuffersWhenStopped) {
    AlSource* s = sound3d.new_source();
    AlBuffer* a = silent_buffer();
    AlBuffer* b = silent_buffer();
    s->queue(a);
    s->queue(b);
    EXPECT_EQ(s->get_state(), AL_STATE_INITIAL);
    EXPECT_EQ(a->ref_count, 1);
    s->stop_and_unqueue();
    EXPECT_EQ(s->get_queued(), 0);
    EXPECT_EQ(a->ref_count, 0);
    EXPECT_EQ(b->ref_count, 0);
    // Buffers that are not auto-release stay for their owner.
    EXPECT_EQ(sound3d.find_buffer(a->name), a);

    // A hundred queue entries come off in steps of 64.
    for (int i = 0; i < 100; ++i)
        s->queue(a);
    // The count is of queue entries, not of sources: one buffer queued a hundred times on one
    // source counts 100. The removal below therefore takes two steps, 64 and then 36.
    EXPECT_EQ(a->ref_count, 100);
    s->play();
    s->stop_and_unqueue();
    EXPECT_EQ(a->ref_count, 0);
    EXPECT_EQ(s->get_queued(), 0);
}

TEST_F(Sound3dLayer, ASharedAutoReleaseBufferLivesUntilTheLastUnqueue) {
    AlSource* s1 = sound3d.new_source();
    AlSource* s2 = sound3d.new_source();
    AlBuffer* b = silent_buffer();
    // Copied now because the buffer object is gone after the last unqueue, when the name is still
    // needed to ask the pool and OpenAL about it.
    const uint32_t name = b->name;
    b->set_auto_release(1);
    s1->queue(b);
    s2->queue(b);
    // OpenAL Soft reports no processed buffers while a source loops, so an unqueue that relied on
    // that number alone would leave the buffer on.
    s1->set_looping(1); // a looping source unqueues too
    s1->play();
    s2->play();
    s1->stop_and_unqueue();
    // Must be an ASSERT: if the buffer had been released too early, the next line would read a
    // deleted object.
    ASSERT_EQ(sound3d.find_buffer(name), b);
    EXPECT_EQ(b->ref_count, 1);
    s2->stop_and_unqueue();
    EXPECT_EQ(sound3d.find_buffer(name), nullptr);
    EXPECT_EQ(sound3d.buffer_count, 0);
    EXPECT_FALSE(alIsBuffer(name));
}

// The field holds the gain asked for, while OpenAL gets 0 as long as the mute is on. Unmuting
// sends the field as it is then, here 0.25 and not the 0.5 from before the mute.
TEST_F(Sound3dLayer, MuteSendsGainZeroAndKeepsTheStoredGain) {
    AlSource* s = sound3d.new_source();
    float gain = -1;
    s->set_gain(0.5f);
    s->set_mute(1);
    alGetSourcef(s->name, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    EXPECT_EQ(s->gain, 0.5f);
    s->set_gain(0.25f); // a change while muted is kept, not sent
    alGetSourcef(s->name, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    s->set_mute(0);
    alGetSourcef(s->name, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.25f);

    AlListener* l = sound3d.listener;
    l->set_gain(0.8f);
    l->set_mute(1);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    l->set_mute(0);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.8f);
}

TEST_F(Sound3dLayer, TheListenerStandsAtTheCamerasEye) {
    struct Case {
        float heading, tilt, distance;
        float position[3], forward[3], up[3];
    };
    const float half_pi = float(M_PI / 2);
    // The eye stands at the target less the forward vector times the distance: with target (1, 2,
    // 3), heading 0 and distance 100 it is (1 - 100, 2, 3). Looking straight down, up cannot be +z
    // any more and becomes the direction of the heading, +x.
    const Case cases[] = {
        {0, 0, 100, {-99, 2, 3}, {1, 0, 0}, {0, 0, 1}},
        {half_pi, 0, 10, {1, -8, 3}, {0, 1, 0}, {0, 0, 1}},
        {0, half_pi, 10, {1, 2, 13}, {0, 0, -1}, {1, 0, 0}}, // looking straight down
    };
    for (const Case& c : cases) {
        ViewCamera camera;
        camera.init();
        camera.target = {1, 2, 3};
        camera.heading = c.heading;
        camera.tilt = c.tilt;
        camera.distance = c.distance;
        sound3d.listener->set_from_camera(camera);
        float p[3], o[6];
        alGetListenerfv(AL_POSITION, p);
        alGetListenerfv(AL_ORIENTATION, o);
        for (int i = 0; i < 3; ++i) {
            // Positions get a wider tolerance than directions because neighbouring floats near 99
            // already lie about 8e-6 apart.
            EXPECT_NEAR(p[i], c.position[i], 1e-4f) << i;
            EXPECT_NEAR(o[i], c.forward[i], 1e-6f) << i;
            EXPECT_NEAR(o[3 + i], c.up[i], 1e-6f) << i;
        }
    }
}
