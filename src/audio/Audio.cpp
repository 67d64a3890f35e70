/*
 * Plays effects, file streams and looping music through OpenAL, each from a fixed set of slots
 * that are reused once their sound has ended. An effect is loaded whole into one buffer; streams
 * and music are read in segments, and `service_streams` must be called regularly to refill them.
 * Effects and streams are known to callers by a key, music by its slot number from 1, and 0 means
 * nothing was started. `init` comes before playing and `deinit` releases everything. Volumes are
 * in hundredths of a decibel, from -10000 (silent) to 0 (full). The CD calls do nothing on this
 * platform.
 */
#include "audio/Audio.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "platform/PathResolve.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// The CD volume found by `init`, put back by `deinit`; -1 means there is none to restore.
int32_t audio_saved_cd_volume = -1;

namespace {

constexpr double HALF_PI = 1.57079632679489661923;

// Device and context of our own, opened only when nothing else made a context current.
ALCdevice* own_device = nullptr;
ALCcontext* own_context = nullptr;

// Wave headers are little-endian. Building the number from bytes works on any host and at any
// alignment.
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, since a top byte of 128 or more shifted by 24 would not
// fit a signed int.
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The OpenAL format of a PCM wave, 0 when OpenAL has none.
int32_t al_format_of(const Audio::Wave& wave) {
    // Format tag 1 is plain PCM; compressed waves are refused here.
    if (wave.format_tag != 1) return 0;
    if (wave.channels == 1)
        return wave.bits_per_sample == 8    ? AL_FORMAT_MONO8
               : wave.bits_per_sample == 16 ? AL_FORMAT_MONO16
                                            : 0;
    if (wave.channels == 2)
        return wave.bits_per_sample == 8    ? AL_FORMAT_STEREO8
               : wave.bits_per_sample == 16 ? AL_FORMAT_STEREO16
                                            : 0;
    return 0;
}

void apply_volume(uint32_t source, int32_t volume) {
    if (source) alSourcef(source, AL_GAIN, Audio::gain_for(volume));
}

// The pan as a listener-relative position on the unit half-circle in front of the listener.
void apply_pan(uint32_t source, int32_t pan) {
    if (!source) return;
    // A pan of 0 gives (0, 0, -1), straight ahead; 10000 gives (1, 0, 0), fully right; 5000 gives
    // 45 degrees, about (0.71, 0, -0.71). The distance stays 1 throughout.
    const double angle = std::clamp(pan, -10000, 10000) / 10000.0 * HALF_PI;
    alSource3f(source, AL_POSITION, float(std::sin(angle)), 0.0f, float(-std::cos(angle)));
}

// A new source that is neither attenuated by distance nor placed in the world.
uint32_t new_source(int32_t volume, int32_t pan) {
    ALuint source = 0;
    // Clears any older error, so that the check below speaks only of `alGenSources`.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    apply_volume(source, volume);
    apply_pan(source, pan);
    return source;
}

bool source_playing(uint32_t source) {
    if (!source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Stops the source and deletes it with its buffers.
void delete_source(uint32_t& source, uint32_t* buffers, int32_t count) {
    // The source must let go of its buffers before they are deleted, as OpenAL refuses to delete a
    // buffer in use. Setting `AL_BUFFER` to 0 on a stopped source also empties its queue.
    if (source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    source = 0;
    for (int32_t i = 0; i < count; i++)
        if (buffers[i]) {
            alDeleteBuffers(1, &buffers[i]);
            buffers[i] = 0;
        }
}

// Walks a RIFF WAVE file's chunks up to the end that its RIFF size gives (or `length`, when
// that is less), reading through `read(offset, bytes, n)`, which is false when the bytes are
// not there. Every chunk's size is checked against that end before it is stepped over
// (chunks are padded to an even size); the format chunk must come before "data", whose
// samples the caller measures against what it holds.
template <class Read> bool walk_wave_chunks(Read&& read, int64_t length, Audio::Wave& wave) {
    uint8_t head[12];
    if (length < 12 || !read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    // A RIFF size too small to hold the form type was never filled in: the file's end holds.
    const uint32_t riff = get32(head + 4);
    // The RIFF size does not count the first 8 bytes, hence the 8: a size of 36 ends the walk at
    // 44 even if the file is longer. The sum is made in 64 bits so that a huge size cannot wrap.
    const int64_t end = riff < 4 ? length : std::min(length, int64_t(riff) + 8);
    bool have_format = false;
    for (int64_t pos = 12; pos + 8 <= end;) {
        uint8_t chunk[8];
        if (!read(pos, chunk, 8)) return false;
        const int64_t size = get32(chunk + 4), body = pos + 8;
        // The size of "data" is not held against the end here, only against what an int32 can
        // hold, so a caller must cut or refuse samples that run past its bytes.
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format || size > INT32_MAX || body > INT32_MAX) return false;
            wave.data_offset = int32_t(body);
            wave.data_length = int32_t(size);
            return true;
        }
        if (body + size > end) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t f[16];
            if (size < 16 || !read(body, f, 16)) return false;
            wave.format_tag = get16(f);
            wave.channels = get16(f + 2);
            wave.samples_per_sec = get32(f + 4);
            wave.avg_bytes_per_sec = get32(f + 8);
            wave.block_align = get16(f + 12);
            wave.bits_per_sample = get16(f + 14);
            have_format = true;
        }
        // A format chunk at 12 with 16 bytes has its body at 20, so the next chunk is at 36. An
        // odd size of 5 steps over 6 bytes.
        pos = body + size + (size & 1);
    }
    return false;
}

// Opens a game path for streaming and reads its wave header; null when either fails.
std::FILE* open_wave(const char* path, Audio::Wave& wave) {
    std::FILE* file = std::fopen(resolve_game_path(path).c_str(), "rb");
    if (!file) return nullptr;
    // The length is found by seeking to the end; a failure gives -1, which is refused before the
    // walk.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    auto read = [file](int64_t at, uint8_t* out, size_t n) {
        return std::fseek(file, long(at), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
    };
    if (size < 0 || !walk_wave_chunks(read, size, wave) || !al_format_of(wave) || wave.data_offset > size) {
        std::fclose(file);
        return nullptr;
    }
    // A data chunk that claims more than the file holds ends where the file does.
    wave.data_length = int32_t(std::min<long>(wave.data_length, size - wave.data_offset));
    // Leaves the file at its first sample, where both stream players start reading. The caller now
    // owns the file and must close it.
    std::fseek(file, wave.data_offset, SEEK_SET);
    return file;
}

void cannot_open(const char* path) {
    std::string text = "Cannot open ";
    text += path;
    msg_box.show(text.c_str());
}

} // namespace

// Every 2000 below 0 divides the gain by ten: -2000 gives 0.1 and -600 about 0.5. Values above 0
// count as 0, and -10000 or less is true silence rather than a tiny gain.
float Audio::gain_for(int32_t volume) {
    if (volume <= -10000) return 0.0f;
    return float(std::pow(10.0, std::min(volume, 0) / 2000.0));
}

// Keys run from 1 to INT32_MAX and then start at 1 again, so a key is never 0, the answer for a
// sound that did not start.
int32_t Audio::next_key(int32_t& counter) {
    counter = counter >= INT32_MAX || counter < 0 ? 1 : counter + 1;
    return counter;
}

// May leave `wave` partly filled when it returns false. The range test adds in 64 bits, so an
// offset near the top of an int32 does not wrap.
bool Audio::find_data_chunk(const uint8_t* image, int32_t length, Wave& wave) {
    auto read = [image, length](int64_t at, uint8_t* out, size_t n) {
        if (at < 0 || at + int64_t(n) > length) return false;
        std::memcpy(out, image + at, n);
        return true;
    };
    return walk_wave_chunks(read, length, wave);
}

// Tries sizes from 3584 to 4096 in steps of 32 and takes the one whose fourfold leaves the
// smallest remainder of the data. For 14336 bytes, 4 * 3584 fits exactly, so 3584 wins. Only a
// strictly smaller remainder replaces the choice, so 32768 bytes stay with 4096.
int32_t Audio::stream_segment_size(int32_t data_length) {
    int32_t best = 4096;
    int32_t best_rest = data_length % (4 * 4096);
    for (int32_t s = 3584; s <= 4096; s += 32) {
        const int32_t rest = data_length % (4 * s);
        if (rest < best_rest) {
            best = s;
            best_rest = rest;
        }
    }
    return best;
}

// ---------------------------------------------------------------- lifecycle

int32_t Audio::init() {
    // The slots below are overwritten, not released, so an object that is already playing needs
    // `deinit` first.
    service_needed = 0;
    available = member_reader_on = sound_on = cd_on = 0;
    members_enabled = effects_enabled = cd_enabled = 1;
    for (EffectSlot& e : effects)
        e = EffectSlot();
    stream_key = 0;
    for (StreamSlot& s : streams)
        s = StreamSlot();
    for (MusicSlot& m : music)
        m = MusicSlot();
    master_volume = 100;
    if (open_direct_sound()) sound_on = 1;
    if (sound_on) {
        // A missing archive is no error: effects by name or number then answer 0, while images
        // handed in directly still play.
        if (misc.is_file_exist(EFFECT_ARCHIVE)) effect_archive.init(EFFECT_ARCHIVE, false, false);
        grow_work_buffer(WORK_BUFFER_SIZE);
    }
    if (open_cd()) cd_on = 1;
    audio_saved_cd_volume = get_cd_volume();
    available = sound_on || cd_on;
    // Answers 1 even when no sound device was opened; `available` and `sound_on` tell what works.
    return 1;
}

// `available` is cleared at once, so a second call does nothing.
void Audio::deinit() {
    if (!available) return;
    service_needed = 0;
    available = 0;
    if (audio_saved_cd_volume != -1) set_cd_volume(audio_saved_cd_volume);
    release_direct_sound();
    release_member_reader();
    close_cd();
}

bool Audio::open_direct_sound() {
    // A context that is already current is shared, and `own_context` stays null, which later tells
    // `release_direct_sound` to leave it alone.
    if (alcGetCurrentContext()) return true;
    own_device = alcOpenDevice(nullptr);
    if (!own_device) return false;
    own_context = alcCreateContext(own_device, nullptr);
    if (!own_context || !alcMakeContextCurrent(own_context)) {
        if (own_context) alcDestroyContext(own_context);
        alcCloseDevice(own_device);
        own_context = nullptr;
        own_device = nullptr;
        return false;
    }
    return true;
}

void Audio::release_direct_sound() {
    if (!sound_on) return;
    // Sources and buffers go while a context is still current, since deleting them needs one. The
    // context is then detached and destroyed, and its device closed last.
    for (EffectSlot& e : effects)
        release_effect(e);
    for (StreamSlot& s : streams)
        release_stream(s);
    for (MusicSlot& m : music)
        release_music(m);
    effect_archive.deinit();
    effect_archive.file_close();
    mem_del(work_buffer);
    work_buffer = nullptr;
    work_buffer_size = 0;
    sound_on = 0;
    if (own_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(own_context);
        alcCloseDevice(own_device);
        own_context = nullptr;
        own_device = nullptr;
    }
}

bool Audio::grow_work_buffer(int32_t size) {
    // The buffer grows but does not shrink, so effects, streams and music can share it. Its
    // address may change here, so no pointer into it may be kept across a call.
    if (work_buffer_size >= size) return true;
    work_buffer = static_cast<uint8_t*>(mem_resize(work_buffer, size));
    work_buffer_size = size;
    return true;
}

// ---------------------------------------------------------------- effects

void Audio::release_effect(EffectSlot& slot) {
    // Resetting the slot also drops its key, so an old key cannot reach the next sound placed
    // here.
    delete_source(slot.source, &slot.buffer, 1);
    slot = EffectSlot();
}

// Both tests must hold: the expected time has passed and the source is silent. The unsigned
// subtraction survives a wrap of the clock: start 0xFFFFFFF0 and now 0x10 give 32.
bool Audio::effect_ended(const EffectSlot& slot, uint32_t now) const {
    return now - slot.start > slot.duration && !source_playing(slot.source);
}

int32_t Audio::play_effect_named(const char* member_name, int32_t volume, int32_t pan) {
    if (!sound_on || !effects_enabled || !effect_archive.is_open) return 0;
    return play_effect(effect_archive.get_index(member_name), volume, pan);
}

int32_t Audio::play_effect(int32_t member, int32_t volume, int32_t pan) {
    if (!sound_on || !effects_enabled || !effect_archive.is_open) return 0;
    // Members count from 1, so an index of 0 is refused here.
    if (member < 1 || member > effect_archive.count) return 0;
    const uint8_t* image = effect_archive.read(member);
    if (!image) return 0;
    return play_effect_image(image, volume, pan, effect_archive.get_data_size(member));
}

// An `image_bytes` of 0 or less means the size is unknown; the caller must then hold as many bytes
// as the image's own header claims.
int32_t Audio::play_effect_image(const uint8_t* image, int32_t volume, int32_t pan, int32_t image_bytes) {
    if (!sound_on || !effects_enabled || !image) return 0;
    Wave wave;
    // An image of unknown size is walked as far as its RIFF size says.
    if (!find_data_chunk(image, image_bytes > 0 ? image_bytes : INT32_MAX, wave)) return 0;
    // Samples that would run past the member's end are not read.
    if (image_bytes > 0 && int64_t(wave.data_offset) + wave.data_length > image_bytes) return 0;
    return play_effect_data(wave, image + wave.data_offset, volume, pan);
}

int32_t Audio::play_effect_data(const Wave& wave, const uint8_t* data, int32_t volume, int32_t pan) {
    const int32_t format = al_format_of(wave);
    if (!format || wave.data_length <= 0 || !wave.samples_per_sec) return 0;
    const uint32_t now = Misc::get_time();
    EffectSlot* slot = nullptr;
    for (EffectSlot& e : effects)
        if (!e.source || effect_ended(e, now)) {
            slot = &e;
            break;
        }
    // With every slot busy the new sound is dropped; a running effect is not cut off for it.
    if (!slot) return 0;
    release_effect(*slot);
    slot->start = now;
    slot->duration = 0;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Only whole sample frames are handed over: with a block of 4, 1003 bytes become 1000. A block
    // size of 0 in the header counts as 1, which avoids a division by zero.
    const int32_t align = std::max<int32_t>(1, wave.block_align);
    alBufferData(buffer, format, data, wave.data_length / align * align, ALsizei(wave.samples_per_sec));
    slot->buffer = buffer;
    slot->source = new_source(volume, pan);
    if (alGetError() != AL_NO_ERROR || !slot->source) {
        release_effect(*slot);
        return 0;
    }
    alSourcei(slot->source, AL_BUFFER, ALint(buffer));
    alSourcePlay(slot->source);
    if (alGetError() != AL_NO_ERROR) {
        release_effect(*slot);
        return 0;
    }
    slot->volume = volume;
    slot->pan = pan;
    // Taken again once the sound has started, so the time spent loading does not count towards its
    // duration.
    slot->start = Misc::get_time();
    int64_t rate = wave.avg_bytes_per_sec;
    if (!rate && wave.bits_per_sample) rate = int64_t(wave.bits_per_sample) * wave.samples_per_sec / 8;
    // Milliseconds, plus one for the part lost in the division: 11025 bytes at 22050 bytes a
    // second give 501. With no rate the duration is 0 and the source's state nearly alone decides
    // when the slot is free.
    slot->duration = rate ? uint32_t(int64_t(wave.data_length) * 1000 / rate + 1) : 0;
    slot->key = next_key(effect_key);
    return slot->key;
}

// Not a plain count: effects that have ended are released on the way.
int32_t Audio::count_free_effect_slots() {
    const uint32_t now = Misc::get_time();
    int32_t free = 0;
    for (EffectSlot& e : effects) {
        if (e.source && effect_ended(e, now)) release_effect(e);
        if (!e.source) free++;
    }
    return free;
}

// False means the key is no longer in use, because the effect was released or its slot given to
// another sound.
bool Audio::stop_effect(int32_t key) {
    for (EffectSlot& e : effects)
        if (e.source && e.key == key) {
            release_effect(e);
            return true;
        }
    return false;
}

bool Audio::is_effect_playing(int32_t key) {
    for (EffectSlot& e : effects)
        if (e.source && e.key == key) return source_playing(e.source);
    return false;
}

bool Audio::any_effect_playing() {
    bool playing = false;
    // Visits all slots instead of stopping at the first that plays, so each ended effect is
    // released.
    for (EffectSlot& e : effects) {
        if (!e.source) continue;
        // A slot whose sound has ended is released, so its buffer goes with it.
        if (source_playing(e.source))
            playing = true;
        else
            release_effect(e);
    }
    return playing;
}

// ---------------------------------------------------------------- streams

void Audio::release_stream(StreamSlot& slot) {
    // The file belongs to the slot and is closed with it; resetting the slot keeps it from being
    // closed twice.
    delete_source(slot.source, slot.buffers, SEGMENTS);
    if (slot.file) std::fclose(slot.file);
    slot = StreamSlot();
}

void Audio::release_music(MusicSlot& slot) {
    delete_source(slot.source, slot.buffers, SEGMENTS);
    if (slot.file) std::fclose(slot.file);
    slot = MusicSlot();
}

namespace {
// Fills one segment buffer with `bytes` bytes of `data` and queues it on the source.
bool queue_segment(uint32_t source, uint32_t buffer, int32_t format, const uint8_t* data, int32_t bytes,
                   int32_t rate) {
    // Clearing the error first lets the one check below cover both loading and queueing. OpenAL
    // copies the samples, so the caller may reuse its work buffer straight away.
    alGetError();
    alBufferData(buffer, format, data, bytes, rate);
    alSourceQueueBuffers(source, 1, &buffer);
    return alGetError() == AL_NO_ERROR;
}

// The segment buffers the source has finished, taken off its queue (at most `SEGMENTS`).
int32_t take_processed(uint32_t source, uint32_t* done) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // The caller's `done` array has room for `SEGMENTS` names, so no more than that are taken.
    processed = std::clamp<ALint>(processed, 0, Audio::SEGMENTS);
    if (processed) alSourceUnqueueBuffers(source, processed, done);
    return processed;
}
} // namespace

