/*
 * Finds, loads and frees the wave buffers of one sound. Every access goes through slot_of, which
 * turns a variant and set into an index or refuses it; get_buffer then loads an empty slot on
 * demand, and a released slot simply loads again later.
 */
#include "audio/SoundInfo.h"

#include "audio/AlBuffer.h"
#include "audio/Sound3d.h"
#include "audio/SoundRes.h"
#include "core/Misc.h"
#include "core/TxtRes.h"
#include "unit/Unit.h"

#include <cstddef>

void SoundInfo::alloc_buffers() {
    buffers.assign(std::size_t(variants) * (1 + has_second_set), nullptr);
}

int32_t SoundInfo::slot_of(int32_t variant, uint8_t second_set) const {
    if (variant < 1 || variant > variants) return -1;
    // With 3 variants, variant 2 of the second set is slot 4. Without a second set the request
    // falls back to the first.
    int32_t slot = second_set && has_second_set ? variants + variant - 1 : variant - 1;
    return slot < int32_t(buffers.size()) ? slot : -1;
}

const char* SoundInfo::file_name(int32_t variant, uint8_t second_set) const {
    const TextArg args[] = {TextArg(variant), TextArg(second_set ? 1 : 0)};
    return text_format_args(pattern, args, 2);
}

void SoundInfo::load_buffer(int32_t variant, uint8_t second_set) {
    int32_t slot = slot_of(variant, second_set);
    if (slot < 0) return;
    AlBuffer* buffer = sound3d.new_buffer();
    // A null from new_buffer leaves the slot empty, so the next get_buffer tries again.
    buffers[slot] = buffer;
    if (buffer) buffer->load_from_archive(SoundRes::WAVE_ARCHIVE, file_name(variant, second_set), 1);
}

AlBuffer* SoundInfo::get_buffer(int32_t variant, uint8_t second_set) {
    int32_t slot = slot_of(variant, second_set);
    if (slot < 0) return nullptr;
    if (!buffers[slot]) load_buffer(variant, second_set);
    return buffers[slot];
}

AlBuffer* SoundInfo::random_buffer_for_unit(const Unit* unit) {
    int32_t variant = misc.random_range(1, variants);
    // Without a unit the second set, the male one, is asked for.
    return get_buffer(variant, !unit || unit->get_gender() == Unit::MALE);
}

AlBuffer* SoundInfo::random_buffer_for_kind(int32_t model_kind) {
    int32_t variant = misc.random_range(1, variants);
    return get_buffer(variant, Unit::gender_of_kind(model_kind) == 1);
}

void SoundInfo::release_buffer(int32_t variant, uint8_t second_set) {
    int32_t slot = slot_of(variant, second_set);
    if (slot < 0 || !buffers[slot]) return;
    sound3d.delete_buffer(buffers[slot]);
    buffers[slot] = nullptr;
}

void SoundInfo::release_all() {
    for (AlBuffer*& buffer : buffers) {
        if (buffer) sound3d.delete_buffer(buffer);
        buffer = nullptr;
    }
}
