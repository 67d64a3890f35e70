#pragma once
// One named sound of the sound table: the member-name pattern of its wave variants, its
// OpenAL parameters and, for sounds of animated actors, what triggers it. Its variants are
// loaded on first use, one buffer each.
#include <cstdint>
#include <vector>

class AlBuffer;
class Unit;

// Bits of `SoundInfo::flags`.
enum : uint8_t { SOUND_LOOPS = 0x03, SOUND_HIGH_SPEED = 0x0C };

class SoundInfo {
public:
    static constexpr int32_t NAME_SIZE = 10;
    static constexpr int32_t PATTERN_SIZE = 48;
    static constexpr int32_t ANIMATION_SIZE = 20;

    int16_t number = 0; // position after sorting by name, from 1
    char name[NAME_SIZE + 1] = {};
    char pattern[PATTERN_SIZE + 1] = {}; // %1 the variant, %2 the second-set flag (0 or 1)
    uint8_t variants = 1;
    uint8_t has_second_set = 0; // the pattern names a second set (male voices)
    float gain = 0;
    float pitch_min = 0;
    float pitch_max = 0;
    float reference_distance = 0;
    float max_distance = 0;
    float rolloff = 0;
    uint8_t flags = 0;
    char category = 0; // 'I' items, 'U' units, 'W' pedestrians
    char animation[ANIMATION_SIZE + 1] = {};
    int16_t first = 0; // trigger window, both ends inclusive
    int16_t last = 0;
    std::vector<AlBuffer*> buffers; // variants x (1 + has_second_set) slots

    bool loops() const { return (flags & SOUND_LOOPS) != 0; }
    bool plays_at_high_speed() const { return (flags & SOUND_HIGH_SPEED) != 0; }

    void alloc_buffers();
    // The slot of a variant (from 1) of the first or second set, or -1 outside the record.
    int32_t slot_of(int32_t variant, uint8_t second_set) const;
    // The member name of a variant in the wave archive.
    const char* file_name(int32_t variant, uint8_t second_set) const;
    // The buffer of that variant, loaded first when needed; null when there is none.
    AlBuffer* get_buffer(int32_t variant, uint8_t second_set);
    AlBuffer* random_buffer_for_unit(const Unit* unit);
    AlBuffer* random_buffer_for_kind(int32_t model_kind);
    void release_buffer(int32_t variant, uint8_t second_set);
    void release_all();

private:
    void load_buffer(int32_t variant, uint8_t second_set);
};
