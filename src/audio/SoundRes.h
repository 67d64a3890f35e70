#pragma once
// The sound table, global `sound_res`: the named sounds of the table "SOUND" of the data
// set, sorted by name without regard to case. Wave data is loaded lazily from the wave
// archive and dropped again, every 401st tick, once no source holds it.
#include "audio/SoundInfo.h"

#include <cstdint>

class SoundRes {
public:
    static constexpr char WAVE_ARCHIVE[] = "RESOURCE\\WAVE.RES";
    static constexpr char TABLE_NAME[] = "SOUND";
    // The idle sweep runs when the tick counter exceeds this.
    static constexpr int32_t SWEEP_AFTER = 400;
    // Bytes of a table record that the fields by position need.
    static constexpr int32_t RECORD_SIZE = 132;

    SoundInfo* records = nullptr;
    int16_t count = 0;
    int32_t process_count = 0;

    SoundRes() = default;
    ~SoundRes() { deinit(); }
    SoundRes(const SoundRes&) = delete;
    SoundRes& operator=(const SoundRes&) = delete;

    // Reads the table from the data set that is open.
    void init();
    void deinit();
    // Gives every loaded wave back to the sound device; the records stay, and a later play
    // loads its wave again.
    void release_buffers();
    // The record of that name, letters of either case, or null.
    SoundInfo* find(const char* name);
    // Record n, from 1, or null.
    SoundInfo* get(int32_t n) { return n >= 1 && n <= count ? records + (n - 1) : nullptr; }
    void process();

private:
    void load();
};

extern SoundRes sound_res;