int32_t Audio::play_stream(const char* path, int32_t volume, int32_t pan) {
    if (!sound_on || !effects_enabled) return 0;
    grow_work_buffer(STREAM_WORK_SIZE);
    Wave wave;
    std::FILE* file = open_wave(path, wave);
    if (!file) {
        cannot_open(path);
        return 0;
    }
    const int32_t size = stream_segment_size(wave.data_length);
    StreamSlot* slot = nullptr;
    for (StreamSlot& s : streams)
        if (!s.source || !source_playing(s.source)) {
            slot = &s;
            break;
        }
    if (!slot) {
        // Until the slot takes the file over, each early return has to close it here; afterwards
        // `release_stream` does.
        std::fclose(file);
        return 0;
    }
    release_stream(*slot);
    slot->source = new_source(volume, pan);
    if (!slot->source) {
        std::fclose(file);
        return 0;
    }
    alGenBuffers(SEGMENTS, slot->buffers);
    slot->file = file;
    slot->fill_index = 0;
    slot->segment_size = uint16_t(size);
    // Here `looping` means that the file still has data to give, not that the sound repeats. The
    // first short read clears it.
    slot->looping = 1;
    slot->data_left = wave.data_length;
    slot->al_format = al_format_of(wave);
    slot->rate = int32_t(wave.samples_per_sec);
    slot->volume = volume;
    slot->pan = pan;
    const int32_t align = std::max<int32_t>(1, wave.block_align);
    slot->align = align;
    // Fills the queue before playing starts. With segments of 4096 and 5000 bytes of data in
    // blocks of 4, the reads give 4096 and then 904, and the short one ends the loop. Data that
    // ends exactly on a segment is noticed by the next read, which gives 0.
    for (int32_t i = 0; i < SEGMENTS && slot->looping; i++) {
        const int32_t want = std::min(size, slot->data_left);
        const int32_t got = int32_t(std::fread(work_buffer, 1, size_t(want), file)) / align * align;
        slot->data_left -= got;
        if (got < size) slot->looping = 0;
        if (got > 0 &&
            !queue_segment(slot->source, slot->buffers[i], slot->al_format, work_buffer, got, slot->rate)) {
            release_stream(*slot);
            return 0;
        }
    }
    alSourcePlay(slot->source);
    // Opens the gate in `service_streams`; without it the sound would end after the segments
    // queued here.
    service_needed = 1;
    slot->key = next_key(stream_key);
    return slot->key;
}

