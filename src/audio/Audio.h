#pragma once
// The older sound layer kept beside the sound manager: short wave effects from the archive
// "RESOURCE\A_WAVE2.RES" or from memory images (8 slots), one-shot streams of wave files
// (4) and looping music streams with fades (4), plus CD audio and the CD line volume.
//
// It runs on OpenAL objects of its own. Levels come as hundredths of a decibel (gain
// 10^(v / 2000), -10000 silent) and pans from -10000 to 10000: a pan p places the mono
// source relative to the listener at angle a = p / 10000 x 90 degrees on the unit half-circle
// in front, (sin a, 0, -cos a), so -10000 is hard left, 0 straight ahead and 10000 hard right
// with the mixer's equal-power panning in between. A stream is a source with a queue of four
// segments; the segments the source has finished stand for the play cursor and are refilled
// by `service_streams`. CD audio and the system mixer have no counterpart here: opening the
// CD device fails, so CD stays off.
#include "core/ResLx.h"
#include "core/ResX.h"

#include "audio/DsLevel.h"

#include <cstdint>
#include <cstdio>

class Audio {
public:
    static constexpr int32_t EFFECT_SLOTS = 8;
    static constexpr int32_t STREAM_SLOTS = 4;
    static constexpr int32_t MUSIC_SLOTS = 4;
    static constexpr int32_t SEGMENTS = 4;
    static constexpr int32_t WORK_BUFFER_SIZE = 32768;
    static constexpr int32_t STREAM_WORK_SIZE = 16384;
    static constexpr int32_t MUSIC_SEGMENT = 4096;
    static constexpr char EFFECT_ARCHIVE[] = "RESOURCE\\A_WAVE2.RES";

    // The wave a header describes: where its samples lie and how they are laid out.
    struct Wave {
        int32_t data_offset = 0; // from the start of the image
        int32_t data_length = 0;
        uint16_t format_tag = 0;
        uint16_t channels = 0;
        uint32_t samples_per_sec = 0;
        uint32_t avg_bytes_per_sec = 0;
        uint16_t block_align = 0;
        uint16_t bits_per_sample = 0;
    };
    struct EffectSlot {
        uint32_t source = 0; // OpenAL names, 0 = empty
        uint32_t buffer = 0;
        int32_t key = 0;
        uint32_t start = 0;    // ms
        uint32_t duration = 0; // ms
        int32_t volume = 0;
        int32_t pan = 0;
    };
    struct StreamSlot {
        uint32_t source = 0;
        uint32_t buffers[SEGMENTS] = {};
        int32_t key = 0;
        std::FILE* file = nullptr;
        uint16_t fill_index = 0;
        uint16_t segment_size = 0;
        uint8_t looping = 0; // cleared once the file gave a short read
        int32_t data_left = 0;
        int32_t al_format = 0;
        int32_t rate = 0;
        int32_t align = 1; // bytes of one sample frame
        int32_t volume = 0;
        int32_t pan = 0;
    };
    struct MusicSlot {
        uint32_t source = 0;
        uint32_t buffers[SEGMENTS] = {};
        std::FILE* file = nullptr;
        int32_t loop_offset = 0; // bytes from the file start
        int32_t data_end = 0;    // bytes from the file start
        uint16_t fill_index = 0;
        uint32_t fade_stamp = 0;
        int32_t fade_rate = 0; // hundredths of a decibel per ms
        int32_t al_format = 0;
        int32_t rate = 0;
        int32_t align = 1; // bytes of one sample frame
        int32_t volume = 0;
        int32_t pan = 0;
    };

