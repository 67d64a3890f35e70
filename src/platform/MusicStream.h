#pragma once
// The music output: one stream at a time on an OpenAL source of its own, decoded by
// `PcmDecoder` into a short queue of buffers that a thread of its own keeps filled, so that a
// long load on the game thread does not starve the music. The game thread only posts commands;
// the thread opens files, refills the queue and moves the gain along its fades.
//
// Two gains multiply: the output's volume (set by the player) and the fade of the piece that
// plays (a fade-out stops the piece when it reaches silence).
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class PcmDecoder;

class MusicStream {
public:
    static constexpr int BUFFER_COUNT = 4;
    static constexpr int BUFFER_MS = 125; // of sound per buffer
    static constexpr int POLL_MS = 5;     // the thread's pace

    MusicStream() = default;
    ~MusicStream() { stop(); }
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Creates the source and the buffers on the current OpenAL context and starts the thread.
    bool start();
    // Ends the thread and deletes the OpenAL objects.
    void stop();
    bool is_started() const { return source != 0; }

    // Replaces what plays with the file (a resolved path); `loop` plays it again at its end.
    // A file that cannot be read stops what played and plays nothing.
    void play(const std::string& path, bool loop);
    // Fades what plays to silence over `ms`, then stops it.
    void fade_out(int32_t ms);
    void stop_playing();
    // The output's gain (0 to 1), reached linearly after `ms` (0 = at once).
    void set_gain(float gain, int32_t ms);
    // Drops the decoder of a piece that has ended.
    void collect_garbage();

    // True from a play until the piece ends or is stopped (also while the command waits).
    bool is_playing();
    // The same, for that file only.
    bool is_playing(const std::string& path);
    uint32_t source_name() const { return source; }
    uint32_t buffer_name(int i) const { return buffers[i]; }

private:
    struct Ramp {
        float from = 1, to = 1;
        uint64_t start_ms = 0;
        int32_t length_ms = 0;
        float at(uint64_t now) const;
        bool done(uint64_t now) const { return now >= start_ms + uint64_t(length_ms); }
    };

    uint32_t source = 0;
    uint32_t buffers[BUFFER_COUNT] = {};
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;

    // Guarded by `mutex`.
    std::string pending_path;
    bool pending_play = false;
    bool pending_loop = false;
    std::string current_path;
    bool playing = false;
    bool looping = false;
    bool fading_out = false;
    bool decoder_ended = false;
    PcmDecoder* decoder = nullptr;
    Ramp volume;
    Ramp fade;
    float applied_gain = -1; // last sent to the source

    void run();
    void start_pending(uint64_t now);
    void end_piece();
    bool fill(uint32_t buffer);
    void refill();
    void apply_gain(uint64_t now);
    static uint64_t now_ms();
};