bool Audio::stop_stream(int32_t key) {
    for (StreamSlot& s : streams)
        if (s.source && s.key == key) {
            release_stream(s);
            return true;
        }
    return false;
}

bool Audio::is_stream_playing(int32_t key) {
    for (StreamSlot& s : streams)
        if (s.source && s.key == key) return source_playing(s.source);
    return false;
}

// Changes the volume alone; the pan is ignored, and a stream that is not playing at the moment is
// left as it is.
void Audio::set_stream_level(int32_t key, int32_t volume, int32_t /*pan*/) {
    for (StreamSlot& s : streams)
        if (s.source && s.key == key && source_playing(s.source)) {
            s.volume = volume;
            apply_volume(s.source, volume);
        }
}

namespace {
// Reads `bytes` bytes of a music file, wrapping from the data's end to the loop offset so
// the loop has no gap. Returns the bytes read (short only when the loop is empty).
int32_t read_looped(Audio::MusicSlot& slot, uint8_t* into, int32_t bytes) {
    // The file position carries over from call to call. With data ending at 1044, a loop offset of
    // 44 and the file at 844, a request for 500 bytes reads 200, seeks to 44 and reads 300.
    int32_t done = 0;
    while (done < bytes) {
        const long pos = std::ftell(slot.file);
        // A position that cannot be read, or that lies past the data, counts as nothing left and
        // leads to the seek below.
        const int32_t left = pos < 0 ? 0 : int32_t(std::max<long>(0, slot.data_end - pos));
        const int32_t got =
            int32_t(std::fread(into + done, 1, size_t(std::min(bytes - done, left)), slot.file));
        done += got;
        if (done < bytes) {
            // An empty loop would give no bytes however often it was read, so this keeps the loop
            // from running for ever.
            if (slot.data_end <= slot.loop_offset) break;
            if (got == 0 && pos == slot.loop_offset) break; // the loop cannot be read at all
            std::fseek(slot.file, slot.loop_offset, SEEK_SET);
        }
    }
    return done;
}
} // namespace

