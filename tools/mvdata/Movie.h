#pragma once
// The movie writer: Ogg files with a Theora picture (libtheoraenc) and a Vorbis sound track
// (libvorbisenc), as the movie player reads them. The generated movie shows colour bars moving
// to the right under a white band at the top and a black band at the bottom (so that a reader
// can tell up from down), with a steady tone. Fixed quality and stream serial numbers: the same
// request always gives the same bytes.
#include "Music.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

namespace mvdata {

struct MovieSettings {
    int width = 320; // of the picture; 0 = no picture
    int height = 240;
    int fps = 25;
    int length_ms = 2000;
    int tone_hz = 440; // 0 = no sound
    int channels = 1;
    int rate = 22050;
};

// The colour of the bars at column x of frame n (Y, Cb, Cr).
inline void movie_bar_colour(int x, int n, int width, uint8_t yuv[3]) {
    static const uint8_t bars[6][3] = {{210, 16, 146},  {170, 166, 16}, {145, 54, 34},
                                       {106, 202, 222}, {81, 90, 240},  {41, 240, 110}};
    const int bar = ((x + n * 4) * 6 / std::max(width, 1)) % 6;
    std::copy(bars[bar], bars[bar] + 3, yuv);
}

inline std::vector<uint8_t> movie_image(const MovieSettings& settings) {
    struct Page {
        double time;
        int order; // headers first, in the order Ogg wants them
        std::vector<uint8_t> bytes;
    };
    std::vector<Page> pages;
    auto pages_of = [&](ogg_stream_state& stream, bool flush, double time, int order) {
        std::vector<uint8_t> bytes;
        take_ogg_pages(stream, bytes, flush);
        if (!bytes.empty()) pages.push_back({time, order, bytes});
    };

    const bool picture = settings.width > 0 && settings.height > 0;
    const bool sound = settings.tone_hz > 0;
    th_info info;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state picture_stream;
    if (picture) {
        th_info_init(&info);
        info.frame_width = uint32_t((settings.width + 15) & ~15);
        info.frame_height = uint32_t((settings.height + 15) & ~15);
        info.pic_width = uint32_t(settings.width);
        info.pic_height = uint32_t(settings.height);
        info.pic_x = info.pic_y = 0;
        info.fps_numerator = uint32_t(settings.fps);
        info.fps_denominator = 1;
        info.aspect_numerator = info.aspect_denominator = 1;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.pixel_fmt = TH_PF_420;
        info.quality = 40;
        info.target_bitrate = 0;
        encoder = th_encode_alloc(&info);
        if (!encoder) throw BuildError("movie", "the picture encoder does not take this format");
        ogg_stream_init(&picture_stream, 0x4d31);
        th_comment comment;
        th_comment_init(&comment);
        ogg_packet packet;
        bool first = true;
        while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
            ogg_stream_packetin(&picture_stream, &packet);
            if (first) pages_of(picture_stream, true, -3, 0);
            first = false;
        }
        pages_of(picture_stream, true, -1, 2);
        th_comment_clear(&comment);
    }
    VorbisWriter* writer = nullptr;
    if (sound) {
        writer = new VorbisWriter(settings.channels, settings.rate, 0x4d32);
        std::vector<uint8_t> first, rest;
        writer->headers(first, rest);
        pages.push_back({-2, 1, first});
        pages.push_back({-1, 3, rest});
    }

