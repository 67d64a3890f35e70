/*
 * Keeps background music running from either the audio CD or a wave file. The per-frame process
 * call asks is_playing and, when nothing runs, starts a track through play. The handle tells
 * whether something was started and the mode tells by which route, so stop, is_playing and
 * set_volume turn to the same kind of audio call that play used. Until init finds the audio layer
 * available, none of them has an effect.
 */
#include "audio/MusicFolderPlayer.h"

#include "audio/Audio.h"
#include "audio/DsLevel.h"
#include "audio/SoundLevel.h"
#include "core/Misc.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <string>

// The track number is the index; play refuses file tracks below 1, so entry 0 only fills the
// place.
const char* const MusicFolderPlayer::track_names[TRACK_COUNT + 1] = {
    "",         "DEMO.WAV", "DEMO.WAV", "DEMO.WAV", "DEMO.WAV", "DEMO.WAV",
    "DEMO.WAV", "DEMO.WAV", "DEMO.WAV", "DEMO.WAV", "DEMO.WAV"};

void MusicFolderPlayer::init() {
    if (enabled) stop();
    enabled = audio.available;
}

void MusicFolderPlayer::deinit() {
    if (enabled) stop();
}

bool MusicFolderPlayer::play(int32_t track_number, int32_t play_mode) {
    if (!enabled) return false;
    // The old track has to end while mode still tells its kind. The handle is 0 from here on, so
    // the early returns below leave the player idle.
    stop();
    // Mode 4 becomes a call with 2 and, if the CD refuses, one with 0; dropping this bit is what
    // ends the recursion.
    if (play_mode & MODE_CD_FIRST) {
        const int32_t rest = play_mode & ~MODE_CD_FIRST;
        if (play(track_number, rest | MODE_CD)) return true;
        return play(track_number, rest & ~MODE_CD);
    }
    if (play_mode & MODE_CD) {
        if (!audio.cd_on || !audio.play_cd_track(track_number + 1)) return false;
        mode = play_mode;
        track = track_number;
        handle = 1;
        return true;
    }
    if (!audio.sound_on || track_number < 1 || track_number > TRACK_COUNT) return false;
    const std::string path = std::string(FOLDER) + track_names[track_number];
    if (!misc.is_file_exist(path.c_str())) return false;
    const DsLevel level = DsLevel::from_sound(SoundLevel(game_option.effects_volume, 0));
    handle = play_mode & MODE_MUSIC_STREAM ? audio.play_music_stream(path.c_str(), 0, level.volume, level.pan)
                                           : audio.play_stream(path.c_str(), level.volume, level.pan);
    mode = play_mode;
    track = track_number;
    return handle != 0;
}

int32_t MusicFolderPlayer::stop() {
    if (!enabled) return -1;
    if (handle) {
        if (mode & MODE_CD)
            audio.stop_cd();
        else if (mode & MODE_MUSIC_STREAM)
            audio.stop_music_stream(handle);
        else
            audio.stop_stream(handle);
    }
    handle = 0;
    track = 0;
    return 1;
}

bool MusicFolderPlayer::is_playing(int32_t track_number) {
    if (!enabled || !handle) return false;
    bool playing;
    // A music stream counts as playing until stop clears its handle, so process does not start it
    // again.
    if (mode & MODE_CD)
        playing = audio.is_cd_playing();
    else if (mode & MODE_MUSIC_STREAM)
        playing = true;
    else
        playing = audio.is_stream_playing(handle);
    return playing && (!track_number || track_number == track);
}

void MusicFolderPlayer::set_volume(int32_t percent) {
    if (!enabled || !is_playing(0)) return;
    const DsLevel level = DsLevel::from_sound(SoundLevel(percent, 0));
    if (mode & MODE_CD)
        audio.set_cd_volume_percent(percent);
    else if (mode & MODE_MUSIC_STREAM)
        audio.set_music_level(handle, level.volume, level.pan);
    else
        audio.set_stream_level(handle, level.volume, level.pan);
}

int32_t MusicFolderPlayer::next_track(int32_t /*current*/) const {
    return 1;
}

void MusicFolderPlayer::process() {
    if (!enabled) return;
    if (!game_option.music_switch) {
        stop();
        return;
    }
    // A failed start leaves the handle at 0 and is therefore tried again on the next call.
    if (!is_playing(0)) play(next_track(track), sys.cd_drive ? MODE_CD_FIRST : 0);
}