int32_t Audio::play_music_stream(const char* path, int32_t loop_start, int32_t volume, int32_t pan) {
    if (!sound_on || !effects_enabled) return 0;
    grow_work_buffer(STREAM_WORK_SIZE);
    Wave wave;
    std::FILE* file = open_wave(path, wave);
    if (!file) {
        cannot_open(path);
        return 0;
    }
    int32_t n = 0;
    // Music is known by its slot number, not by a key, so a number kept after its music has ended
    // may come to name a later one.
    for (int32_t i = 0; i < MUSIC_SLOTS && !n; i++)
        if (!music[i].source || !source_playing(music[i].source)) n = i + 1;
    if (!n) {
        std::fclose(file);
        return 0;
    }
    MusicSlot& slot = music[n - 1];
    release_music(slot);
    slot.source = new_source(volume, pan);
    if (!slot.source) {
        std::fclose(file);
        return 0;
    }
    alGenBuffers(SEGMENTS, slot.buffers);
    const int32_t align = std::max<int32_t>(1, wave.block_align);
    slot.file = file;
    slot.align = align;
    slot.data_end = wave.data_offset + wave.data_length;
    // The loop start is a byte offset into the samples, kept inside the data and rounded down to a
    // whole block. With 1000 bytes in blocks of 4, 502 becomes 500 and 999 becomes 996, so at
    // least one block is left to repeat.
    const int32_t start = std::clamp(loop_start, 0, std::max(0, wave.data_length - align)) / align * align;
    slot.loop_offset = wave.data_offset + start;
    slot.fill_index = 0;
    slot.fade_rate = 0;
    slot.al_format = al_format_of(wave);
    slot.rate = int32_t(wave.samples_per_sec);
    slot.volume = volume;
    slot.pan = pan;
    // Fills every segment buffer; a sound shorter than a segment is repeated inside it by
    // `read_looped`.
    for (int32_t i = 0; i < SEGMENTS; i++) {
        const int32_t got = read_looped(slot, work_buffer, MUSIC_SEGMENT) / align * align;
        if (got > 0 &&
            !queue_segment(slot.source, slot.buffers[i], slot.al_format, work_buffer, got, slot.rate)) {
            release_music(slot);
            return 0;
        }
    }
    alSourcePlay(slot.source);
    service_needed = 1;
    return n;
}

