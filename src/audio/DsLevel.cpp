/*
 * Converts sound levels to hundredths of a decibel; pan passes through unchanged.
 */
#include "audio/DsLevel.h"

#include "audio/Audio.h"
#include "audio/SoundLevel.h"

DsLevel DsLevel::from_sound(const SoundLevel& level) {
    // Volume 100 gives 0, 50 gives -5000.
    return DsLevel(level.volume * 100 - 10000, level.pan);
}

DsLevel DsLevel::from_sound_with_master(const SoundLevel& level) {
    return DsLevel(audio.to_ds_volume(level.volume), level.pan);
}
