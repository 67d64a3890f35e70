/*
 * Checks level arithmetic, WAVE parsing and playback of effects, streams and music through the
 * shared `audio` object. The first two tests call the conversions and static helpers directly,
 * without a device. The others use the AudioLayerTest fixture, which makes its scratch folder the
 * current directory, so wave files written with dir.write are found by their relative game paths.
 * Those tests start a sound, pull mixed frames with listen() and, for streams and music, call
 * service_streams() between blocks so that queued data is refilled and ended sounds are noticed.
 * Several also look into the slot arrays to see that sources, buffers and files are given back.
 */
#include "AudioLayerSupport.h"
#include "audio/DsLevel.h"
#include "audio/SoundLevel.h"
#include "core/DamagedFixture.h"

#include <chrono>
#include <cstring>
#include <thread>

TEST(SoundLevelTest, ConversionsAndOffsetRules) {
    audio.master_volume = 100;
    const DsLevel plain = DsLevel::from_sound(SoundLevel(50, 0));
    EXPECT_EQ(plain.volume, -5000);
    audio.master_volume = 50;
    // The master scales the level as a percentage before conversion: 50 at master 50 is 25, and 25
    // * 100 - 10000 = -7500.
    EXPECT_EQ(DsLevel::from_sound_with_master(SoundLevel(50, 0)).volume, -7500);
    audio.master_volume = 100;
    EXPECT_EQ(DsLevel::from_sound_with_master(SoundLevel(0, 0)).volume, -10000);
    EXPECT_EQ(DsLevel::from_sound_with_master(SoundLevel(100, 0)).volume, 0);
    // The way back drops the fraction: (10000 - 2550) / 100 = 74.5 becomes 74, while the pan
    // passes through unchanged.
    const SoundLevel back = SoundLevel::from_ds(DsLevel(-2550, 300));
    EXPECT_EQ(back.volume, 74);
    EXPECT_EQ(back.pan, 300);
    EXPECT_EQ(audio.to_ds_volume(50), -5000);
    EXPECT_EQ(audio.from_ds_volume(-5000), 50);
    audio.master_volume = 0;
    EXPECT_EQ(audio.to_ds_volume(50), -10000);
    // Master 0 has no inverse, since no level could be recovered from it, so the result is fixed
    // at 0.
    EXPECT_EQ(audio.from_ds_volume(-5000), 0);
    audio.master_volume = 0;

    struct Case {
        int32_t x, y, volume, pan;
    } cases[] = {{3, 1, 96, 200},     {40, 0, 60, 4000}, {41, 0, 0, 4100},
                 {0, 150, 0, -10000}, {0, 0, 100, 0},    {100, 0, 0, 10000}};
    // The expected pans follow 100 * (x - y), held within 10000 either way: (3, 1) gives 200 and
    // (0, 150) would give -15000 but stops at -10000. Volume still has 60 at a distance of 40 and
    // drops straight to 0 at 41, while the pan goes on being computed for silent offsets.
    for (const Case& c : cases) {
        const SoundLevel l = SoundLevel::from_offset(c.x, c.y);
        EXPECT_EQ(l.volume, c.volume) << c.x << "," << c.y;
        EXPECT_EQ(l.pan, c.pan) << c.x << "," << c.y;
    }
    // Ranged: falls by 100 over the range, silent beyond the cutoff.
    EXPECT_EQ(SoundLevel::from_offset_ranged(50, 0, 200, 100).volume, 75);
    EXPECT_EQ(SoundLevel::from_offset_ranged(101, 0, 200, 100).volume, 0);
    // A range of 0 means no falloff rather than a division by zero: inside the cutoff the volume
    // stays full.
    EXPECT_EQ(SoundLevel::from_offset_ranged(10, 0, 0, 100).volume, 100);
    EXPECT_EQ(default_sound_level.volume, 100);
}

