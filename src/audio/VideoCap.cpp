/*
 * Encodes a run of game pictures as a Theora stream in an Ogg file. Starting reads the profile,
 * sets up encoder and file and writes the headers; each frame is then given a slot on the fixed
 * frame rate, converted to YCbCr planes and held back. A held picture is encoded when one for a
 * later slot arrives, or at the stop. That delay of one picture lets it be repeated over a gap,
 * and lets the final one be marked as the end of the stream.
 */
#include "audio/VideoCap.h"

#include "platform/PathResolve.h"
#include "shell/Sys.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// The Ogg stream and file the encoder's packets go to.
struct VideoCap::Output {
    std::FILE* file = nullptr;
    ogg_stream_state stream{};
    th_info info{};
    int32_t frame_width = 0; // the coded frame, rounded up to 16
    int32_t frame_height = 0;

    // Writes the pages that are complete, or all with `flush`.
    void write_pages(bool flush) {
        ogg_page page;
        // Pageout yields a page once enough data has gathered, while flush forces out whatever is
        // left. Flushing is used after the headers and at the end.
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            std::fwrite(page.header, 1, size_t(page.header_len), file);
            std::fwrite(page.body, 1, size_t(page.body_len), file);
        }
    }
};

int32_t VideoCap::format_bytes(int32_t engine_format) {
    switch (engine_format) {
    // Both take 16 bits a pixel: 2 is read as 5-5-5 and 3 as 5-6-5 in pixel_rgb.
    case 2:
    case 3:
        return 2;
    case 5:
        return 3;
    case 7:
    case 11:
        return 4;
    default:
        return 0;
    }
}

// The defaults of Profile lie outside the accepted ranges, so a name that is missing fails the
// range check at the end. Blank lines are skipped, a repeated name takes its last value, and an
// unknown name or one without a number refuses the profile. The caller's profile is written on
// success alone.
bool VideoCap::read_profile(const char* path, Profile& out) {
    std::ifstream in(resolve_game_path(path));
    if (!in) return false;
    Profile p;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        long value = 0;
        if (!(words >> name)) continue;
        if (!(words >> value)) return false;
        if (name == "fps")
            p.fps = int32_t(std::clamp(value, -1L, 1000L));
        else if (name == "quality")
            p.quality = int32_t(std::clamp(value, -1L, 1000L));
        else if (name == "keyframe")
            p.keyframe = int32_t(std::clamp(value, -1L, 100000L));
        else
            return false;
    }
    if (p.fps < 1 || p.fps > 60 || p.quality < 0 || p.quality > 63 || p.keyframe < 1 || p.keyframe > 1000)
        return false;
    out = p;
    return true;
}

// Finishes a recording that is still running before starting another. The members are filled in
// after everything that can refuse has passed, so on a refusal started stays 0 and write_frame and
// stop do nothing.
void VideoCap::start(const char* file_name, int32_t /*unused*/, int32_t format, int32_t frame_width,
                     int32_t frame_height) {
    stop();
    if (!sys.movie_switch) return;
    Profile p;
    if (!read_profile(PROFILE, p)) return;
    const int32_t bytes = format_bytes(format);
    if (!bytes || frame_width <= 0 || frame_height <= 0 || frame_width > 4096 || frame_height > 4096) return;

    Output* out = new Output;
    // Theora codes whole blocks of 16 x 16 pixels: a width of 100 becomes 112, while 320 stays.
    // The picture size set below keeps the true dimensions.
    out->frame_width = (frame_width + 15) & ~15;
    out->frame_height = (frame_height + 15) & ~15;
    th_info_init(&out->info);
    out->info.frame_width = uint32_t(out->frame_width);
    out->info.frame_height = uint32_t(out->frame_height);
    out->info.pic_width = uint32_t(frame_width);
    out->info.pic_height = uint32_t(frame_height);
    out->info.fps_numerator = uint32_t(p.fps);
    out->info.fps_denominator = 1;
    out->info.aspect_numerator = out->info.aspect_denominator = 1;
    out->info.colorspace = TH_CS_UNSPECIFIED;
    out->info.pixel_fmt = TH_PF_420;
    out->info.quality = p.quality;
    // Room in the granule position for the key-frame interval.
    int shift = 0;
    // An interval of 100 needs a shift of 7, since 1 << 6 is 64 and 1 << 7 is 128. Short intervals
    // still get 6.
    while ((1 << shift) < p.keyframe && shift < 31)
        shift++;
    out->info.keyframe_granule_shift = std::max(shift, 6);
    th_enc_ctx* encoder = th_encode_alloc(&out->info);
    // The file is opened after the encoder has accepted the settings, so refused settings do not
    // truncate an existing file.
    out->file = encoder ? std::fopen(resolve_game_path(file_name).c_str(), "wb") : nullptr;
    if (!encoder || !out->file) {
        if (encoder) th_encode_free(encoder);
        th_info_clear(&out->info);
        delete out;
        return;
    }
    ogg_uint32_t interval = ogg_uint32_t(p.keyframe);
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);
    ogg_stream_init(&out->stream, 0x5643);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    // The first header goes on a page of its own, as Ogg wants it.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&out->stream, &packet);
        if (first) out->write_pages(true);
        first = false;
    }
    // Ends the header pages here, so that picture data begins on a fresh page.
    out->write_pages(true);
    th_comment_clear(&comment);

    output = out;
    writer = encoder;
    profile = p;
    engine_format = format;
    bytes_per_pixel = bytes;
    width = frame_width;
    height = frame_height;
    video_input = 0;
    sample_buffer = new uint8_t[size_t(width) * size_t(height) * size_t(bytes)]();
    // 16, 128, 128 is black in studio range. Conversion writes just the picture area, so the
    // padding up to the coded size stays black.
    planes[0].assign(size_t(out->frame_width) * size_t(out->frame_height), 16);
    planes[1].assign(size_t(out->frame_width / 2) * size_t(out->frame_height / 2), 128);
    planes[2].assign(planes[1].size(), 128);
    held_slot = -1;
    frames = 0;
    first_time = 0;
    last_sample_time = 0;
    started = 1;
}

