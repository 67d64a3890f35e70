#pragma once
// One OpenAL buffer. The queue reference count says how many queue entries on sources hold
// it, so that a buffer shared by several sources, or streamed once and marked auto-release,
// is deleted at the right time.
#include <cstdint>

class AlBuffer {
public:
    static constexpr int32_t FILE_NAME_SIZE = 261;

    uint32_t name = 0;     // OpenAL name
    int16_t ref_count = 0; // queue entries on sources that hold it
    uint8_t loaded = 0;
    char file_name[FILE_NAME_SIZE] = {}; // the WAV file it came from, empty when filled from memory
    int32_t format = 0;                  // OpenAL format value
    int32_t size = 0;                    // bytes
    int32_t frequency = 0;               // Hz
    int8_t wav_loop = 0;                 // the WAV loop flag; nothing reads it
    uint8_t auto_release = 0;            // deleted when the reference count returns to 0

    explicit AlBuffer(uint32_t al_name = 0) : name(al_name) {}

    // A WAV file on disk. A file the loader cannot read leaves the buffer without data.
    void load_file(const char* path);
    // A WAV image in memory, `length` bytes. An image that is not a whole WAV file leaves the
    // buffer without data and is reported on stderr under `source` (what it was read from).
    void load_memory(const void* image, int32_t length, const char* source = "a sound in memory");
    // Whether the image is a RIFF WAVE whose chunks up to its "data" chunk lie within its
    // `length` bytes, with a format chunk of at least 16 bytes before the data.
    static bool wave_image_ok(const uint8_t* image, int32_t length);
    // Whether a sample rate (Hz) is one the library takes: 1 up to the largest 32-bit
    // whole number. A sound of another rate stays silent and is reported.
    static bool rate_ok(float rate);
    // A WAV member of a resource archive, long-name (`ResLx`) or short-name (`ResX`).
    void load_from_archive(const char* archive_path, const char* member_name, uint8_t long_names);
    // Raw samples; a (channels, bits) pair OpenAL has no format for keeps the previous format.
    void load_pcm(const void* data, int32_t bytes, int32_t channels, int32_t rate, int32_t bits);
    void set_auto_release(uint8_t flag) { auto_release = flag; }

private:
    // `source` names the file or member in the report of a refused rate.
    void fill(void* data, int32_t al_format, int32_t bytes, float rate, const char* source);
};
