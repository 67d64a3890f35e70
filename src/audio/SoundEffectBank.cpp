/*
 * Collects sound effect requests during a frame and lets process play as many as the free effect
 * slots allow. Sounds of two archives share one numbering from 1, with 0 for none: the first
 * archive's members come first and the second's follow. Both request and request_named only add to
 * a sound's entry, while play_now plays at once. Each process call ends by dropping the requests,
 * so one that found no slot is lost unless it is made again.
 */
#include "audio/SoundEffectBank.h"

#include "audio/Audio.h"
#include "audio/DsLevel.h"
#include "audio/SoundLevel.h"
#include "core/Misc.h"
#include "shell/GameOption.h"

#include <cstring>
#include <string>

// The second archive belongs to the audio layer and is only borrowed, so the destructor closes
// just the first one.
SoundEffectBank::SoundEffectBank(Audio* layer) : audio(layer), second_archive(&layer->effect_archive) {}

SoundEffectBank::~SoundEffectBank() {
    deinit();
    first_archive.deinit();
    first_archive.file_close();
}

void SoundEffectBank::init() {
    deinit();
    enabled = audio->sound_on;
    if (enabled) {
        const std::string path = std::string(FOLDER) + FIRST_ARCHIVE;
        // A missing first archive leaves the bank with the second archive's sounds only.
        if (misc.is_file_exist(path.c_str())) first_archive.init(path.c_str(), true, false);
        first_count = first_archive.is_open ? first_archive.count : 0;
        second_count = second_archive->is_open ? second_archive->count : 0;
        // With 30 and 50 members, sounds 1 to 30 lie in the first archive and sound 31 is member 1
        // of the second, at entry index 30.
        total = first_count + second_count;
        entries.assign(size_t(total), SoundEffectEntry());
        play_counts.assign(size_t(total), 0);
        for (int32_t i = 1; i <= first_count; i++) {
            SoundEffectEntry& e = entries[size_t(i - 1)];
            e.member = int16_t(i);
            // First-archive sounds are read into memory here and played from that image; those of
            // the second archive keep just their member number, which play_effect takes.
            e.image = first_archive.read(i);
            e.image_bytes = first_archive.get_data_size(i);
        }
        for (int32_t j = 1; j <= second_count; j++)
            entries[size_t(first_count + j - 1)].member = int16_t(j);
        clear_requests();
    }
    initialised = 1;
}

void SoundEffectBank::deinit() {
    if (!initialised) return;
    initialised = 0;
    if (enabled) {
        entries.clear();
        play_counts.clear();
        list_count = 0;
    }
}

void SoundEffectBank::request(int32_t sound, int32_t volume, int32_t pan) {
    // Volumes up to 9 are dropped here, before they can compete for a slot.
    if (!enabled || !game_option.effects_switch || volume <= 9 || sound == 0) return;
    if (sound < 1 || sound > total) return;
    entries[size_t(sound - 1)].add_request(volume, pan);
}

void SoundEffectBank::request_named(const char* name, int32_t volume, int32_t pan) {
    if (!enabled || !game_option.effects_switch) return;
    request(find(name), volume, pan);
}

int32_t SoundEffectBank::find(const char* name) const {
    if (!enabled) return 0;
    // A name found in both archives resolves to the first one; hits in the second are shifted by
    // first_count into the shared numbering.
    if (first_archive.is_open)
        if (int32_t n = first_archive.get_index(name)) return n;
    if (second_archive->is_open)
        if (int32_t n = second_archive->get_index(name)) return n + first_count;
    return 0;
}

int32_t SoundEffectBank::find_counted(const char* characters, int32_t length) const {
    // The characters may be padded or end early: a negative length counts as 0, the text is cut at
    // the first null character and trailing spaces go, so "BOOM  " with length 6 looks up "BOOM".
    std::string name(characters, size_t(std::max(length, 0)));
    name.resize(std::strlen(name.c_str()));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return find(name.c_str());
}

