#pragma once
// The sound manager, global `sound_man`. Only the calls of the application shell stand here:
// the volumes it sets are kept, the other calls are recorded.
#include "core/CallLog.h"

#include <cstdint>

class SoundMan {
public:
    int32_t music_volume = 0;   // 0-100
    int32_t effects_volume = 0; // 0-100

    // Stops the ambient streams (with `with_voice` also the voice) and the effect channels:
    // every one with `actor_only` 0, only those of an actor with 1.
    void stop_all(uint8_t actor_only, uint8_t with_voice) {
        call_log.add("SoundMan::stop_all(%d, %d)", actor_only, with_voice);
    }
    // Runs the routine of that music cue.
    void play_music(int32_t cue) { call_log.add("SoundMan::play_music(%d)", cue); }
    void set_music_volume(int32_t volume) { music_volume = volume; }
    void set_effects_volume(int32_t volume) { effects_volume = volume; }
};

extern SoundMan sound_man;
