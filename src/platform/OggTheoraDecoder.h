#pragma once
// The movie decoder of this build: Ogg files with a Theora picture (libtheora) and a Vorbis
// sound track (libvorbis), either of them optional. Sound is handed on as 16-bit PCM.
#include "platform/MovieDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdio>

class OggTheoraDecoder : public MovieDecoder {
public:
    OggTheoraDecoder() = default;
    ~OggTheoraDecoder() override { close(); }
    OggTheoraDecoder(const OggTheoraDecoder&) = delete;
    OggTheoraDecoder& operator=(const OggTheoraDecoder&) = delete;

    bool open(const char* path) override;
    void close();
    bool has_picture() const override { return theora_ready; }
    bool has_sound() const override { return vorbis_ready; }
    int32_t width() const override { return theora_ready ? int32_t(info.pic_width) : 0; }
    int32_t height() const override { return theora_ready ? int32_t(info.pic_height) : 0; }
    int32_t channels() const override { return vorbis_ready ? vinfo.channels : 0; }
    int32_t sample_rate() const override { return vorbis_ready ? int32_t(vinfo.rate) : 0; }
    int32_t bits_per_sample() const override { return vorbis_ready ? 16 : 0; }
    bool set_range(uint32_t start_ms) override;
    SampleKind read_sample(Sample& out, bool decode_picture) override;

private:
    std::FILE* file = nullptr;
    ogg_sync_state sync{};
    bool sync_ready = false;
    bool file_ended = false;

    ogg_stream_state theora_stream{};
    bool theora_stream_ready = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    bool theora_ready = false;
    int theora_headers = 0;
    int64_t next_frame = 0; // number of the next picture
    bool picture_ended = false;

    ogg_stream_state vorbis_stream{};
    bool vorbis_stream_ready = false;
    vorbis_info vinfo{};
    vorbis_comment vcomment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool vorbis_ready = false;
    int vorbis_headers = 0;
    int64_t sound_frames = 0; // frames of sound handed on
    bool sound_ended = false;

    // The next page of the file; false at its end.
    bool next_page(ogg_page& page);
    // Hands a page to the stream it belongs to.
    void take_page(ogg_page& page);
    // The next packet of a stream, reading pages as needed; false at the end.
    bool next_packet(ogg_stream_state& stream, ogg_packet& packet);
    // Sets the reader up on the open file and reads the headers; closes on failure.
    bool start_reading();
    bool read_headers();
    uint32_t picture_time() const;
    uint32_t sound_time() const;
    SampleKind read_picture(Sample& out, bool decode_picture);
    SampleKind read_sound(Sample& out);
    void convert_picture(std::vector<uint16_t>& out);
};