    uint8_t available = 0;
    uint8_t member_reader_on = 0;
    uint8_t sound_on = 0;
    uint8_t cd_on = 0;
    uint8_t members_enabled = 0;
    uint8_t effects_enabled = 0;
    uint8_t cd_enabled = 0;
    uint8_t* member_buffer = nullptr;
    uint8_t* work_buffer = nullptr;
    int32_t member_buffer_size = 0;
    int32_t work_buffer_size = 0;
    ResX member_archive;
    ResLx effect_archive;
    EffectSlot effects[EFFECT_SLOTS];
    int32_t effect_key = 0;
    StreamSlot streams[STREAM_SLOTS];
    int32_t stream_key = 0;
    int32_t master_volume = 0;
    uint8_t service_needed = 0;
    MusicSlot music[MUSIC_SLOTS];

    Audio() = default;
    ~Audio() { deinit(); }
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    int32_t init();
    void deinit();

    int32_t play_effect_named(const char* member_name, int32_t volume, int32_t pan);
    int32_t play_effect(int32_t member, int32_t volume, int32_t pan);
    // `image_bytes` bounds what is read of the image (0 = trust its header).
    int32_t play_effect_image(const uint8_t* image, int32_t volume, int32_t pan, int32_t image_bytes = 0);
    int32_t count_free_effect_slots();
    bool stop_effect(int32_t key);
    bool is_effect_playing(int32_t key);
    bool any_effect_playing();

    int32_t play_stream(const char* path, int32_t volume, int32_t pan);
    bool stop_stream(int32_t key);
    bool is_stream_playing(int32_t key);
    void set_stream_level(int32_t key, int32_t volume, int32_t pan);

    int32_t play_music_stream(const char* path, int32_t loop_start, int32_t volume, int32_t pan);
    void stop_music_stream(int32_t n);
    void set_music_level(int32_t n, int32_t volume, int32_t pan);
    DsLevel get_music_level(int32_t n);
    void set_music_fade(int32_t n, int32_t rate);
    bool is_music_fading(int32_t n);

    void service_streams();
    void stop_all();

    bool play_cd_track(int32_t track);
    void stop_cd();
    bool is_cd_playing();

    void set_master_volume(int32_t percent);
    int32_t to_ds_volume(int32_t percent) const;
    int32_t from_ds_volume(int32_t value) const;

    void set_cd_volume_percent(int32_t percent);
    void set_cd_volume(int32_t raw);
    int32_t get_cd_volume();

    void enable_member_reader() { member_reader_on = 1; }
    bool load_member(const char* name);
    void stop_member();
    void release_member_reader();
    void enable_members(uint8_t flag);
    void enable_effects(uint8_t flag);
    void enable_cd(uint8_t flag);

    // Finds the "data" chunk of a wave image of `length` bytes, walking its chunks up to the
    // end of its RIFF size, and takes the format chunk before it; false when there is none,
    // a chunk runs past that end or the format is damaged. The data chunk's length is as
    // stored: the caller measures it against what it holds.
    static bool find_data_chunk(const uint8_t* image, int32_t length, Wave& wave);
    // Effect and stream keys: 1, 2, ... wrapping from the largest signed value back to 1.
    static int32_t next_key(int32_t& counter);
    // Segment size of a one-shot stream: the size among 3584 to 4096 (steps of 32) leaving
    // the smallest remainder of the data length modulo four segments.
    static int32_t stream_segment_size(int32_t data_length);
    static float gain_for(int32_t volume);
    int32_t query_zero() const { return 0; }
    void nothing() {}

private:
    bool open_direct_sound();
    bool open_cd();
    void close_cd();
    void release_direct_sound();
    int32_t play_effect_data(const Wave& wave, const uint8_t* data, int32_t volume, int32_t pan);
    void release_effect(EffectSlot& slot);
    void release_stream(StreamSlot& slot);
    void release_music(MusicSlot& slot);
    bool grow_work_buffer(int32_t size);
    bool effect_ended(const EffectSlot& slot, uint32_t now) const;
    bool service_stream(StreamSlot& slot);
    bool service_music(MusicSlot& slot, uint32_t now);
};

extern Audio audio;
// The CD line volume read at init and restored at deinit; -1 when none was read.
extern int32_t audio_saved_cd_volume;
