#pragma once
// A sound file read as 16-bit PCM: Ogg Vorbis through libvorbisfile, or a PCM WAV file of 8 or
// 16 bits. Anything else, a missing file or a damaged one opens as nothing.
#include <cstdint>
#include <cstdio>
#include <string>

struct OggVorbis_File;

class PcmDecoder {
public:
    int32_t channels = 0;
    int32_t rate = 0;

    PcmDecoder() = default;
    ~PcmDecoder() { close(); }
    PcmDecoder(const PcmDecoder&) = delete;
    PcmDecoder& operator=(const PcmDecoder&) = delete;

    // A path as the file system has it (already resolved).
    bool open(const std::string& path);
    void close();
    bool is_open() const { return vorbis != nullptr || wav != nullptr; }
    // Up to `frames` frames into `out` (channels samples each); 0 at the end or on an error.
    int32_t read(int16_t* out, int32_t frames);
    // Back to the first sample; false when the file cannot go back.
    bool rewind();

private:
    OggVorbis_File* vorbis = nullptr;
    std::FILE* wav = nullptr;
    long wav_data_start = 0;
    uint32_t wav_data_left = 0;
    uint32_t wav_data_size = 0;
    int32_t wav_bits = 0;

    bool open_wav(const std::string& path);
};
