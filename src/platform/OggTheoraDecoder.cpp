/*
 * Reads an Ogg file and hands out its Theora pictures and Vorbis sound in order of time. Bytes
 * from the file become pages, `take_page` sorts the pages into the two streams, and `next_packet`
 * draws packets from one stream, reading more pages when it runs dry. `read_headers` has to set up
 * the decoders before samples can be read. The times come from counting the frames handed out, and
 * `read_sample` compares them to choose the stream. `set_range` starts the whole reading again and
 * skips forward.
 */
#include "platform/OggTheoraDecoder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr long READ_STEP = 8192;
constexpr int SOUND_CHUNK = 2048; // frames handed on per sound sample at most

// The factors are scaled by 256, and the 128 added before the shift rounds. Luma 235 with neutral
// chroma 128 gives (298 * 219 + 128) >> 8 = 255 in each channel, so 0xFFFF. Strong colours go past
// 255 or below 0, hence the clamps.
uint16_t rgb565(int y, int cb, int cr) {
    const int c = 298 * (y - 16), d = cb - 128, e = cr - 128;
    const int r = std::clamp((c + 409 * e + 128) >> 8, 0, 255);
    const int g = std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255);
    const int b = std::clamp((c + 516 * d + 128) >> 8, 0, 255);
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
} // namespace

bool OggTheoraDecoder::open(const char* path) {
    close();
    file = std::fopen(path, "rb");
    return file && start_reading();
}

bool OggTheoraDecoder::start_reading() {
    ogg_sync_init(&sync);
    sync_ready = true;
    th_info_init(&info);
    th_comment_init(&comment);
    vorbis_info_init(&vinfo);
    vorbis_comment_init(&vcomment);
    if (read_headers()) return true;
    close();
    return false;
}

// Each part is freed only if its flag or pointer says it was set up, so this works after a
// half-finished start and when called twice. The Vorbis block and decoder state go before `vinfo`,
// which they still refer to.
void OggTheoraDecoder::close() {
    if (decoder) th_decode_free(decoder);
    decoder = nullptr;
    if (setup) th_setup_free(setup);
    setup = nullptr;
    if (vorbis_ready) {
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
    }
    if (theora_stream_ready) ogg_stream_clear(&theora_stream);
    if (vorbis_stream_ready) ogg_stream_clear(&vorbis_stream);
    if (sync_ready) {
        th_comment_clear(&comment);
        th_info_clear(&info);
        vorbis_comment_clear(&vcomment);
        vorbis_info_clear(&vinfo);
        ogg_sync_clear(&sync);
    }
    if (file) std::fclose(file);
    file = nullptr;
    sync_ready = file_ended = false;
    theora_stream_ready = theora_ready = picture_ended = false;
    vorbis_stream_ready = vorbis_ready = sound_ended = false;
    theora_headers = vorbis_headers = 0;
    next_frame = sound_frames = 0;
}

bool OggTheoraDecoder::next_page(ogg_page& page) {
    for (;;) {
        const int r = ogg_sync_pageout(&sync, &page);
        if (r == 1) return true;
        if (r < 0) continue; // skipped bytes that were no page
        if (file_ended) return false;
        char* buffer = ogg_sync_buffer(&sync, READ_STEP);
        const size_t n = std::fread(buffer, 1, READ_STEP, file);
        if (n == 0) file_ended = true;
        ogg_sync_wrote(&sync, long(n));
    }
}

// The page points into the buffer of `sync`, so it has to be handed over before the next read.
// Pages of other streams are dropped.
void OggTheoraDecoder::take_page(ogg_page& page) {
    if (theora_stream_ready && ogg_page_serialno(&page) == theora_stream.serialno)
        ogg_stream_pagein(&theora_stream, &page);
    else if (vorbis_stream_ready && ogg_page_serialno(&page) == vorbis_stream.serialno)
        ogg_stream_pagein(&vorbis_stream, &page);
}

