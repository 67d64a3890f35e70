#pragma once
// Music synthesised from the same source as sounds (see Sound.h) and encoded as Ogg Vorbis:
// `NAME.OGG.music` becomes NAME.OGG. The encoder (libvorbisenc) runs at a fixed quality with a
// fixed stream serial number, so the same source always gives the same bytes.
#include "Sound.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mvdata {

// Appends the pages the stream has ready (all of them with `flush`).
inline void take_ogg_pages(ogg_stream_state& stream, std::vector<uint8_t>& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
}

// A Vorbis encoder writing into one Ogg stream; the movie writer shares it for its sound.
class VorbisWriter {
public:
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    int channels = 0;

    VorbisWriter(int channel_count, int rate, int serial) : channels(channel_count) {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0)
            throw BuildError("vorbis", "the encoder does not take this format");
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serial);
    }
    ~VorbisWriter() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    VorbisWriter(const VorbisWriter&) = delete;
    VorbisWriter& operator=(const VorbisWriter&) = delete;

    // The three header packets, the first on a page of its own.
    void headers(std::vector<uint8_t>& first_page, std::vector<uint8_t>& rest) {
        ogg_packet id, comm, code;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comm, &code);
        ogg_stream_packetin(&stream, &id);
        take_ogg_pages(stream, first_page, true);
        ogg_stream_packetin(&stream, &comm);
        ogg_stream_packetin(&stream, &code);
        take_ogg_pages(stream, rest, true);
    }
    // Interleaved samples (-1 .. 1); an empty call ends the stream.
    void write(const float* samples, long frames, std::vector<uint8_t>& out) {
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(frames));
            for (long i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[i * channels + c];
        }
        vorbis_analysis_wrote(&dsp, int(frames));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                take_ogg_pages(stream, out, false);
            }
        }
        if (frames == 0) take_ogg_pages(stream, out, true);
    }
    // Seconds of sound encoded so far.
    double time_of(ogg_int64_t granule) { return vorbis_granule_time(&dsp, granule); }
};

// An Ogg Vorbis file of interleaved samples.
inline std::vector<uint8_t> vorbis_image(const std::vector<float>& samples, int channels, int rate) {
    VorbisWriter writer(channels, rate, 0x4d56);
    std::vector<uint8_t> out;
    writer.headers(out, out);
    const long frames = long(samples.size()) / channels;
    for (long at = 0; at < frames; at += 1024)
        writer.write(samples.data() + at * channels, std::min(1024L, frames - at), out);
    writer.write(nullptr, 0, out);
    return out;
}

inline std::vector<uint8_t> music_file(const std::string& text, const std::string& source) {
    WaveSamples w = wave_samples(text, source);
    return vorbis_image(w.samples, 1, w.rate);
}

} // namespace mvdata
