/*
 * Plays one movie at a time, pulled along by its caller. Opening sets up the decoder, a texture
 * for the picture and the lent sound source; each update then works out how far playback should be
 * and reads samples until both streams have caught up, copying pictures into the texture and
 * queueing sound on the source. The position is shared through start_clock and the two last sample
 * times, where zero means not started or nothing read yet. Closing, and a failure once the decoder
 * exists, end in the same release step.
 */
#include "audio/Video.h"

#include "audio/AlBuffer.h"
#include "audio/AlSource.h"
#include "audio/Sound3d.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "platform/OggTheoraDecoder.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "shell/Sys.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {
constexpr int32_t PIXEL_FORMAT_R5G6B5 = 3; // the engine's 16-bit 5-6-5 format
constexpr uint32_t MANAGED_POOL = 1;
constexpr uint32_t SOUND_LEAD_WITH_PICTURE_AT_START = 300;
constexpr uint32_t SOUND_LEAD_WITHOUT_PICTURE = 200;

// Smallest power of two not below n: 320 gives 512, 256 stays 256, and zero or less gives 1.
int32_t next_power_of_two(int32_t n) {
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
} // namespace

void Video::open(const char* path, AlSource** target) {
    close();
    last_video_time = last_audio_time = 0;
    pictures_read = 0;
    if (!sys.movie_switch) return;
    MovieDecoder* decoder = new (std::nothrow) OggTheoraDecoder;
    if (!decoder) {
        error_report.show("Error in the movie decoder - you will not be able to hear background and "
                          "environmental music in the game.");
        return;
    }
    reader = decoder;
    if (!reader->open(path)) {
        // stream_open is still 0 here, so close() would return at once and leave the reader
        // behind; fail_open releases the half-built stream regardless.
        fail_open();
        return;
    }
    if (reader->has_picture()) {
        video_stream = 1;
        width = reader->width();
        height = reader->height();
        int32_t tw = width, th = height;
        if (sys3d.caps.texture_caps & GFX_PTEXTURECAPS_POW2) {
            tw = next_power_of_two(tw);
            th = next_power_of_two(th);
        }
        // The larger side wins: a 320 x 240 picture needs 512 x 256 under the power-of-two rule,
        // and 512 x 512 when the texture must be square as well.
        if (sys3d.caps.texture_caps & GFX_PTEXTURECAPS_SQUAREONLY) tw = th = std::max(tw, th);
        texture = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        if (!texture || !texture->create(tw, th, 1, PIXEL_FORMAT_R5G6B5, MANAGED_POOL)) {
            fail_open();
            return;
        }
    }
    // Without a source in the slot audio_stream stays 0, so a movie with a picture plays silently
    // and one with sound alone fails to open below.
    if (reader->has_sound() && target && *target) {
        audio_stream = 1;
        channels = uint16_t(reader->channels());
        sample_rate = uint32_t(reader->sample_rate());
        bits_per_sample = uint16_t(reader->bits_per_sample());
        audio_target = target;
        (*target)->set_looping(0);
    }
    if (!video_stream && !audio_stream) {
        fail_open();
        return;
    }
    if (!reader->set_range(0)) {
        fail_open();
        return;
    }
    stream_open = 1;
    if (!audio_target) return;

    // Prime the source with a little silence so that it is playing when the sound arrives.
    AlSource* source = *audio_target;
    if (AlBuffer* priming = sound3d.new_buffer()) {
        // Unsigned 8-bit samples rest at 0x80, wider signed ones at 0.
        const std::vector<uint8_t> silence(PRIMING_BYTES, bits_per_sample == 8 ? 0x80 : 0);
        priming->load_pcm(silence.data(), PRIMING_BYTES, channels, int32_t(sample_rate), bits_per_sample);
        // Deleted once it has been unqueued, now or at a later update.
        priming->set_auto_release(1);
        source->queue(priming);
        source->play();
    }
    // Playing time of the priming bytes plus 5 ms, in integer steps: 16-bit stereo at 44100 Hz
    // gives 384 / 2 = 192 sample frames, 192000 / 44100 = 4, so 9 ms. After that wait the silence
    // should count as processed and can come off the queue.
    const uint32_t sleep_ms = (384 / channels * 16 / bits_per_sample * 1000 / sample_rate) + 5;
    std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    source->unqueue(source->get_processed());
}

void Video::fail_open() {
    audio_target = nullptr;
    release_stream();
}

// The source belongs to the caller and outlives the movie, so its queue is emptied before the
// stream goes. Clearing start_clock makes the next movie set its own clock.
void Video::close() {
    if (!stream_open) return;
    start_clock = 0;
    if (audio_target) {
        if (*audio_target) (*audio_target)->stop_and_unqueue();
        audio_target = nullptr;
    }
    release_stream();
}

void Video::release_stream() {
    if (texture) texture_manager.release(texture);
    texture = nullptr;
    delete reader;
    reader = nullptr;
    video_stream = audio_stream = 0;
    stream_open = 0;
}

void Video::seek(uint32_t ms) {
    if (!stream_open || !reader) return;
    reader->set_range(ms);
    // Zero times make the next update read at least one sample of each stream, and a zero clock
    // makes it derive start_clock again from the elapsed time it is handed.
    start_clock = last_video_time = last_audio_time = 0;
}

