#include "audio/Sound3d.h"

#include "audio/AlBuffer.h"
#include "audio/AlListener.h"
#include "audio/AlSource.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "core/ErrorReport.h"
#include "platform/MessageBox.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <algorithm>
#include <cstdlib>

namespace {
const char NO_SOUND_QUESTION[] = "do you want to continue without sound effects?";

// Pools are arrays of record pointers sorted by OpenAL name, grown and shrunk in steps.
template <class T> T** pool_position(T** pool, uint16_t count, uint32_t al_name) {
    return std::lower_bound(pool, pool + count, al_name, [](const T* a, uint32_t n) { return a->name < n; });
}

template <class T> bool pool_insert(T**& pool, uint16_t& count, uint16_t& capacity, T* record) {
    if (count >= Sound3d::POOL_MAX) return false;
    if (count == capacity) {
        uint16_t grown = uint16_t(capacity + Sound3d::POOL_STEP);
        T** bigger = static_cast<T**>(std::realloc(pool, sizeof(T*) * grown));
        if (!bigger) return false;
        pool = bigger;
        capacity = grown;
    }
    T** at = pool_position(pool, count, record->name);
    std::move_backward(at, pool + count, pool + count + 1);
    *at = record;
    ++count;
    return true;
}

template <class T> T* pool_find(T** pool, uint16_t count, uint32_t al_name) {
    if (!pool) return nullptr;
    T** at = pool_position(pool, count, al_name);
    return at != pool + count && (*at)->name == al_name ? *at : nullptr;
}

template <class T> void pool_remove(T**& pool, uint16_t& count, uint16_t& capacity, const T* record) {
    if (!pool) return;
    T** at = pool_position(pool, count, record->name);
    if (at == pool + count || *at != record) return;
    std::move(at + 1, pool + count, at);
    --count;
    if (capacity - count >= Sound3d::POOL_STEP) {
        capacity = uint16_t(capacity - Sound3d::POOL_STEP);
        if (capacity == 0) {
            std::free(pool);
            pool = nullptr;
        } else {
            pool = static_cast<T**>(std::realloc(pool, sizeof(T*) * capacity));
        }
    }
}
} // namespace

void Sound3d::init(uint8_t on_current_context) {
    // A second start would fail in ALUT and silence a device that works.
    if (started) return;
    started = 1;
    ALboolean ok = on_current_context ? alutInitWithoutContext(nullptr, nullptr) : alutInit(nullptr, nullptr);
    if (!ok || alGetError() != AL_NO_ERROR) {
        started = 0;
        // Nobody there to answer: go on silently rather than end the game.
        if (!msg_box.ask(NO_SOUND_QUESTION, nullptr, MBT_YES_NO | MBT_ICON_INFO, MBA_YES))
            std::exit(EXIT_NO_SOUND);
        return;
    }
    listener = new AlListener;
    listener->init();
    set_distance_model(2);
    set_doppler_factor(0.0f);
    set_doppler_velocity(343.0f);
}

void Sound3d::shutdown() {
    if (!started) return;
    // Users first: at exit this device goes before the sound manager, the sound table and the
    // music player that hold its sources and buffers, so they let go of them now and find
    // nothing to release through a closed device later. The music output goes first, then the
    // manager's sources (the movie's sound track unqueues with its source), then the table's
    // buffers.
    music_player.shutdown();
    sound_man.deinit();
    sound_res.release_buffers();
    delete listener;
    listener = nullptr;
    while (source_count > 0)
        delete_source(sources[source_count - 1]);
    while (buffer_count > 0)
        delete_buffer(buffers[buffer_count - 1]);
    alutExit();
    started = 0;
}

void Sound3d::set_distance_model(uint8_t model) {
    if (!started) return;
    distance_model = model;
    switch (model) {
    case 0:
        alDistanceModel(AL_NONE);
        break;
    case 1:
        alDistanceModel(AL_INVERSE_DISTANCE);
        break;
    case 2:
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        break;
    default:
        break;
    }
}

void Sound3d::set_doppler_factor(float value) {
    if (!started) return;
    doppler_factor = value;
    alDopplerFactor(value);
}

void Sound3d::set_doppler_velocity(float value) {
    if (!started) return;
    doppler_velocity = value;
    alDopplerVelocity(value);
}

AlBuffer* Sound3d::new_buffer() {
    if (!started) return nullptr;
    ALuint al_name = 0;
    alGenBuffers(1, &al_name);
    if (!alIsBuffer(al_name)) return nullptr;
    AlBuffer* buffer = new AlBuffer(al_name);
    if (!pool_insert(buffers, buffer_count, buffer_capacity, buffer)) {
        delete buffer;
        alDeleteBuffers(1, &al_name);
        return nullptr;
    }
    return buffer;
}

AlBuffer* Sound3d::find_buffer(uint32_t al_name) const {
    return started ? pool_find(buffers, buffer_count, al_name) : nullptr;
}

void Sound3d::delete_buffer(AlBuffer* buffer) {
    if (!started || !buffer) return;
    pool_remove(buffers, buffer_count, buffer_capacity, buffer);
    ALuint al_name = buffer->name;
    delete buffer;
    alDeleteBuffers(1, &al_name);
}

AlSource* Sound3d::new_source() {
    if (!started) return nullptr;
    ALuint al_name = 0;
    alGenSources(1, &al_name);
    if (!alIsSource(al_name)) return nullptr;
    AlSource* source = new AlSource(al_name);
    source->reset();
    if (!pool_insert(sources, source_count, source_capacity, source)) {
        delete source;
        alDeleteSources(1, &al_name);
        return nullptr;
    }
    return source;
}

AlSource* Sound3d::find_source(uint32_t al_name) const {
    return started ? pool_find(sources, source_count, al_name) : nullptr;
}

void Sound3d::delete_source(AlSource* source) {
    if (!started || !source) return;
    ALuint al_name = source->name;
    source->stop_and_unqueue();
    pool_remove(sources, source_count, source_capacity, source);
    // The record's destructor stops and unqueues once more: harmless on an empty queue.
    delete source;
    alDeleteSources(1, &al_name);
}