void Audio::stop_music_stream(int32_t n) {
    if (n >= 1 && n <= MUSIC_SLOTS) release_music(music[n - 1]);
}

void Audio::set_music_level(int32_t n, int32_t volume, int32_t pan) {
    if (n < 1 || n > MUSIC_SLOTS || !music[n - 1].source) return;
    MusicSlot& m = music[n - 1];
    // Setting a level ends a running fade, which would otherwise move the volume on from the new
    // value.
    m.fade_rate = 0;
    m.volume = volume;
    m.pan = pan;
    apply_volume(m.source, volume);
    apply_pan(m.source, pan);
}

DsLevel Audio::get_music_level(int32_t n) {
    // A number out of range or a slot without a source reads as silent and centred.
    if (n < 1 || n > MUSIC_SLOTS || !music[n - 1].source) return DsLevel(-10000, 0);
    return DsLevel(music[n - 1].volume, music[n - 1].pan);
}

void Audio::set_music_fade(int32_t n, int32_t rate) {
    if (n < 1 || n > MUSIC_SLOTS) return;
    // The rate is in hundredths of a decibel per millisecond. A positive rate lowers the volume, a
    // negative one raises it, and 0 ends the fade. The change itself is made by `service_music`.
    music[n - 1].fade_rate = rate;
    music[n - 1].fade_stamp = Misc::get_time();
}

