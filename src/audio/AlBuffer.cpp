#include "audio/AlBuffer.h"

#include "core/ResLx.h"
#include "core/ResX.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <cstdio>
#include <cstdlib>

void AlBuffer::fill(void* data, int32_t al_format, int32_t bytes, float rate) {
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
    fill(data, al_format, bytes, rate);
    std::snprintf(file_name, sizeof file_name, "%s", path);
}

void AlBuffer::load_memory(const void* image, int32_t length) {
    ALenum al_format = 0;
    ALsizei bytes = 0;
    ALfloat rate = 0;
    void* data =
        image && length > 0 ? alutLoadMemoryFromFileImage(image, length, &al_format, &bytes, &rate) : nullptr;
    fill(data, al_format, bytes, rate);
    file_name[0] = 0;
}

namespace {
template <class Archive>
void load_member(AlBuffer& buffer, const char* archive_path, const char* member_name) {
    Archive archive;
    archive.init(archive_path, false, false);
    int32_t n = archive.get_index(member_name);
    const uint8_t* image = n ? archive.read(n) : nullptr;
    buffer.load_memory(image, image ? archive.get_data_size(n) : 0);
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