// Whichever stream is asked for, pages of the other one met on the way go into that one's queue
// and wait there.
bool OggTheoraDecoder::next_packet(ogg_stream_state& stream, ogg_packet& packet) {
    for (;;) {
        const int r = ogg_stream_packetout(&stream, &packet);
        if (r == 1) return true;
        if (r < 0) continue; // a hole in the stream: go on after it
        ogg_page page;
        if (!next_page(page)) return false;
        take_page(page);
    }
}

bool OggTheoraDecoder::read_headers() {
    ogg_page page;
    // The first page of every stream comes first; the first Theora and Vorbis streams count.
    while (next_page(page)) {
        if (!ogg_page_bos(&page)) {
            // This page already carries what follows the opening pages and would be lost if it
            // were not handed on.
            take_page(page);
            break;
        }
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&test, &packet) == 1) {
            if (!theora_stream_ready && th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                // The struct copy takes over the memory held by `test`, so `continue` must skip
                // the clear below. The packet just read was the first of three headers.
                theora_stream = test;
                theora_stream_ready = true;
                theora_headers = 1;
                continue;
            }
            if (!vorbis_stream_ready && vorbis_synthesis_headerin(&vinfo, &vcomment, &packet) == 0) {
                vorbis_stream = test;
                vorbis_stream_ready = true;
                vorbis_headers = 1;
                continue;
            }
        }
        ogg_stream_clear(&test);
    }
    ogg_packet packet;
    while (theora_stream_ready && theora_headers < 3) {
        if (!next_packet(theora_stream, packet) || th_decode_headerin(&info, &comment, &setup, &packet) <= 0)
            return false;
        ++theora_headers;
    }
    while (vorbis_stream_ready && vorbis_headers < 3) {
        if (!next_packet(vorbis_stream, packet) || vorbis_synthesis_headerin(&vinfo, &vcomment, &packet) != 0)
            return false;
        ++vorbis_headers;
    }
    if (theora_stream_ready && info.pic_width > 0 && info.pic_height > 0 && info.fps_numerator > 0 &&
        info.fps_denominator > 0) {
        decoder = th_decode_alloc(&info, setup);
        theora_ready = decoder != nullptr;
    }
    // Sound OpenAL can play: mono or stereo.
    if (vorbis_stream_ready && (vinfo.channels == 1 || vinfo.channels == 2) && vinfo.rate > 0 &&
        vorbis_synthesis_init(&dsp, &vinfo) == 0) {
        vorbis_block_init(&dsp, &block);
        vorbis_ready = true;
    }
    return theora_ready || vorbis_ready;
}

uint32_t OggTheoraDecoder::picture_time() const {
    // Worked out from the frame count, so rounding does not add up: at 30000/1001 frames a second,
    // frame 100 is due at 3336 ms. `read_headers` accepts only rates above 0.
    return uint32_t(next_frame * 1000 * int64_t(info.fps_denominator) / int64_t(info.fps_numerator));
}

uint32_t OggTheoraDecoder::sound_time() const {
    return uint32_t(sound_frames * 1000 / vinfo.rate);
}

bool OggTheoraDecoder::set_range(uint32_t start_ms) {
    if (!file) return false;
    // Back to the start, then read up to the position: the streams carry no index.
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    std::FILE* kept = file;
    // Hides the file from `close`, which would shut it.
    file = nullptr;
    const bool had_picture = theora_ready, had_sound = vorbis_ready;
    close();
    file = kept;
    if (!start_reading()) return false;
    if (theora_ready != had_picture || vorbis_ready != had_sound) {
        close();
        return false;
    }
    Sample skipped;
    // Skipped pictures are still decoded, because later ones build on them. Sound can resume a
    // little late: in chunks of 2048 frames at 44100 Hz, a start of 1000 ms drops the chunk at 975
    // ms and goes on at 1021 ms.
    while ((theora_ready && !picture_ended && picture_time() < start_ms) ||
           (vorbis_ready && !sound_ended && sound_time() < start_ms))
        if (read_sample(skipped, false) == END) break;
    return true;
}