// Tells whether a rate is set, not whether the volume still moves: `service_music` keeps the rate
// when the volume reaches its limit.
bool Audio::is_music_fading(int32_t n) {
    return n >= 1 && n <= MUSIC_SLOTS && music[n - 1].fade_rate != 0;
}

// False means that a segment could not be queued. A stream that has finished is released here and
// still counts as success.
bool Audio::service_stream(StreamSlot& s) {
    ALint queued = 0;
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    if (!source_playing(s.source)) {
        ALint processed = 0;
        alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
        // Ended, or starved with nothing left to give: the stream is over.
        if (!s.looping || processed >= queued) {
            // A silent source with data left has merely run dry, so it falls through to be
            // refilled and started again below.
            if (!s.looping || s.data_left <= 0) {
                release_stream(s);
                return true;
            }
        }
    }
    uint32_t done[SEGMENTS];
    const int32_t count = take_processed(s.source, done);
    for (int32_t i = 0; i < count; i++) {
        s.fill_index = uint16_t((s.fill_index + 1) % SEGMENTS);
        // Once the file is used up, finished buffers stay off the queue, which drains until the
        // source stops and the slot is released on a later call.
        if (!s.looping) continue;
        const int32_t want = std::min<int32_t>(s.segment_size, s.data_left);
        int32_t got = int32_t(std::fread(work_buffer, 1, size_t(want), s.file));
        got -= got % s.align;
        s.data_left -= got;
        if (got < s.segment_size) s.looping = 0;
        if (got > 0 && !queue_segment(s.source, done[i], s.al_format, work_buffer, got, s.rate)) return false;
    }
    // OpenAL does not restart a source that ran dry when buffers are added, so it is started again
    // here.
    if (count && !source_playing(s.source)) alSourcePlay(s.source);
    return true;
}

