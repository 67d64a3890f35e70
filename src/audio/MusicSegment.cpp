/*
 * Plays one music file through the output of its player, which has to be ready for everything
 * except unload. The decoder opened by download only proves that the file can be read; play hands
 * the path to the output.
 */
#include "audio/MusicSegment.h"

#include "audio/MusicPlayer.h"
#include "platform/PcmDecoder.h"

MusicSegment::~MusicSegment() {
    unload();
}

int32_t MusicSegment::play() {
    if (!player || !player->ready) return MUSIC_NOT_INITIALISED;
    if (!downloaded) return MUSIC_FAILED;
    player->output.play(path, repeats > 0);
    return MUSIC_OK;
}

int32_t MusicSegment::stop() {
    if (!player || !player->ready) return MUSIC_NOT_INITIALISED;
    // Another piece may have replaced this one on the output, and it must not be cut off.
    if (is_playing()) player->output.stop_playing();
    return MUSIC_OK;
}

bool MusicSegment::is_playing() const {
    return player && player->ready && player->output.is_playing(path);
}

int32_t MusicSegment::set_repeats(int32_t count) {
    if (!player || !player->ready) return MUSIC_NOT_INITIALISED;
    repeats = count;
    return MUSIC_OK;
}

int32_t MusicSegment::download() {
    if (!player || !player->ready) return MUSIC_NOT_INITIALISED;
    if (!decoder) decoder = new PcmDecoder;
    if (!decoder->open(path)) {
        // A failed reload also cancels an earlier successful one.
        unload();
        return MUSIC_NOT_FOUND;
    }
    downloaded = 1;
    return MUSIC_OK;
}

int32_t MusicSegment::unload() {
    delete decoder;
    decoder = nullptr;
    downloaded = 0;
    return MUSIC_OK;
}
