#pragma once
// The music player started on the sound layer a test has started, on a music folder that the
// test's scratch folder holds: short looping WAV pieces and a script whose cue routines play
// them, so that a test sees which cue ran by what the output plays.
#include "../../tools/mvdata/Sound.h"
#include "audio/MusicPlayer.h"
#include "audio/MusicScript.h"
#include "audio/Sound3d.h"
#include "core/FileTestDir.h"

#include <filesystem>
#include <fstream>
#include <string>

inline void write_music_file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void write_music_piece(const std::string& path, int frequency) {
    const std::vector<uint8_t> wav =
        mvdata::wave_file("format 16 22050\ntone " + std::to_string(frequency) + " 300 0.8\n", path);
    write_music_file(path, std::string(wav.begin(), wav.end()));
}

// The routines of the cues the shell plays, each on a piece of its own.
inline const char* cue_music_script() {
    return "# cues of the tests\n"
           "routine StopMusic\n  stop\nend\n"
           "routine FadeOutTitleTrack\n  fadeout 200\nend\n"
           "routine MusicTitleTrack\n  play TITLE.WAV loop\nend\n"
           "routine WinScenario\n  play WIN.WAV\nend\n"
           "routine MusicRestaurant1\n play REST.WAV loop\nend\nroutine MusicRestaurant2\n play REST.WAV "
           "loop\nend\n"
           "routine MusicRestaurant3\n play REST.WAV loop\nend\nroutine MusicRestaurant4\n play REST.WAV "
           "loop\nend\n"
           "routine MusicRestaurant5\n play REST.WAV loop\nend\nroutine MusicRestaurant6\n play REST.WAV "
           "loop\nend\n"
           "routine MusicAdventure1\n play ADVENT.WAV loop\nend\nroutine MusicAdventure2\n play ADVENT.WAV "
           "loop\nend\nroutine MusicAdventure3\n play ADVENT.WAV loop\nend\n"
           "routine MusicCookingContestGo\n play COOK.WAV loop\nend\n"
           "routine CookingContestScoreBoard\n play SCORE.WAV loop\nend\n"
           "routine FinancialReport\n play FIN.WAV\nend\n"
           "routine BuildNewRestaurant\n play BUILD.WAV\nend\n";
}

// Starts the player as the shell does, on `folder` (holding the script and the pieces).
inline void start_cue_music(const std::string& folder) {
    write_music_file(folder + "/script1.spt", cue_music_script());
    for (const char* name : {"TITLE.WAV", "WIN.WAV", "REST.WAV", "ADVENT.WAV", "COOK.WAV", "SCORE.WAV", "FIN.WAV",
                             "BUILD.WAV"})
        write_music_piece(folder + "/" + name, 440);
    music_player.init(nullptr, 128, 1);
    music_player.set_search_directory((folder + "/").c_str());
    music_player.set_default_audio_path("audiopath1.aud");
    music_player.create_script(&music_script, "script1.spt");
}

inline void stop_cue_music() {
    delete music_script;
    music_script = nullptr;
    music_player.shutdown();
    music_player.volume = 0;
}

// Whether the output plays (or is about to play) that piece of the player's folder.
inline bool music_plays(const char* file) {
    return music_player.output.is_playing(music_player.music_path(file));
}

// The sound layer (on the null output) and the cue music on a scratch folder, for one test;
// both stopped again when it ends (the sound layer only when the test started it).
class CueMusicScope {
public:
    CueMusicScope() : had_sound(sound3d.is_started()) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        sound3d.init();
        start_cue_music(folder.path("MUSIC"));
    }
    ~CueMusicScope() {
        stop_cue_music();
        if (!had_sound) sound3d.shutdown();
    }
    CueMusicScope(const CueMusicScope&) = delete;
    CueMusicScope& operator=(const CueMusicScope&) = delete;

private:
    bool had_sound;
    FileTestDir folder;
};