bool Audio::service_music(MusicSlot& m, uint32_t now) {
    uint32_t done[SEGMENTS];
    const int32_t count = take_processed(m.source, done);
    for (int32_t i = 0; i < count; i++) {
        m.fill_index = uint16_t((m.fill_index + 1) % SEGMENTS);
        int32_t got = read_looped(m, work_buffer, MUSIC_SEGMENT);
        got -= got % m.align;
        if (got > 0 && !queue_segment(m.source, done[i], m.al_format, work_buffer, got, m.rate)) return false;
    }
    // A fade moves on only when a segment has finished, so it goes in steps of about a segment's
    // length.
    if (!count) return true;
    if (m.fade_rate) {
        // With volume 0, rate 2 and 500 ms since the last step, the result is -1000, a gain of
        // about 0.32. The 64-bit product keeps a long pause from overflowing before the clamp.
        const int64_t v = int64_t(m.volume) - int64_t(now - m.fade_stamp) * m.fade_rate;
        m.volume = int32_t(std::clamp<int64_t>(v, -10000, 0));
        apply_volume(m.source, m.volume);
        // The time is moved forward with each step, so the next one counts only what has passed
        // since.
        m.fade_stamp = now;
    }
    if (!source_playing(m.source)) alSourcePlay(m.source);
    return true;
}