const ResLxEntry* SoundEffectBank::get_member_entry(int32_t sound) const {
    if (sound <= first_count) return first_archive.get_entry(sound);
    return second_archive->get_entry(sound - first_count);
}

void SoundEffectBank::play_request(SoundEffectEntry& entry, int32_t index) {
    const SoundEffectEntry::Request& r = entry.requests[index];
    const DsLevel level = DsLevel::from_sound_with_master(SoundLevel(r.volume, r.pan));
    if (entry.image)
        audio->play_effect_image(entry.image, level.volume, level.pan, entry.image_bytes);
    else
        audio->play_effect(entry.member, level.volume, level.pan);
}

// This bypasses the queue, so neither the volume threshold of request nor the slot sharing of
// process applies. It returns 0 when effects are off or the name is unknown.
int32_t SoundEffectBank::play_now(const char* name, const SoundLevel& level) {
    if (!game_option.effects_switch) return 0;
    const int32_t sound = find(name);
    if (!sound) return 0;
    const SoundEffectEntry& e = entries[size_t(sound - 1)];
    const DsLevel ds = DsLevel::from_sound_with_master(level);
    return e.image ? audio->play_effect_image(e.image, ds.volume, ds.pan, e.image_bytes)
                   : audio->play_effect(e.member, ds.volume, ds.pan);
}

void SoundEffectBank::process() {
    if (!enabled || !game_option.effects_switch) {
        clear_requests();
        return;
    }
    int32_t free = audio->count_free_effect_slots();
    int32_t sounds = 0, requests = 0;
    list_count = 0;
    for (int32_t i = 0; i < total; i++) {
        const SoundEffectEntry& e = entries[size_t(i)];
        if (e.request_count) {
            sounds++;
            requests += e.request_count;
        }
        // Sounds without a request are listed too if their play count is still set, so that the
        // branches below can reset it. The list is in ascending order, which the search for
        // last_served relies on.
        if ((e.request_count || play_counts[size_t(i)]) && list_count < MAX_LIST)
            list[list_count++] = int16_t(i);
    }
    // With 4 free slots, 3 requests all play. Six requests spread over 3 sounds play once per
    // sound, at the loudest request. Requests for 5 different sounds have to take turns.
    if (requests <= free) {
        for (int32_t k = 0; k < list_count; k++) {
            const int32_t s = list[k];
            SoundEffectEntry& e = entries[size_t(s)];
            play_counts[size_t(s)] = 0;
            for (int32_t r = e.request_count - 1; r >= 0; r--) {
                play_request(e, r);
                play_counts[size_t(s)]++;
                free--;
            }
        }
    } else if (sounds <= free) {
        for (int32_t k = 0; k < list_count; k++) {
            const int32_t s = list[k];
            SoundEffectEntry& e = entries[size_t(s)];
            play_counts[size_t(s)] = 0;
            if (e.request_count) {
                play_request(e, e.loudest_request());
                play_counts[size_t(s)]++;
            }
        }
    } else {
        // The search stops at the last served sound and the loop advances before it plays, so the
        // turn passes to the next one: with 2, 5 and 9 listed and 5 served last, the order is 9,
        // 2, 5.
        int32_t pos = 0;
        for (int32_t k = 0; k < list_count; k++)
            if (list[k] >= last_served) {
                pos = k;
                break;
            }
        for (int32_t step = 0; step < list_count && free > 0; step++) {
            pos = pos + 1 >= list_count ? 0 : pos + 1;
            const int32_t s = list[pos];
            SoundEffectEntry& e = entries[size_t(s)];
            // A sound served in one frame sits out the next.
            if (!e.request_count || play_counts[size_t(s)]) {
                // Clearing the count makes the sound eligible again in the following frame.
                play_counts[size_t(s)] = 0;
                continue;
            }
            play_request(e, e.loudest_request());
            play_counts[size_t(s)]++;
            free--;
            // Remembered across frames, so the sounds at the low end of the list do not take the
            // slots each time.
            last_served = s;
        }
    }
    clear_requests();
}

void SoundEffectBank::clear_requests() {
    for (SoundEffectEntry& e : entries)
        e.clear();
}