// A null picture, or sample_buffer itself, means the pixels are already in the buffer and need no
// copy.
void VideoCap::write_frame(const uint8_t* picture, uint32_t time_ms) {
    if (!started || !writer) return;
    if (picture && picture != sample_buffer)
        std::memcpy(sample_buffer, picture, size_t(width) * size_t(height) * size_t(bytes_per_pixel));
    if (video_input < 0) return;
    last_sample_time = int64_t(time_ms) * 10000;
    if (held_slot < 0) first_time = time_ms;
    // At 30 frames a second, a picture 100 ms after the first gets slot 100 * 30 / 1000 = 3. The
    // unsigned difference stays right when the millisecond counter wraps.
    const int64_t slot = int64_t(uint32_t(time_ms - first_time)) * profile.fps / 1000;
    if (held_slot >= 0 && slot <= held_slot) return; // that slot is taken
    // The held picture fills its own slot and every slot of a gap up to this one.
    if (held_slot >= 0)
        while (frames < slot)
            if (!encode_held(false)) return;
    // Now frames equals slot. With slot 2 held and a picture for slot 5, the old one has been
    // written for 2, 3 and 4, and the new one waits for 5.
    convert_sample();
    held_slot = slot;
}

void VideoCap::stop() {
    if (!started) return;
    // Comes first because it needs the writer, the planes and the open file. The flag marks the
    // last packet as the end of the stream.
    if (held_slot >= 0) encode_held(true);
    if (output) {
        output->write_pages(true);
        ogg_stream_clear(&output->stream);
        th_info_clear(&output->info);
        std::fclose(output->file);
        delete output;
        output = nullptr;
    }
    if (writer) th_encode_free(writer);
    writer = nullptr;
    delete[] sample_buffer;
    sample_buffer = nullptr;
    video_input = -1;
    held_slot = -1;
    started = 0;
}

bool VideoCap::encode_held(bool last) {
    const int fw = output->frame_width, fh = output->frame_height;
    th_ycbcr_buffer buffer = {{fw, fh, fw, planes[0].data()},
                              {fw / 2, fh / 2, fw / 2, planes[1].data()},
                              {fw / 2, fh / 2, fw / 2, planes[2].data()}};
    if (th_encode_ycbcr_in(writer, buffer) != 0) return false;
    ogg_packet packet;
    // The encoder is drained before it gets another picture; full pages go to the file on the way.
    while (th_encode_packetout(writer, last ? 1 : 0, &packet) > 0) {
        ogg_stream_packetin(&output->stream, &packet);
        output->write_pages(false);
    }
    frames++;
    return true;
}

namespace {
// 8-bit red, green and blue of pixel x of a row in an engine format.
void pixel_rgb(const uint8_t* row, int32_t x, int32_t format, int& r, int& g, int& b) {
    switch (format) {
    case 2: {
        const int v = row[2 * x] | row[2 * x + 1] << 8;
        // Scales 5 bits to 8: 31 gives 255, 16 gives 131.
        r = (v >> 10 & 31) * 255 / 31;
        g = (v >> 5 & 31) * 255 / 31;
        b = (v & 31) * 255 / 31;
        return;
    }
    case 3: {
        const int v = row[2 * x] | row[2 * x + 1] << 8;
        r = (v >> 11 & 31) * 255 / 31;
        g = (v >> 5 & 63) * 255 / 63;
        b = (v & 31) * 255 / 31;
        return;
    }
    case 5:
        b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
        return;
    default: // 7 and 11: blue, green, red, then the unused or alpha byte
        b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2];
        return;
    }
}
} // namespace

// The sample buffer into the planes: studio-range YCbCr, chroma averaged over 2 x 2 pixels;
// the buffer's first row is the picture's bottom row.
void VideoCap::convert_sample() {
    const int fw = output->frame_width;
    const size_t row_bytes = size_t(width) * size_t(bytes_per_pixel);
    // Chroma is summed per cell with a pixel count, because cells at an odd edge hold fewer than
    // four pixels.
    std::vector<int> cb_sum(planes[1].size(), 0), cr_sum(planes[1].size(), 0), n(planes[1].size(), 0);
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* row = sample_buffer + size_t(height - 1 - y) * row_bytes;
        for (int32_t x = 0; x < width; x++) {
            int r, g, b;
            pixel_rgb(row, x, engine_format, r, g, b);
            // Weights are in 256ths; 4096 is the offset of 16 and 128 rounds. White gives 60324 >>
            // 8 = 235, black 16.
            planes[0][size_t(y) * size_t(fw) + size_t(x)] =
                uint8_t((66 * r + 129 * g + 25 * b + 128 + 4096) >> 8);
            const size_t c = size_t(y / 2) * size_t(fw / 2) + size_t(x / 2);
            cb_sum[c] += (-38 * r - 74 * g + 112 * b + 128) >> 8;
            cr_sum[c] += (112 * r - 94 * g - 18 * b + 128) >> 8;
            n[c]++;
        }
    }
    // In a picture 3 pixels wide the right-hand cells average one column. Cells wholly in the
    // padding have a count of 0 and keep 128.
    for (size_t c = 0; c < n.size(); c++)
        if (n[c]) {
            planes[1][c] = uint8_t(std::clamp(128 + cb_sum[c] / n[c], 0, 255));
            planes[2][c] = uint8_t(std::clamp(128 + cr_sum[c] / n[c], 0, 255));
        }
}