int32_t Video::update(uint32_t elapsed) {
    if (!stream_open || !reader || (!texture && !has_audio_target())) return VIDEO_STATE_NONE;
    // With sound, the caller's elapsed time counts just for the call that starts the clock; later
    // calls measure real time instead. If the first call comes at 10000 with 0, a call at 10040
    // works with 40. Without sound the caller's value is used throughout.
    if (audio_stream && start_clock) {
        elapsed = Misc::get_time() - start_clock;
    } else if (!start_clock) {
        start_clock = Misc::get_time() - elapsed;
    }
    // How far sound is read ahead of the position, in ms. A movie without picture at 1000 ms reads
    // until its sound reaches 1200.
    const uint32_t lead =
        video_stream ? (elapsed == 0 ? SOUND_LEAD_WITH_PICTURE_AT_START : 0) : SOUND_LEAD_WITHOUT_PICTURE;
    // Played buffers come off first: on a source that has run dry every queued buffer counts as
    // played, so unqueueing after the new sound is queued would drop the new sound too.
    if (has_audio_target()) (*audio_target)->unqueue((*audio_target)->get_processed());
    int32_t last = -2; // nothing read
    int32_t pictures = 0;
    while ((video_stream && (last_video_time == 0 || last_video_time < elapsed)) ||
           (audio_stream && (last_audio_time == 0 || last_audio_time < elapsed + lead))) {
        uint32_t time = 0;
        // One picture per update is decoded. Further ones read to catch up merely advance
        // last_video_time.
        const int32_t r = read_sample(pictures == 0, &time);
        last = r;
        if (r == SAMPLE_END) break;
        if (r == SAMPLE_PICTURE) {
            ++pictures;
            ++pictures_read;
            last_video_time = time;
            // A first picture stamped 0 leaves last_video_time at 0, which would keep the loop
            // reading; enough sound in hand ends it here.
            if (audio_stream && elapsed == 0 && last_audio_time >= SOUND_LEAD_WITH_PICTURE_AT_START) break;
        } else if (r == SAMPLE_SOUND) {
            last_audio_time = time;
            if (!video_stream && time >= elapsed + SOUND_LEAD_WITHOUT_PICTURE) break;
        }
    }
    if (has_audio_target()) {
        AlSource* source = *audio_target;
        // Starts the source again when it ran dry or has not begun. Sound without a picture waits
        // until 200 ms have been read.
        if (source->get_state() != AL_STATE_PLAYING && last != SAMPLE_END &&
            (texture || last_audio_time >= SOUND_LEAD_WITHOUT_PICTURE))
            source->play();
    }
    const bool shown = texture && pictures_read > 0;
    if (last == SAMPLE_END) return shown ? VIDEO_STATE_STOPPED : VIDEO_STATE_ENDED;
    // Nothing was due, but the texture still holds an earlier picture, so the state remains
    // PICTURE once one has been read.
    if (last == -2) return shown ? VIDEO_STATE_PICTURE : VIDEO_STATE_PLAYING;
    if (last == SAMPLE_PICTURE) return VIDEO_STATE_PICTURE;
    return VIDEO_STATE_PLAYING;
}

int32_t Video::read_sample(bool decode_picture, uint32_t* time_ms) {
    return read_sample_into(texture, decode_picture, time_ms);
}

// Takes one sample from the reader and delivers it. Sound without a target is dropped yet still
// reported as sound, so the caller's timing advances; without a reader the answer is SAMPLE_END
// and time_ms is left untouched.
int32_t Video::read_sample_into(Texture2D* into, bool decode_picture, uint32_t* time_ms) {
    if (!reader) return SAMPLE_END;
    MovieDecoder::Sample sample;
    const MovieDecoder::SampleKind kind = reader->read_sample(sample, decode_picture && into);
    *time_ms = sample.time_ms;
    if (kind == MovieDecoder::PICTURE) {
        if (decode_picture && into && !sample.picture.empty() && into->base_texture) {
            GfxTexture* t = static_cast<GfxTexture*>(into->base_texture);
            // The texture may be larger than the picture, so just the picture's part is locked.
            // Rows are copied singly because the pitch can exceed width * 2.
            const GfxRect rect = {0, 0, width, height};
            GfxLockedRect locked;
            if (t->lock_rect(0, &locked, &rect, GFX_LOCK_NOSYSLOCK) == GFX_OK) {
                // The picture comes bottom-up: its row i is the texture's row height - 1 - i.
                for (int32_t i = 0; i < height; ++i)
                    std::memcpy(static_cast<uint8_t*>(locked.bits) + ptrdiff_t(height - 1 - i) * locked.pitch,
                                sample.picture.data() + size_t(i) * size_t(width), size_t(width) * 2);
                t->unlock_rect(0);
            }
        }
        return SAMPLE_PICTURE;
    }
    if (kind == MovieDecoder::SOUND) {
        if (has_audio_target()) {
            if (AlBuffer* buffer = sound3d.new_buffer()) {
                // No pointer to the buffer is kept here, so auto-release is what disposes of it
                // after it has been unqueued.
                buffer->set_auto_release(1);
                buffer->load_pcm(sample.sound.data(), int32_t(sample.sound.size()), channels,
                                 int32_t(sample_rate), bits_per_sample);
                (*audio_target)->queue(buffer);
            }
        }
        return SAMPLE_SOUND;
    }
    return SAMPLE_END;
}