TEST(AudioValuesTest, DataChunkKeysAndSegmentSizes) {
    Audio::Wave wave;
    std::vector<uint8_t> w = pcm_wave(100, 1);
    ASSERT_TRUE(Audio::find_data_chunk(w.data(), int32_t(w.size()), wave));
    EXPECT_EQ(wave.data_offset, 44);
    EXPECT_EQ(wave.data_length, 200);
    EXPECT_EQ(wave.channels, 1);
    // Chunks before "data" are stepped over however long (odd sizes are padded to even),
    // each checked against the RIFF size; the format must come first; a header cut short is
    // refused rather than read past.
    struct Chunks {
        int32_t extra;                                     // a LIST chunk of that size before "data"
        std::function<void(std::vector<uint8_t>&)> damage; // or null
        int32_t length;                                    // bytes handed over, -1 for all
        int32_t offset;                                    // where "data" is found, 0 for a refusal
    } chunk_cases[] = {
        {40, nullptr, -1, 92},
        {80, nullptr, -1, 132},
        {1000, nullptr, -1, 1052},
        {81,
         [](std::vector<uint8_t>& b) {
             // The pad byte goes right behind the LIST body: 36 bytes up to the chunk, 8 of chunk
             // header, 81 of body. "data" then starts its samples at 44 + 8 + 81 + 1 = 134.
             b.insert(b.begin() + 36 + 8 + 81, 0);
             // The RIFF size has to grow with the inserted byte. Adding to its lowest byte is
             // enough, as 325 (0x145) becomes 326 without a carry.
             b[4]++;
         },
         -1, 134},
        {80, [](std::vector<uint8_t>& b) { b[40] = 0xF0, b[41] = 0xFF, b[42] = 0xFF, b[43] = 0x7F; }, -1, 0},
        {80, [](std::vector<uint8_t>& b) { b[4] = 100, b[5] = b[6] = b[7] = 0; }, -1, 0},
        {0, [](std::vector<uint8_t>& b) { std::memcpy(&b[12], "LIST", 4); }, -1, 0},
        {0, [](std::vector<uint8_t>& b) { b[16] = 0xFF, b[17] = 0xFF, b[18] = 0xFF, b[19] = 0x7F; }, -1, 0},
        {0, nullptr, 40, 0},
        {80, nullptr, 130, 0},
    };
    // The wave is rebuilt for every case because the damage edits it in place, and the result is
    // reset so that values from the case before cannot satisfy the checks. The last two rows cut
    // the image inside the "data" header itself: with 80 extra bytes that header spans bytes 124
    // to 131, and 130 bytes are handed over.
    for (const Chunks& c : chunk_cases) {
        w = pcm_wave(100, 1, c.extra);
        if (c.damage) c.damage(w);
        wave = Audio::Wave();
        const bool found =
            Audio::find_data_chunk(w.data(), c.length < 0 ? int32_t(w.size()) : c.length, wave);
        EXPECT_EQ(found, c.offset != 0) << c.extra << " " << c.length;
        if (found) {
            EXPECT_EQ(wave.data_offset, c.offset);
            EXPECT_EQ(wave.data_length, 200);
            EXPECT_EQ(wave.bits_per_sample, 16);
        }
    }

    int32_t counter = 0;
    EXPECT_EQ(Audio::next_key(counter), 1);
    EXPECT_EQ(Audio::next_key(counter), 2);
    // Past the largest key the count restarts at 1, skipping 0, which the play calls return for a
    // refusal.
    counter = INT32_MAX;
    EXPECT_EQ(Audio::next_key(counter), 1);

    struct Case {
        int32_t length, size;
    } cases[] = {{16384 * 3, 4096}, {28672, 3584}, {0, 4096}, {4 * 3616 * 5, 3616}};
    // In these cases the size divides a quarter of the length evenly: 28672 / 4 = 7168 = 2 * 3584,
    // and 72320 / 4 = 18080 = 5 * 3616. An empty length gets 4096.
    for (const Case& c : cases)
        EXPECT_EQ(Audio::stream_segment_size(c.length), c.size) << c.length;
}

TEST_F(AudioLayerTest, NinthEffectIsRefusedWhileEightPlay) {
    const std::vector<uint8_t> w = pcm_wave(LoopbackDevice::RATE, 4000);
    int32_t keys[8];
    for (int32_t& k : keys) {
        k = audio.play_effect_image(w.data(), 0, 0);
        EXPECT_NE(k, 0);
    }
    // Nothing has been rendered yet, so the eight one-second effects are all still playing and
    // hold their slots.
    EXPECT_EQ(audio.play_effect_image(w.data(), 0, 0), 0);
    EXPECT_EQ(audio.count_free_effect_slots(), 0);
    // The duration is the data's length at its byte rate: one second, plus one.
    EXPECT_EQ(audio.effects[0].duration, 1001u);
    EXPECT_TRUE(audio.is_effect_playing(keys[3]));
    EXPECT_TRUE(audio.stop_effect(keys[3]));
    EXPECT_FALSE(audio.is_effect_playing(keys[3]));
    EXPECT_NE(audio.play_effect_image(w.data(), 0, 0), 0);
    // A member whose samples would run past its end is not played.
    audio.stop_all();
    EXPECT_EQ(audio.play_effect_image(w.data(), 0, 0, 100), 0);
}