// Must be called more often than the queued segments take to play, or the sound breaks off until
// the next call. A slot that fails ends this pass, and the slots after it wait for the next one.
void Audio::service_streams() {
    if (!service_needed || !sound_on) return;
    for (StreamSlot& s : streams)
        if (s.source && !service_stream(s)) return;
    const uint32_t now = Misc::get_time();
    for (MusicSlot& m : music)
        if (m.source && !service_music(m, now)) return;
}

void Audio::stop_all() {
    if (!sound_on || !effects_enabled) return;
    for (EffectSlot& e : effects)
        release_effect(e);
    for (StreamSlot& s : streams)
        release_stream(s);
    for (MusicSlot& m : music)
        release_music(m);
}

// ---------------------------------------------------------------- levels

void Audio::set_master_volume(int32_t percent) {
    if (!sound_on) return;
    // One percent counts as 100 hundredths of a decibel: going from 100 to 80 gives -2000, which
    // takes a sound at -500 to -2500. Working with the difference keeps the sounds' levels
    // relative to each other within the range.
    const int32_t delta = (percent - master_volume) * 100;
    auto shift = [delta](int32_t& volume, uint32_t source) {
        if (!source) return;
        volume = std::clamp(volume + delta, -10000, 0);
        apply_volume(source, volume);
    };
    for (EffectSlot& e : effects)
        shift(e.volume, e.source);
    for (StreamSlot& s : streams)
        shift(s.volume, s.source);
    for (MusicSlot& m : music)
        shift(m.volume, m.source);
    master_volume = percent;
}

// With master volume 100, 80 percent gives 8000 - 10000 = -2000; with master 50, 100 percent gives
// -5000. Either value at 0 gives silence.
int32_t Audio::to_ds_volume(int32_t percent) const {
    return std::clamp(percent * master_volume - 10000, -10000, 0);
}

// The reverse of `to_ds_volume`: -2000 with master 100 gives 80. A master of 0 has no reverse and
// would divide by zero, so it answers 0.
int32_t Audio::from_ds_volume(int32_t value) const {
    if (!master_volume) return 0;
    return std::clamp((value + 10000) / master_volume, 0, 100);
}

// ---------------------------------------------------------------- CD audio and the mixer

// There is no CD-audio device on this platform: the open fails and CD stays off.
bool Audio::open_cd() {
    return false;
}

void Audio::close_cd() {
    if (!cd_on) return;
    stop_cd();
    cd_on = 0;
}

bool Audio::play_cd_track(int32_t /*track*/) {
    return false;
}

void Audio::stop_cd() {}

bool Audio::is_cd_playing() {
    return false;
}

void Audio::set_cd_volume_percent(int32_t /*percent*/) {}

void Audio::set_cd_volume(int32_t /*raw*/) {}

// No system mixer with a CD line.
int32_t Audio::get_cd_volume() {
    // The value `deinit` takes to mean that there is no volume to restore.
    return -1;
}

// ---------------------------------------------------------------- member reader and switches

bool Audio::load_member(const char* name) {
    if (!member_reader_on || !members_enabled || !member_archive.is_open) return false;
    // Comes before the buffer is resized or overwritten, as the members share that one buffer.
    stop_member();
    const int32_t n = member_archive.get_index(name);
    if (!n) return false;
    const int32_t size = member_archive.get_data_size(n);
    // The buffer is kept between members and grows when a larger one comes, so its size may exceed
    // the member's.
    if (size > member_buffer_size) {
        member_buffer = static_cast<uint8_t*>(mem_resize(member_buffer, size));
        member_buffer_size = size;
    }
    return member_archive.read_into(name, member_buffer, uint32_t(member_buffer_size), 0);
}

void Audio::stop_member() {}

void Audio::release_member_reader() {
    if (!member_reader_on) return;
    stop_member();
    mem_del(member_buffer);
    member_buffer = nullptr;
    // The size must go back to 0 with the pointer, or a later load would take the freed buffer to
    // be large enough.
    member_buffer_size = 0;
    member_reader_on = 0;
}

void Audio::enable_members(uint8_t flag) {
    if (!flag) stop_member();
    members_enabled = flag;
}

void Audio::enable_effects(uint8_t flag) {
    // Has to come before the flag is cleared, because `stop_all` does nothing once effects are
    // disabled.
    if (!flag) stop_all();
    effects_enabled = flag;
}

void Audio::enable_cd(uint8_t flag) {
    if (!flag) stop_cd();
    cd_enabled = flag;
}
