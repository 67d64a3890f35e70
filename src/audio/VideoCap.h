#pragma once
// Records frames of the game's picture into an Ogg Theora movie, the movie format of this
// build. The caller starts it with a file name, the engine pixel format and the frame size,
// hands it one picture per frame with its time in milliseconds, and stops it to finish the
// file. Starting is gated by the movie switch of the shell.
//
// The recording profile is the text file "320x240.prx" in the current folder, one
// "name value" pair a line: "fps" (1 to 60), "quality" (0 to 63) and "keyframe" (the
// key-frame interval in frames, 1 to 1000); a missing, unreadable or incomplete profile
// means capture does not start. Pictures lie bottom-up in memory (the first row is the
// bottom one), as the movie reader hands them back. Frames are placed on the profile's frame
// rate by their time from the first frame: a gap repeats the previous picture, and a second
// frame for a slot already taken is dropped.
#include <cstdint>
#include <cstdio>
#include <vector>

struct th_enc_ctx;

class VideoCap {
public:
    static constexpr char PROFILE[] = "320x240.prx";

    struct Profile {
        int32_t fps = 0;
        int32_t quality = -1;
        int32_t keyframe = 0;
    };

    int32_t started = 0;
    int32_t bytes_per_pixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* sample_buffer = nullptr; // width x height x bytes per pixel
    int32_t video_input = -1;         // 0 while a writer runs, -1 when none
    th_enc_ctx* writer = nullptr;
    int64_t last_sample_time = 0; // of the last frame handed in, 100-nanosecond units

    VideoCap() = default;
    ~VideoCap() { stop(); }
    VideoCap(const VideoCap&) = delete;
    VideoCap& operator=(const VideoCap&) = delete;

    void start(const char* file_name, int32_t unused, int32_t engine_format, int32_t frame_width,
               int32_t frame_height);
    void write_frame(const uint8_t* picture, uint32_t time_ms);
    void stop();

    // Bytes per pixel of an engine pixel format the writer takes, 0 for any other.
    static int32_t format_bytes(int32_t engine_format);
    // False when the profile is missing or invalid.
    static bool read_profile(const char* path, Profile& out);
    // Frames finished so far (every written slot counts, repeats included).
    int32_t frames_written() const { return frames; }

private:
    struct Output;
    Output* output = nullptr;
    int32_t engine_format = 0;
    Profile profile;
    uint32_t first_time = 0;
    int64_t held_slot = -1; // the slot of the picture held in the planes, -1 none
    int32_t frames = 0;
    std::vector<uint8_t> planes[3];

    void convert_sample();
    bool encode_held(bool last);
};
