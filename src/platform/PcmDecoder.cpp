/*
 * Opening tries the Vorbis library first and falls back to walking the file's RIFF chunks. At most
 * one of `vorbis` and `wav` is set afterwards, and reading, rewinding and closing all branch on
 * which one it is. The WAV side keeps its own count of the data bytes left, so that chunks after
 * the sound are not read as samples.
 */
#include "platform/PcmDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

bool PcmDecoder::open(const std::string& path) {
    close();
    OggVorbis_File* vf = new OggVorbis_File;
    if (ov_fopen(path.c_str(), vf) == 0) {
        const vorbis_info* info = ov_info(vf, -1);
        if (info && info->channels >= 1 && info->channels <= 2 && info->rate > 0) {
            vorbis = vf;
            channels = info->channels;
            rate = int32_t(info->rate);
            return true;
        }
        ov_clear(vf);
    }
    // A Vorbis file with more than two channels also lands here and is then refused for lacking a
    // RIFF header.
    delete vf;
    return open_wav(path);
}

bool PcmDecoder::open_wav(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t head[12];
    bool ok = std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
              std::memcmp(head + 8, "WAVE", 4) == 0;
    bool have_format = false;
    // Walks the chunks until "data", leaving the file just past that chunk's 8-byte header. Chunk
    // bodies are padded to an even length, so a body of 5 bytes is skipped as 6.
    while (ok) {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8) {
            ok = false;
            break;
        }
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, f) != 16) {
                ok = false;
                break;
            }
            channels = le16(fmt + 2);
            rate = int32_t(le32(fmt + 4));
            wav_bits = le16(fmt + 14);
            have_format = le16(fmt) == 1 && channels >= 1 && channels <= 2 && rate > 0 &&
                          (wav_bits == 8 || wav_bits == 16);
            if (!have_format || std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR) != 0) ok = false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must come before the data, since the samples cannot be sized without it.
            if (!have_format) ok = false;
            break;
        } else if (std::fseek(f, long(size + (size & 1)), SEEK_CUR) != 0) {
            ok = false;
        }
    }
    if (!ok) {
        std::fclose(f);
        channels = rate = 0;
        return false;
    }
    // The loop's `size` is gone here, so the last four header bytes are read again; that also
    // leaves the file at the first sample for `ftell`.
    uint8_t size_bytes[4];
    std::fseek(f, -4, SEEK_CUR);
    if (std::fread(size_bytes, 1, 4, f) != 4) {
        std::fclose(f);
        return false;
    }
    wav = f;
    wav_data_start = std::ftell(f);
    wav_data_size = wav_data_left = le32(size_bytes);
    return true;
}

void PcmDecoder::close() {
    if (vorbis) {
        ov_clear(vorbis);
        delete vorbis;
        vorbis = nullptr;
    }
    if (wav) {
        std::fclose(wav);
        wav = nullptr;
    }
    channels = rate = 0;
}

int32_t PcmDecoder::read(int16_t* out, int32_t frames) {
    if (frames <= 0) return 0;
    if (vorbis) {
        // Counted in bytes: 100 stereo frames are 400. One `ov_read` call may give fewer bytes
        // than asked, hence the loop.
        const int32_t want = frames * channels * 2;
        int32_t got = 0;
        while (got < want) {
            int section = 0;
            const long n = ov_read(vorbis, reinterpret_cast<char*>(out) + got, want - got, 0, 2, 1, &section);
            if (n <= 0) break; // end, or a hole the stream cannot cross
            got += int32_t(n);
        }
        return got / (channels * 2);
    }
    if (wav) {
        const uint32_t frame_bytes = uint32_t(channels * wav_bits / 8);
        // Cut to whole frames: with 10 bytes left and 4-byte frames, at most 8 are read.
        uint32_t want = std::min<uint32_t>(uint32_t(frames), wav_data_left / frame_bytes) * frame_bytes;
        if (wav_bits == 16) {
            const size_t got = std::fread(out, 1, want, wav);
            wav_data_left -= uint32_t(got);
            return int32_t(got / frame_bytes);
        }
        std::vector<uint8_t> bytes(want);
        const size_t got = std::fread(bytes.data(), 1, want, wav);
        wav_data_left -= uint32_t(got);
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (size_t i = 0; i < got; ++i)
            out[i] = int16_t((int(bytes[i]) - 128) << 8);
        return int32_t(got / frame_bytes);
    }
    return 0;
}

bool PcmDecoder::rewind() {
    if (vorbis) return ov_pcm_seek(vorbis, 0) == 0;
    if (wav) {
        // Without the full count restored, `read` would still report the end after the seek.
        wav_data_left = wav_data_size;
        return std::fseek(wav, wav_data_start, SEEK_SET) == 0;
    }
    return false;
}
