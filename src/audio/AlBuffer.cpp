#include "audio/AlBuffer.h"

#include "core/ResLx.h"
#include "core/ResX.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void AlBuffer::fill(void* data, int32_t al_format, int32_t bytes, float rate, const char* source) {
    // The file's rate is a 32-bit field; the library takes a positive whole number of its own
    // size. A rate outside that leaves the sound silent rather than converting out of range.
    if (data && !rate_ok(rate)) {
        std::fprintf(stderr, "%s: the sample rate %.0f Hz is out of range; the sound stays silent\n", source,
                     double(rate));
        std::free(data);
        data = nullptr;
    }
    if (data) {
        format = al_format;
        size = bytes;
        frequency = int32_t(rate);
        alBufferData(name, al_format, data, bytes, ALsizei(rate));
        // ALUT hands out its sample data from malloc.
        std::free(data);
    }
    wav_loop = 0;
    loaded = 1;
}

void AlBuffer::load_file(const char* path) {
    ALenum al_format = 0;
    ALsizei bytes = 0;
    ALfloat rate = 0;
    void* data = alutLoadMemoryFromFile(path, &al_format, &bytes, &rate);
    fill(data, al_format, bytes, rate, path);
    std::snprintf(file_name, sizeof file_name, "%s", path);
}

namespace {
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

bool AlBuffer::rate_ok(float rate) {
    return rate >= 1.0f && rate < 2147483648.0f;
}

bool AlBuffer::wave_image_ok(const uint8_t* image, int32_t length) {
    if (!image || length < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    bool has_format = false;
    // The loader reads the chunks in order, skipping unknown ones by their sizes, up to "data".
    // A chunk of an odd size is followed by a pad byte, which the loader skips too: walked
    // without it, a damaged file showed this check one chunk and the loader another, whose
    // size it then trusted.
    for (int64_t pos = 12; pos + 8 <= length;) {
        const uint8_t* chunk = image + pos;
        const int64_t size = get32(chunk + 4);
        if (pos + 8 + size > length) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return false;
            has_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return has_format;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

void AlBuffer::load_memory(const void* image, int32_t length, const char* source) {
    ALenum al_format = 0;
    ALsizei bytes = 0;
    ALfloat rate = 0;
    void* data = nullptr;
    if (wave_image_ok(static_cast<const uint8_t*>(image), length))
        data = alutLoadMemoryFromFileImage(image, length, &al_format, &bytes, &rate);
    else if (image && length > 0)
        std::fprintf(stderr, "%s: not a whole WAV file (%d bytes); the sound stays silent\n", source, length);
    fill(data, al_format, bytes, rate, source);
    file_name[0] = 0;
}

namespace {
template <class Archive>
void load_member(AlBuffer& buffer, const char* archive_path, const char* member_name) {
    Archive archive;
    archive.init(archive_path, false, false);
    int32_t n = archive.get_index(member_name);
    const uint8_t* image = n ? archive.read(n) : nullptr;
    const std::string source = std::string(archive_path) + ": " + member_name;
    buffer.load_memory(image, image ? archive.get_data_size(n) : 0, source.c_str());
    archive.deinit();
}
} // namespace

void AlBuffer::load_from_archive(const char* archive_path, const char* member_name, uint8_t long_names) {
    if (long_names)
        load_member<ResLx>(*this, archive_path, member_name);
    else
        load_member<ResX>(*this, archive_path, member_name);
}

void AlBuffer::load_pcm(const void* data, int32_t bytes, int32_t channels, int32_t rate, int32_t bits) {
    if (channels == 1 && bits == 8)
        format = AL_FORMAT_MONO8;
    else if (channels == 2 && bits == 8)
        format = AL_FORMAT_STEREO8;
    else if (channels == 1 && bits == 16)
        format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 16)
        format = AL_FORMAT_STEREO16;
    size = bytes;
    frequency = rate;
    alBufferData(name, format, data, bytes, rate);
    file_name[0] = 0;
    loaded = 1;
}
