#pragma once
// The movie player, global `video_player`: plays an Ogg movie (Theora picture, Vorbis sound)
// from "MOVIE\" through the movie decoder. The first picture stream goes into a 16-bit 5-6-5
// texture that the shell draws over the screen; the first sound stream goes, as PCM buffers,
// to an OpenAL source the caller lends. Opening needs the shell's movie switch.
#include "render/Texture2D.h"

#include <cstdint>

class AlSource;
class MovieDecoder;

// Stream states `Video::update` answers; the last two mean the video has ended.
enum : int32_t {
    VIDEO_STATE_NONE = 0,
    VIDEO_STATE_PLAYING = 1,
    VIDEO_STATE_PICTURE = 2,
    VIDEO_STATE_ENDED = 3,
    VIDEO_STATE_STOPPED = 4
};

class Video {
public:
    // What `read_sample` answers.
    enum : int32_t { SAMPLE_OTHER = -1, SAMPLE_END = 0, SAMPLE_PICTURE = 1, SAMPLE_SOUND = 2 };
    // Bytes of silence the sound is primed with.
    static constexpr int32_t PRIMING_BYTES = 768;

    uint8_t stream_open = 0;
    Texture2D* texture = nullptr;      // the picture, null while there is none
    AlSource** audio_target = nullptr; // the caller's source slot, null when the sound is not played
    uint16_t video_stream = 0;         // 1 when the movie has a picture, 0 none
    uint16_t audio_stream = 0;         // 1 when its sound is played, 0 none
    int32_t width = 0;                 // of the picture
    int32_t height = 0;
    uint16_t channels = 0;
    uint16_t bits_per_sample = 0;
    uint32_t sample_rate = 0;
    uint32_t start_clock = 0; // real clock (ms) of playback position 0; 0 = not started
    MovieDecoder* reader = nullptr;
    uint32_t last_video_time = 0;
    uint32_t last_audio_time = 0;

    Video() = default;
    ~Video() { close(); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool is_open() const { return stream_open != 0; }
    // Opens the movie; `target` is the slot of the source its sound goes to, or null.
    void open(const char* path, AlSource** target);
    // Reads what is due `elapsed_ms` after the caller started the movie; the stream state.
    int32_t update(uint32_t elapsed_ms);
    void close();
    void seek(uint32_t ms);
    bool has_video_stream() const { return is_open() && video_stream != 0; }
    bool has_audio_stream() const { return is_open() && audio_stream != 0; }
    bool has_texture() const { return is_open() && texture != nullptr; }
    bool has_audio_target() const { return is_open() && audio_target && *audio_target; }
    // The next sample, its time in `time_ms`; a picture goes into the texture with `decode_picture`.
    int32_t read_sample(bool decode_picture, uint32_t* time_ms);
    int32_t read_sample_into(Texture2D* into, bool decode_picture, uint32_t* time_ms);

private:
    uint32_t pictures_read = 0; // since the movie opened

    void fail_open();
    // Releases the texture and the reader; the movie is closed.
    void release_stream();
};

extern Video video_player;