MovieDecoder::SampleKind OggTheoraDecoder::read_sample(Sample& out, bool decode_picture) {
    for (;;) {
        const bool picture = theora_ready && !picture_ended;
        const bool sound = vorbis_ready && !sound_ended;
        if (!picture && !sound) return END;
        // The earlier sample goes first, and a tie goes to the picture. When one stream ends, the
        // loop goes round and the other carries on alone.
        const SampleKind kind = picture && (!sound || picture_time() <= sound_time())
                                    ? read_picture(out, decode_picture)
                                    : read_sound(out);
        if (kind != END) return kind;
    }
}

MovieDecoder::SampleKind OggTheoraDecoder::read_picture(Sample& out, bool decode_picture) {
    ogg_packet packet;
    for (;;) {
        if (!next_packet(theora_stream, packet)) {
            picture_ended = true;
            return END;
        }
        ogg_int64_t granule = 0;
        const int r = th_decode_packetin(decoder, &packet, &granule);
        // A duplicate frame repeats the last picture but still takes its own place in time.
        if (r == 0 || r == TH_DUPFRAME) break;
        if (r != TH_DUPFRAME && r < 0) {
            picture_ended = true; // damaged: the picture ends here
            return END;
        }
    }
    out.time_ms = picture_time();
    ++next_frame;
    out.sound.clear();
    out.picture.clear();
    if (decode_picture) convert_picture(out.picture);
    return PICTURE;
}

MovieDecoder::SampleKind OggTheoraDecoder::read_sound(Sample& out) {
    float** pcm = nullptr;
    int frames = vorbis_synthesis_pcmout(&dsp, &pcm);
    // A packet can yield no frames, as the first one does, because Vorbis overlaps neighbouring
    // blocks.
    while (frames <= 0) {
        ogg_packet packet;
        if (!next_packet(vorbis_stream, packet)) {
            sound_ended = true;
            return END;
        }
        if (vorbis_synthesis(&block, &packet) == 0) vorbis_synthesis_blockin(&dsp, &block);
        frames = vorbis_synthesis_pcmout(&dsp, &pcm);
    }
    frames = std::min(frames, SOUND_CHUNK);
    const int ch = vinfo.channels;
    out.time_ms = sound_time();
    out.picture.clear();
    out.sound.resize(size_t(frames) * size_t(ch) * 2);
    int16_t* to = reinterpret_cast<int16_t*>(out.sound.data());
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < ch; ++c)
            *to++ = int16_t(std::clamp(int(pcm[c][i] * 32767.0f), -32768, 32767));
    // Marks only the frames handed on as used; the rest come out first on the next call.
    vorbis_synthesis_read(&dsp, frames);
    sound_frames += frames;
    return SOUND;
}

void OggTheoraDecoder::convert_picture(std::vector<uint16_t>& out) {
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(decoder, planes) != 0) return;
    const int w = int(info.pic_width), h = int(info.pic_height);
    const int x0 = int(info.pic_x), y0 = int(info.pic_y);
    const int xs = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int ys = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    out.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const unsigned char* py = planes[0].data + ptrdiff_t(y0 + y) * planes[0].stride;
        const unsigned char* pb = planes[1].data + ptrdiff_t((y0 + y) >> ys) * planes[1].stride;
        const unsigned char* pr = planes[2].data + ptrdiff_t((y0 + y) >> ys) * planes[2].stride;
        // Bottom-up: the picture's first row goes last.
        uint16_t* row = out.data() + size_t(h - 1 - y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            // Chroma is looked up by the position in the full frame, not in the picture: with `x0`
            // = 1 and halved chroma, picture columns 0 and 1 use chroma columns 0 and 1, not 0
            // twice.
            const int cx = (x0 + x) >> xs;
            row[x] = rgb565(py[x0 + x], pb[cx], pr[cx]);
        }
    }
}