TEST_F(AudioLayerTest, PanPlacesTheEffectLeftOrRight) {
    const std::vector<uint8_t> w = pcm_wave(4096, 8000);
    for (int32_t pan : {-10000, 10000}) {
        ASSERT_NE(audio.play_effect_image(w.data(), 0, pan), 0);
        const std::vector<int16_t> mix = listen(2048);
        int32_t left = 0, right = 0;
        // Only the second half of the block is measured, leaving out the frames where the mixer
        // may still be smoothing the start. The wave is 4096 frames long, so it sounds throughout
        // the 2048 rendered.
        for (size_t i = 1024; i < 2048; i++) {
            left = std::max(left, std::abs(int(mix[2 * i])));
            right = std::max(right, std::abs(int(mix[2 * i + 1])));
        }
        if (pan < 0) {
            EXPECT_GT(left, 4000);
            EXPECT_LT(right, left / 8);
        } else {
            EXPECT_GT(right, 4000);
            EXPECT_LT(left, right / 8);
        }
        audio.stop_all();
    }
}

TEST_F(AudioLayerTest, EndedEffectsAreReleasedWithTheirBuffers) {
    const std::vector<uint8_t> w = pcm_wave(256, 4000);
    ASSERT_NE(audio.play_effect_image(w.data(), 0, 0), 0);
    // The buffer's name is kept now because the slot is cleared when the effect is released.
    const uint32_t buffer = audio.effects[0].buffer;
    EXPECT_TRUE(audio.any_effect_playing());
    listen(4096);
    // The query itself is enough to have the ended effect released; no service call comes before
    // it.
    EXPECT_FALSE(audio.any_effect_playing());
    EXPECT_EQ(audio.effects[0].source, 0u);
    EXPECT_FALSE(alIsBuffer(buffer));
}

TEST_F(AudioLayerTest, StreamUsesItsSegmentSizeAndEnds) {
    dir.write("MUSIC/LONG.WAV", pcm_wave(16384, 3000)); // 32768 data bytes
    const int32_t key = audio.play_stream("MUSIC\\LONG.WAV", 0, 0);
    ASSERT_NE(key, 0);
    EXPECT_EQ(audio.streams[0].segment_size, 4096);
    EXPECT_TRUE(audio.is_stream_playing(key));
    EXPECT_TRUE(audio.service_needed);
    // Played through with regular service: the whole file sounds, then the slot empties.
    int32_t sounding = 0;
    // 40 blocks are 40960 frames, well beyond the 16384 of the file. A block uses 2048 bytes, half
    // a segment, so service comes often enough to keep the queue from running dry.
    for (int i = 0; i < 40; i++) {
        const std::vector<int16_t> mix = listen(1024);
        for (size_t f = 0; f < 1024; f++)
            sounding += std::abs(int(mix[2 * f])) > QUIET;
        audio.service_streams();
    }
    // Too few sounding frames would mean lost or interrupted segments, too many a segment played
    // twice.
    EXPECT_GT(sounding, 16384 - 256);
    EXPECT_LT(sounding, 16384 + 256);
    EXPECT_FALSE(audio.is_stream_playing(key));
    EXPECT_EQ(audio.streams[0].source, 0u);
    EXPECT_EQ(audio.streams[0].file, nullptr);
}

TEST_F(AudioLayerTest, StreamFileThatCannotBeOpenedIsRefused) {
    EXPECT_EQ(audio.play_stream("MUSIC\\NONE.WAV", 0, 0), 0);
    std::vector<uint8_t> bad = pcm_wave(100, 1, 80);
    bad[40] = 0xF0, bad[41] = 0xFF, bad[42] = 0xFF, bad[43] = 0x7F; // a chunk past the file's end
    dir.write("MUSIC/BAD.WAV", bad);
    EXPECT_EQ(audio.play_stream("MUSIC\\BAD.WAV", 0, 0), 0);
    EXPECT_EQ(audio.play_music_stream("MUSIC\\BAD.WAV", 0, 0, 0), 0);
    EXPECT_EQ(audio.streams[0].source, 0u);
}

// A wave file with a LIST chunk before its samples (8-bit stereo, 22,050 Hz): its samples
// are found, and it plays to its end as an effect and as a stream.
TEST_F(AudioLayerTest, WaveWithTextChunksBeforeItsSamplesPlays) {
    const std::vector<uint8_t> bird = real_file_fixture("wav-data-chunk-after-128-bytes__bird1.wav");
    ASSERT_EQ(bird.size(), 91358u);
    Audio::Wave wave;
    ASSERT_TRUE(Audio::find_data_chunk(bird.data(), int32_t(bird.size()), wave));
    EXPECT_EQ(wave.data_offset, 138);
    EXPECT_EQ(wave.data_length, 91220);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.bits_per_sample, 8);
    EXPECT_EQ(wave.samples_per_sec, 22050u);

    ASSERT_NE(audio.play_effect_image(bird.data(), 0, 0, int32_t(bird.size())), 0);
    // The effect must be silent before the stream starts, or its samples would count towards the
    // stream's loudness below.
    audio.stop_all();
    dir.write("SOUND/BIRD1.WAV", bird);
    const int32_t key = audio.play_stream("SOUND\\BIRD1.WAV", 0, 0);
    ASSERT_NE(key, 0);
    // 45,610 frames: the stream ends within the next 50 blocks of 1,024 frames, having sounded.
    int32_t loudest = 0;
    for (int i = 0; i < 50 && audio.is_stream_playing(key); i++) {
        for (int16_t v : listen(1024))
            loudest = std::max(loudest, std::abs(int(v)));
        audio.service_streams();
    }
    EXPECT_GT(loudest, 1000);
    EXPECT_FALSE(audio.is_stream_playing(key));
}

