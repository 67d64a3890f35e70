#pragma once
// The music script whose routines are the music cues, read from a text file of ours:
//
//   routine NAME        starts a routine (names compared ignoring case)
//     play FILE [loop]  plays the file of the music folder in place of what plays
//     fadeout MS        fades what plays to silence, then stops it
//     stop              stops what plays
//   end
//
// `#` starts a comment. A line that does not parse is skipped with a note on stderr.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MusicScript {
public:
    struct Step {
        enum Kind : uint8_t { PLAY = 1, FADE_OUT = 2, STOP = 3 };
        Kind kind = STOP;
        std::string file;
        uint8_t loop = 0;
        int32_t ms = 0;
    };
    struct Routine {
        std::string name;
        std::vector<Step> steps;
    };

    std::string file_name;
    std::vector<Routine> routines;
    std::map<std::string, int32_t> variables;

    explicit MusicScript(const char* name) : file_name(name) {}
    virtual ~MusicScript() = default;

    // Reads the script file (a path as the file system names it); false when it cannot be read.
    bool load(const std::string& path);
    // Runs the routine on the music player; a name the script does not define does nothing.
    void run_routine(const char* name);
    const Routine* find_routine(const char* name) const;
    void set_variable_number(const char* name, int32_t value);
    // MUSIC_NOT_FOUND for a variable never set.
    int32_t get_variable_number(const char* name, int32_t* value) const;
};

// The one script of the music player, null when there is no music.
extern MusicScript* music_script;