    if (picture) {
        const int fw = int(info.frame_width), fh = int(info.frame_height);
        std::vector<uint8_t> y(size_t(fw * fh)), cb(size_t(fw * fh / 4)), cr(size_t(fw * fh / 4));
        const int frames = settings.length_ms * settings.fps / 1000;
        for (int n = 0; n < frames; ++n) {
            const int band = std::max(settings.height / 8, 2);
            for (int row = 0; row < fh; ++row)
                for (int x = 0; x < fw; ++x) {
                    uint8_t c[3];
                    movie_bar_colour(x, n, settings.width, c);
                    if (row < band)
                        c[0] = 235, c[1] = c[2] = 128; // white at the top
                    else if (row >= settings.height - band)
                        c[0] = 16, c[1] = c[2] = 128; // black at the bottom
                    y[size_t(row * fw + x)] = c[0];
                    if ((row & 1) == 0 && (x & 1) == 0) {
                        cb[size_t((row / 2) * (fw / 2) + x / 2)] = c[1];
                        cr[size_t((row / 2) * (fw / 2) + x / 2)] = c[2];
                    }
                }
            th_ycbcr_buffer planes = {{fw, fh, fw, y.data()},
                                      {fw / 2, fh / 2, fw / 2, cb.data()},
                                      {fw / 2, fh / 2, fw / 2, cr.data()}};
            th_encode_ycbcr_in(encoder, planes);
            ogg_packet packet;
            while (th_encode_packetout(encoder, n == frames - 1, &packet) > 0) {
                ogg_stream_packetin(&picture_stream, &packet);
                pages_of(picture_stream, false, double(n) / settings.fps, 4);
            }
        }
        pages_of(picture_stream, true, double(frames) / settings.fps, 4);
        ogg_stream_clear(&picture_stream);
        th_encode_free(encoder);
        th_info_clear(&info);
    }
    if (sound) {
        const long frames = long(settings.length_ms) * settings.rate / 1000;
        std::vector<float> chunk;
        for (long at = 0; at < frames; at += 1024) {
            const long n = std::min(1024L, frames - at);
            chunk.assign(size_t(n * settings.channels), 0.0f);
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < settings.channels; ++c)
                    chunk[size_t(i * settings.channels + c)] =
                        float(0.5 * std::sin(2.0 * M_PI * settings.tone_hz * double(at + i) / settings.rate));
            std::vector<uint8_t> bytes;
            writer->write(chunk.data(), n, bytes);
            if (!bytes.empty()) pages.push_back({double(at) / settings.rate, 4, bytes});
        }
        std::vector<uint8_t> bytes;
        writer->write(nullptr, 0, bytes);
        if (!bytes.empty()) pages.push_back({double(frames) / settings.rate, 4, bytes});
        delete writer;
    }
    // Headers first, then the pages of both streams in the order they are due.
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
        return a.order != b.order ? a.order < b.order : a.time < b.time;
    });
    std::vector<uint8_t> out;
    for (const Page& p : pages)
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    return out;
}

// A movie from a small text source (`NAME.OGV.movie`), one setting a line, `#` a comment:
//   size WIDTH HEIGHT   of the picture (0 0: sound only)
//   fps N               pictures a second
//   length MS
//   tone HZ [CHANNELS RATE]   the sound track (0: none)
inline std::vector<uint8_t> movie_file(const std::string& text, const std::string& source) {
    MovieSettings settings;
    each_command(text, source, [&](const std::string& at, const std::string& cmd, std::istringstream& in) {
        bool ok = true;
        if (cmd == "size")
            ok = bool(in >> settings.width >> settings.height) && settings.width >= 0 && settings.height >= 0 &&
                 settings.width <= 1920 && settings.height <= 1080;
        else if (cmd == "fps")
            ok = bool(in >> settings.fps) && settings.fps >= 1 && settings.fps <= 60;
        else if (cmd == "length")
            ok = bool(in >> settings.length_ms) && settings.length_ms >= 1 && settings.length_ms <= 60000;
        else if (cmd == "tone") {
            ok = bool(in >> settings.tone_hz) && settings.tone_hz >= 0;
            if (ok && (in >> settings.channels))
                ok = bool(in >> settings.rate) && (settings.channels == 1 || settings.channels == 2) &&
                     settings.rate >= 8000 && settings.rate <= 48000;
        } else
            throw BuildError(at, "unknown setting \"" + cmd + "\"");
        if (!ok) throw BuildError(at, "a bad value for \"" + cmd + "\"");
    });
    if ((settings.width == 0 || settings.height == 0) && settings.tone_hz == 0)
        throw BuildError(source, "a movie needs a picture or a sound track");
    return movie_image(settings);
}

} // namespace mvdata
