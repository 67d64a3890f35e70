/*
 * Ties the music scripts and segments to one output and one volume. Before init has succeeded the
 * setters store nothing, so the search folder, the volume and the audio path have to be set after
 * it. Scripts and segments play through the output held here, and a creator passes its new object
 * to the caller through out, which is null after a failure.
 */
#include "audio/MusicPlayer.h"

#include "audio/MusicScript.h"
#include "audio/MusicSegment.h"
#include "audio/Sound3d.h"
#include "platform/PathResolve.h"

#include <cmath>

int32_t MusicPlayer::init(PlatformWindow*, int32_t, int32_t) {
    // Without sound there is no music either.
    if (!sound3d.is_started()) return MUSIC_NOT_READY;
    ready = 1;
    return MUSIC_OK;
}

void MusicPlayer::shutdown() {
    // Sound3d::shutdown calls this before it closes the device, so the output stops while OpenAL
    // still runs; the destructor calls it once more.
    output.stop();
    ready = 0;
}

void MusicPlayer::collect_garbage() {
    if (ready) output.collect_garbage();
}

void MusicPlayer::set_search_directory(const char* path) {
    if (ready) search_directory = path;
}

void MusicPlayer::set_default_audio_path(const char* config_name) {
    if (!ready) return;
    default_audio_path = config_name;
    // A volume chosen before the output started takes effect now, without a fade.
    if (output.start()) output.set_gain(gain_of(volume), 0);
}

MusicStream* MusicPlayer::get_default_audio_path() {
    return ready && output.is_started() ? &output : nullptr;
}

int32_t MusicPlayer::set_volume(int32_t hundredths_db, int32_t fade_ms) {
    if (!ready) return MUSIC_NOT_READY;
    volume = hundredths_db;
    output.set_gain(gain_of(hundredths_db), fade_ms);
    return MUSIC_OK;
}

int32_t MusicPlayer::create_script(MusicScript** out, const char* file_name) {
    *out = nullptr;
    if (!ready) return MUSIC_NOT_READY;
    MusicScript* script = new MusicScript(file_name);
    if (!script->load(music_path(file_name))) {
        delete script;
        return MUSIC_NOT_FOUND;
    }
    *out = script;
    return MUSIC_OK;
}

int32_t MusicPlayer::create_segment_from_file(MusicSegment** out, const char* file_name, uint8_t download_now,
                                              uint8_t is_midi) {
    *out = nullptr;
    if (!ready) return MUSIC_NOT_READY;
    if (is_midi) return MUSIC_NOT_FOUND;
    MusicSegment* segment = new MusicSegment(this, music_path(file_name));
    // Loading at once reports an unreadable file here; otherwise the segment comes back unloaded
    // and its play refuses until download has succeeded.
    if (download_now) {
        const int32_t r = segment->download();
        if (r != MUSIC_OK) {
            delete segment;
            return r;
        }
    }
    *out = segment;
    return MUSIC_OK;
}

int32_t MusicPlayer::create_segment_from_resource(MusicSegment** out, const char*, const char*, uint8_t,
                                                  uint8_t) {
    *out = nullptr;
    return ready ? MUSIC_NOT_FOUND : MUSIC_NOT_READY;
}

int32_t MusicPlayer::create_chord_map(void** out, const char*) {
    *out = nullptr;
    return ready ? MUSIC_NOT_FOUND : MUSIC_NOT_READY;
}

int32_t MusicPlayer::create_style(void** out, const char*) {
    *out = nullptr;
    return ready ? MUSIC_NOT_FOUND : MUSIC_NOT_READY;
}

int32_t MusicPlayer::get_motif_from_style(MusicSegment** out, const char*, const char*) {
    *out = nullptr;
    return ready ? MUSIC_NOT_FOUND : MUSIC_NOT_READY;
}

std::string MusicPlayer::music_path(const std::string& file_name) const {
    // The two parts are joined as they stand, so the directory has to bring its own trailing
    // separator.
    return resolve_game_path((search_directory + file_name).c_str());
}

float MusicPlayer::gain_of(int32_t hundredths_db) {
    if (hundredths_db <= SILENT_VOLUME) return 0.0f;
    // The result is an amplitude factor: 0 gives 1.0, -2000 gives 0.1 and -4000 gives 0.01.
    return float(std::pow(10.0, double(hundredths_db) / 2000.0));
}
