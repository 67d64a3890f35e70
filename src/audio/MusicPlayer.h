#pragma once
// The music player, global `music_player`. Only what the start-up asks of it stands here:
// whether it is ready, its search folder and audio path, and the script it creates.
#include <cstdint>
#include <string>

class MusicScript;
class PlatformWindow;

class MusicPlayer {
public:
    uint8_t ready = 0;
    std::string search_directory;
    std::string default_audio_path;
    int32_t volume = 0; // of the default audio path, hundredths of a decibel

    // With the window, the channel count and the default path type; 0 when ready.
    int32_t init(PlatformWindow* window, int32_t channels, int32_t path_type);
    void collect_garbage() {}
    void set_search_directory(const char* path);
    void set_default_audio_path(const char* config_name);
    // The volume of the default audio path in hundredths of a decibel, reached after `fade_ms`.
    void set_volume(int32_t hundredths_db, int32_t fade_ms);
    // A new script from that file in `out`; null while the player is not ready.
    void create_script(MusicScript** out, const char* file_name);
};

extern MusicPlayer music_player;
