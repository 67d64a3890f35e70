/*
 * Keeps one piece of music playing on an OpenAL source by rotating a small set of buffers. The
 * game thread's calls leave a request or a new gain ramp under `mutex`, and `run` acts on them on
 * its own thread: it opens the waiting piece, then on each pass refills the buffers the source has
 * finished or ends the piece. `end_piece` is called from both threads and relies on the lock. The
 * commands do nothing until `start` has succeeded, and `stop` joins the thread before it deletes
 * the OpenAL objects.
 */
#include "platform/MusicStream.h"

#include "core/ThreadSignalStack.h"
#include "platform/PcmDecoder.h"

#include <AL/al.h>

#include <chrono>
#include <vector>

// Linear between the two ends: a ramp from 1 to 0 over 1000 ms gives 0.6 after 400 ms. A zero
// length returns `to` and so never reaches the division.
float MusicStream::Ramp::at(uint64_t now) const {
    if (length_ms <= 0 || done(now)) return to;
    const float t = float(now - start_ms) / float(length_ms);
    return from + (to - from) * t;
}

uint64_t MusicStream::now_ms() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool MusicStream::start() {
    if (source) return true;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        source = 0;
        return false;
    }
    alGenBuffers(BUFFER_COUNT, buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        source = 0;
        return false;
    }
    // Music is heard as it is, wherever the listener stands.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    quit = false;
    // Gains run from 0 to 1, so -1 makes the first `apply_gain` send its value to the new source.
    applied_gain = -1;
    volume = Ramp();
    fade = Ramp();
    thread = std::thread(&MusicStream::run, this);
    return true;
}

void MusicStream::stop() {
    if (!source) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    // The lock must be free here: the thread has to take it back to leave its wait and see `quit`.
    thread.join();
    std::lock_guard<std::mutex> lock(mutex);
    end_piece();
    pending_play = false;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(BUFFER_COUNT, buffers);
    source = 0;
    for (uint32_t& b : buffers)
        b = 0;
}

void MusicStream::play(const std::string& path, bool loop) {
    if (!source) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending_path = path;
        pending_loop = loop;
        pending_play = true;
    }
    wake.notify_all();
}

void MusicStream::fade_out(int32_t ms) {
    if (!source) return;
    std::lock_guard<std::mutex> lock(mutex);
    pending_play = false;
    if (!playing) return;
    const uint64_t now = now_ms();
    // Starts from the fade reached so far, so a second call halfway down goes on from 0.5 without
    // a jump. With 0 ms the ramp is done at once and the thread ends the piece on its next pass.
    fade = Ramp{fade.at(now), 0.0f, now, ms > 0 ? ms : 0};
    fading_out = true;
    apply_gain(now);
}

void MusicStream::stop_playing() {
    if (!source) return;
    std::lock_guard<std::mutex> lock(mutex);
    pending_play = false;
    end_piece();
}

void MusicStream::set_gain(float gain, int32_t ms) {
    if (!source) return;
    std::lock_guard<std::mutex> lock(mutex);
    const uint64_t now = now_ms();
    volume = Ramp{volume.at(now), gain, now, ms > 0 ? ms : 0};
    apply_gain(now);
}

void MusicStream::collect_garbage() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!playing && decoder) {
        delete decoder;
        decoder = nullptr;
    }
}

bool MusicStream::is_playing() {
    std::lock_guard<std::mutex> lock(mutex);
    return playing || pending_play;
}

bool MusicStream::is_playing(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    return pending_play ? pending_path == path : playing && current_path == path;
}

// ---- the thread; everything below runs with `mutex` held ----

void MusicStream::run() {
    const ThreadSignalStack signal_stack;
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
        const uint64_t now = now_ms();
        if (pending_play) start_pending(now);
        if (playing) {
            if (fading_out && fade.done(now))
                end_piece();
            else
                refill();
        }
        apply_gain(now);
        wake.wait_for(lock, std::chrono::milliseconds(POLL_MS));
    }
}

void MusicStream::start_pending(uint64_t now) {
    pending_play = false;
    // Comes before the new file is tried, so a failed open leaves silence. It also takes the
    // buffers out of the queue, which `fill` needs before it can write to them.
    end_piece();
    PcmDecoder* d = new PcmDecoder;
    if (!d->open(pending_path)) {
        delete d; // an unreadable piece plays nothing, silently
        return;
    }
    decoder = d;
    current_path = pending_path;
    looping = pending_loop;
    decoder_ended = false;
    fading_out = false;
    fade = Ramp();
    int queued = 0;
    for (uint32_t b : buffers) {
        if (!fill(b)) break;
        alSourceQueueBuffers(source, 1, &b);
        ++queued;
    }
    if (queued == 0) {
        end_piece();
        return;
    }
    // Set before `apply_gain`, which counts the fade only while playing; the gain must be right
    // before the first sound.
    playing = true;
    apply_gain(now);
    alSourcePlay(source);
}

void MusicStream::end_piece() {
    // The order matters: OpenAL refuses a new buffer on a playing source, and once it is stopped,
    // buffer 0 empties the whole queue.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    playing = false;
    fading_out = false;
    delete decoder;
    decoder = nullptr;
}

// One buffer's worth of the piece; false when nothing is left.
bool MusicStream::fill(uint32_t buffer) {
    if (!decoder || decoder_ended) return false;
    // At 44100 Hz this is 44100 * 125 / 1000 = 5512 frames, the half frame being dropped.
    const int32_t frames = decoder->rate * BUFFER_MS / 1000;
    std::vector<int16_t> pcm(size_t(frames) * size_t(decoder->channels));
    int32_t got = 0;
    while (got < frames) {
        const int32_t n = decoder->read(pcm.data() + size_t(got) * size_t(decoder->channels), frames - got);
        if (n > 0) {
            got += n;
            continue;
        }
        // A looped piece starts again; one that yields nothing even from its start ends.
        if (!looping || !decoder->rewind()) break;
        const int32_t again =
            decoder->read(pcm.data() + size_t(got) * size_t(decoder->channels), frames - got);
        if (again <= 0) break;
        got += again;
    }
    // A short last buffer is still queued; the end shows only on a later call, when nothing at all
    // is read.
    if (got == 0) {
        decoder_ended = true;
        return false;
    }
    alBufferData(buffer, decoder->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 ALsizei(size_t(got) * size_t(decoder->channels) * 2), decoder->rate);
    return true;
}

void MusicStream::refill() {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        // A buffer that gets no sound stays out, so at the end of a piece the queue shrinks to 0.
        if (fill(b)) alSourceQueueBuffers(source, 1, &b);
    }
    ALint queued = 0, state = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (queued == 0) {
        end_piece(); // played to its end
        return;
    }
    // A source that ran dry restarts on what was refilled.
    if (state != AL_PLAYING) alSourcePlay(source);
}

void MusicStream::apply_gain(uint64_t now) {
    if (!source) return;
    // Volume 0.5 with the fade at 0.6 gives 0.3. With nothing playing the fade is left out, so a
    // finished fade-out does not hold the gain at 0.
    const float gain = volume.at(now) * (playing ? fade.at(now) : 1.0f);
    // Only changes go to OpenAL: every update restarts the mixer's smoothing.
    if (gain == applied_gain) return;
    applied_gain = gain;
    alSourcef(source, AL_GAIN, gain);
}
