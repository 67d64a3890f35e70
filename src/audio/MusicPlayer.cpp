#include "audio/MusicPlayer.h"

#include "audio/MusicScript.h"

int32_t MusicPlayer::init(PlatformWindow*, int32_t, int32_t) {
    ready = 1;
    return 0;
}

void MusicPlayer::set_search_directory(const char* path) {
    if (ready) search_directory = path;
}

void MusicPlayer::set_default_audio_path(const char* config_name) {
    if (ready) default_audio_path = config_name;
}

void MusicPlayer::set_volume(int32_t hundredths_db, int32_t) {
    if (ready) volume = hundredths_db;
}

void MusicPlayer::create_script(MusicScript** out, const char* file_name) {
    *out = ready ? new MusicScript(file_name) : nullptr;
}
