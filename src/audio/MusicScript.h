#pragma once
// The music script whose routines are the music cues. Only the file it came from stands
// here.
#include <string>

class MusicScript {
public:
    std::string file_name;

    explicit MusicScript(const char* name) : file_name(name) {}
    virtual ~MusicScript() = default;
};

// The one script of the music player, null when there is no music.
extern MusicScript* music_script;
