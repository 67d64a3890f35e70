#pragma once
// The music player, global `music_player`. The game needs two things of music: running a
// named routine of the music script and setting the volume. The player plays on the music
// output (`MusicStream`), one piece at a time, from Ogg Vorbis or PCM WAV files in its search
// folder. Music runs only while the sound layer is started; every failure is silent.
#include "platform/MusicStream.h"

#include <cstdint>
#include <string>

class MusicScript;
class MusicSegment;
class PlatformWindow;

// Result codes of the music operations.
enum : int32_t {
    MUSIC_OK = 0,
    MUSIC_NOT_READY = 1,       // the player was not started
    MUSIC_NOT_INITIALISED = 2, // a segment without its player
    MUSIC_FAILED = 3,          // a segment played before it was loaded
    MUSIC_NOT_FOUND = 4,       // a file that is missing or cannot be read, a kind with no counterpart
};

class MusicPlayer {
public:
    // The volume at and below which music is silent, hundredths of a decibel.
    static constexpr int32_t SILENT_VOLUME = -9600;

    uint8_t ready = 0;
    std::string search_directory;
    std::string default_audio_path;
    int32_t volume = 0; // hundredths of a decibel
    MusicStream output;

    MusicPlayer() = default;
    ~MusicPlayer() { shutdown(); }
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Window, channel count and path type have no meaning here; ready only while the sound
    // layer is started.
    int32_t init(PlatformWindow* window, int32_t channels, int32_t path_type);
    // Stops the music and releases the output; the player is no longer ready.
    void shutdown();
    void collect_garbage();
    void set_search_directory(const char* path);
    // Creates the one music output; there is no audio-path configuration to read.
    void set_default_audio_path(const char* config_name);
    // The music output, null before `set_default_audio_path`.
    MusicStream* get_default_audio_path();
    // In hundredths of a decibel, reached linearly after `fade_ms`.
    int32_t set_volume(int32_t hundredths_db, int32_t fade_ms);
    // A new script read from that file of the search folder in `out`; null when it cannot be.
    int32_t create_script(MusicScript** out, const char* file_name);
    int32_t create_segment_from_file(MusicSegment** out, const char* file_name, uint8_t download_now,
                                     uint8_t is_midi);
    // Kinds with no counterpart on this platform: they fail like a missing file.
    int32_t create_segment_from_resource(MusicSegment** out, const char* name, const char* type,
                                         uint8_t download_now, uint8_t is_midi);
    int32_t create_chord_map(void** out, const char* file_name);
    int32_t create_style(void** out, const char* file_name);
    int32_t get_motif_from_style(MusicSegment** out, const char* style_file, const char* motif_name);

    // The file of the search folder as the file system names it.
    std::string music_path(const std::string& file_name) const;
    // Gain of a volume: 10^(v / 2000), nothing at or below the silent volume.
    static float gain_of(int32_t hundredths_db);
};

extern MusicPlayer music_player;