TEST_F(AudioLayerTest, MusicWrapsToItsLoopStartWithoutAGap) {
    dir.write("MUSIC/LOOP.WAV", pcm_wave(5000, 6000));
    const int32_t n = audio.play_music_stream("MUSIC\\LOOP.WAV", 1000, 0, 0);
    ASSERT_EQ(n, 1);
    // The loop start is given in bytes from the first sample and stored as a file offset, so 1000
    // is sample 500 and a repeat lasts 4500 frames. The 30720 frames rendered below therefore
    // cross the wrap six times.
    EXPECT_EQ(audio.music[0].loop_offset, 44 + 1000);
    int32_t silent = 0;
    for (int i = 0; i < 30; i++) {
        const std::vector<int16_t> mix = listen(1024);
        // The first 256 frames are left out, as the sound may still be rising from silence there.
        for (size_t f = i == 0 ? 256 : 0; f < 1024; f++)
            silent += std::abs(int(mix[2 * f])) <= QUIET;
        audio.service_streams();
    }
    EXPECT_EQ(silent, 0);
    EXPECT_NE(audio.music[0].source, 0u);
    audio.stop_music_stream(n);
    EXPECT_EQ(audio.music[0].source, 0u);
    EXPECT_EQ(audio.get_music_level(n).volume, -10000);
}

TEST_F(AudioLayerTest, FadeLowersTheMusicAndStopsAtSilence) {
    dir.write("MUSIC/LOOP.WAV", pcm_wave(5000, 6000));
    const int32_t n = audio.play_music_stream("MUSIC\\LOOP.WAV", 0, -100, 0);
    ASSERT_NE(n, 0);
    // The fade rate is in level units per millisecond of real time, not of rendered mix, which is
    // why the test sleeps.
    audio.set_music_fade(n, 2);
    EXPECT_TRUE(audio.is_music_fading(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    listen(4096);
    audio.service_streams();
    const int32_t once = audio.get_music_level(n).volume;
    // A sleep may last longer than asked, so 20 ms at 2 units give only an upper bound of -140;
    // the second check shows that the floor is not reached yet.
    EXPECT_LE(once, -100 - 2 * 20);
    EXPECT_GT(once, -10000);
    audio.set_music_fade(n, 100000);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    listen(4096);
    audio.service_streams();
    EXPECT_EQ(audio.get_music_level(n).volume, -10000);
    const std::vector<int16_t> mix = listen(4096);
    // The index counts samples of both channels, so starting at 4096 skips the first 2048 frames,
    // where the last level may still be dying away.
    for (size_t i = 4096; i < mix.size(); i++)
        ASSERT_LE(std::abs(int(mix[i])), QUIET);
    // Setting the level ends the fade.
    audio.set_music_level(n, -500, 0);
    EXPECT_FALSE(audio.is_music_fading(n));
    // A stopped number reads as -10000, so getting -500 back shows that n still names the music
    // after it faded out.
    EXPECT_EQ(audio.get_music_level(n).volume, -500);
}

TEST_F(AudioLayerTest, MasterVolumeShiftsWhatPlaysAndCdIsAbsent) {
    const std::vector<uint8_t> w = pcm_wave(LoopbackDevice::RATE, 4000);
    ASSERT_NE(audio.play_effect_image(w.data(), -1000, 0), 0);
    audio.set_master_volume(80);
    // Changing the master shifts a playing sound by 100 units per step instead of scaling it:
    // -1000 - 20 * 100 = -3000. At master 0 the sum would pass the floor and is held at -10000.
    EXPECT_EQ(audio.effects[0].volume, -3000);
    EXPECT_EQ(audio.master_volume, 80);
    audio.set_master_volume(0);
    EXPECT_EQ(audio.effects[0].volume, -10000);

    EXPECT_FALSE(audio.cd_on);
    EXPECT_FALSE(audio.play_cd_track(2));
    EXPECT_FALSE(audio.is_cd_playing());
    EXPECT_EQ(audio.get_cd_volume(), -1);
}
