#pragma once
// Turns the many effect requests of one frame into at most as many effects as the older
// sound layer has free slots. Sounds come from "RESOURCE\A_WAVE1.RES", held in memory, and
// from the layer's own "RESOURCE\A_WAVE2.RES"; callers number them from 1 over both.
#include "audio/SoundEffectEntry.h"
#include "core/ResLx.h"

#include <cstdint>
#include <vector>

class Audio;
struct SoundLevel;

class SoundEffectBank {
public:
    static constexpr int32_t MAX_LIST = 32;
    static constexpr char FOLDER[] = "RESOURCE\\";
    static constexpr char FIRST_ARCHIVE[] = "A_WAVE1.RES";

    int32_t last_served = 0; // 0-based sound number
    std::vector<SoundEffectEntry> entries;
    std::vector<uint8_t> play_counts;
    int32_t list_count = 0;
    int16_t list[MAX_LIST] = {};
    int32_t enabled = 0;
    int32_t first_count = 0;
    int32_t second_count = 0;
    int32_t total = 0;
    Audio* audio = nullptr;
    ResLx first_archive;
    uint8_t initialised = 0;
    ResLx* second_archive = nullptr;

    explicit SoundEffectBank(Audio* layer);
    ~SoundEffectBank();
    SoundEffectBank(const SoundEffectBank&) = delete;
    SoundEffectBank& operator=(const SoundEffectBank&) = delete;

    void init();
    void deinit();
    void request(int32_t sound, int32_t volume, int32_t pan);
    void request_named(const char* name, int32_t volume, int32_t pan);
    int32_t find(const char* name) const;
    int32_t find_counted(const char* characters, int32_t length) const;
    const ResLxEntry* get_member_entry(int32_t sound) const;
    int32_t play_now(const char* name, const SoundLevel& level);
    void process();
    void clear_requests();

private:
    void play_request(SoundEffectEntry& entry, int32_t index);
};
