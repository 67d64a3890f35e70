/*
 * Drives one OpenAL source and keeps the queue's bookkeeping in step with it. Setters store a
 * value and send it on, while state and queue lengths are asked of OpenAL each time. `queue`
 * raises a buffer's reference count and `unqueue` lowers it, finding the buffer through `sound3d`
 * by its OpenAL name. Emptying the queue therefore needs both the source's name and `sound3d` to
 * be still usable.
 */
#include "audio/AlSource.h"

#include "audio/AlBuffer.h"
#include "audio/Sound3d.h"

#include <AL/al.h>

#include <algorithm>

namespace {
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr float TWO_PI = 6.2831853f;
} // namespace

// Gives back the counts of buffers still queued. The OpenAL source itself is not deleted here, so
// its name has to outlive this object.
AlSource::~AlSource() {
    stop_and_unqueue();
}

void AlSource::play() {
    alSourcePlay(name);
}
void AlSource::stop() {
    alSourceStop(name);
}
void AlSource::pause() {
    alSourcePause(name);
}
void AlSource::rewind() {
    alSourceRewind(name);
}

void AlSource::set_pitch(float value) {
    pitch = value;
    alSourcef(name, AL_PITCH, value);
}

void AlSource::set_gain(float value) {
    gain = value;
    alSourcef(name, AL_GAIN, muted ? 0.0f : value);
}

// The stored `gain` is untouched by muting, so clearing the flag sends the last gain set, even one
// set while muted.
void AlSource::set_mute(uint8_t flag) {
    muted = flag;
    alSourcef(name, AL_GAIN, muted ? 0.0f : gain);
}

void AlSource::set_min_gain(float value) {
    min_gain = value;
    alSourcef(name, AL_MIN_GAIN, value);
}

void AlSource::set_max_gain(float value) {
    max_gain = value;
    alSourcef(name, AL_MAX_GAIN, value);
}

void AlSource::set_cone_outer_gain(float value) {
    cone_outer_gain = value;
    alSourcef(name, AL_CONE_OUTER_GAIN, value);
}

// Angles are kept in radians, but OpenAL takes degrees: 1.5707963 is sent as about 90.
void AlSource::set_cone_inner_angle(float radians) {
    cone_inner_angle = radians;
    alSourcef(name, AL_CONE_INNER_ANGLE, radians / RADIANS_PER_DEGREE);
}

void AlSource::set_cone_outer_angle(float radians) {
    cone_outer_angle = radians;
    alSourcef(name, AL_CONE_OUTER_ANGLE, radians / RADIANS_PER_DEGREE);
}

void AlSource::set_max_distance(float value) {
    max_distance = value;
    alSourcef(name, AL_MAX_DISTANCE, value);
}

void AlSource::set_reference_distance(float value) {
    reference_distance = value;
    alSourcef(name, AL_REFERENCE_DISTANCE, value);
}

void AlSource::set_rolloff(float value) {
    rolloff = value;
    alSourcef(name, AL_ROLLOFF_FACTOR, value);
}

void AlSource::set_looping(uint8_t flag) {
    looping = flag;
    alSourcei(name, AL_LOOPING, flag ? AL_TRUE : AL_FALSE);
}

void AlSource::set_relative(uint8_t flag) {
    relative = flag;
    alSourcei(name, AL_SOURCE_RELATIVE, flag ? AL_TRUE : AL_FALSE);
}

void AlSource::set_position(float x, float y, float z) {
    position[0] = x, position[1] = y, position[2] = z;
    alSource3f(name, AL_POSITION, x, y, z);
}

void AlSource::set_velocity(float x, float y, float z) {
    velocity[0] = x, velocity[1] = y, velocity[2] = z;
    alSource3f(name, AL_VELOCITY, x, y, z);
}

void AlSource::set_direction(float x, float y, float z) {
    direction[0] = x, direction[1] = y, direction[2] = z;
    alSource3f(name, AL_DIRECTION, x, y, z);
}

// If the query fails, `state` stays 0, which matches no OpenAL state and so answers
// `AL_STATE_NONE`.
int32_t AlSource::get_state() const {
    ALint state = 0;
    alGetSourcei(name, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_INITIAL:
        return AL_STATE_INITIAL;
    case AL_PLAYING:
        return AL_STATE_PLAYING;
    case AL_PAUSED:
        return AL_STATE_PAUSED;
    case AL_STOPPED:
        return AL_STATE_STOPPED;
    default:
        return AL_STATE_NONE;
    }
}

int32_t AlSource::get_queued() const {
    ALint n = 0;
    alGetSourcei(name, AL_BUFFERS_QUEUED, &n);
    return n;
}

int32_t AlSource::get_processed() const {
    ALint n = 0;
    alGetSourcei(name, AL_BUFFERS_PROCESSED, &n);
    return n;
}

// Counts queue entries, not sources: a buffer queued twice here has a count of 2 and must come off
// twice.
void AlSource::queue(AlBuffer* buffer) {
    if (!buffer) return;
    ALuint buffer_name = buffer->name;
    alSourceQueueBuffers(name, 1, &buffer_name);
    ++buffer->ref_count;
}

// Works in steps of at most `UNQUEUE_STEP` names: 150 buffers go as 64, 64 and 22. A looping
// source has its looping turned off and it is not turned on again.
void AlSource::unqueue(int32_t n) {
    ALuint names[UNQUEUE_STEP];
    // OpenAL counts no buffer of a looping source as processed and refuses to unqueue them.
    if (n > 0 && looping) set_looping(0);
    while (n > 0) {
        int32_t k = std::min(n, UNQUEUE_STEP);
        // A failed unqueue (fewer processed than asked) leaves the names untouched: skip them.
        std::fill(names, names + k, 0u);
        alSourceUnqueueBuffers(name, k, names);
        for (int32_t i = 0; i < k; ++i) {
            AlBuffer* buffer = names[i] ? sound3d.find_buffer(names[i]) : nullptr;
            if (!buffer) continue;
            --buffer->ref_count;
            // Deletion waits until the buffer is off the queue, because OpenAL refuses to delete a
            // buffer that a source still holds.
            if (buffer->ref_count == 0 && buffer->auto_release) sound3d.delete_buffer(buffer);
        }
        n -= k;
    }
}

void AlSource::stop_and_unqueue() {
    alSourceStop(name);
    // OpenAL only unqueues processed buffers, and a source that never played has none.
    if (get_state() == AL_STATE_INITIAL) {
        alSourcePlay(name);
        alSourceStop(name);
    }
    // Stopping a source that has played marks all its queued buffers as processed, so the whole
    // queue length can be asked for.
    unqueue(get_queued());
}

// Goes through the setters so that the stored values match what OpenAL holds. Cone angles of a
// full turn leave the source without a direction. Muting, looping, the relative flag, position,
// velocity and direction stay as they were.
void AlSource::reset() {
    set_pitch(1.0f);
    set_gain(1.0f);
    set_min_gain(0.0f);
    set_max_gain(1.0f);
    set_cone_outer_gain(1.0f);
    set_cone_inner_angle(TWO_PI);
    set_cone_outer_angle(TWO_PI);
    set_max_distance(10000000.0f);
    set_reference_distance(1000.0f);
    set_rolloff(1.0f);
}
