#pragma once
// What the movie player reads a movie through: the first picture stream as RGB 5-6-5 frames
// and the first sound stream as PCM, each sample with its time in milliseconds, read one at a
// time in the order they are due. Pictures come bottom-up (the last row first), as the
// platform's movie readers hand them over.
#include <cstdint>
#include <vector>

class MovieDecoder {
public:
    enum SampleKind : int32_t { END = 0, PICTURE = 1, SOUND = 2 };

    struct Sample {
        uint32_t time_ms = 0;
        std::vector<uint16_t> picture; // width x height, bottom-up; empty unless asked for
        std::vector<uint8_t> sound;    // PCM in the sound stream's format
    };

    virtual ~MovieDecoder() = default;

    virtual bool open(const char* path) = 0;
    virtual bool has_picture() const = 0;
    virtual bool has_sound() const = 0;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual int32_t channels() const = 0;
    virtual int32_t sample_rate() const = 0;
    virtual int32_t bits_per_sample() const = 0;
    // Plays from `start_ms` to the end; false when the movie cannot go there.
    virtual bool set_range(uint32_t start_ms) = 0;
    // The next sample due; END at the end or on a damaged stream. A picture is converted only
    // with `decode_picture` (it is read and dropped otherwise).
    virtual SampleKind read_sample(Sample& out, bool decode_picture) = 0;
};
