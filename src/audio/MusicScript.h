#pragma once
// The music script whose routines are the music cues. Only the file it came from and the
// running of a routine stand here.
#include "core/CallLog.h"

#include <string>

class MusicScript {
public:
    std::string file_name;

    explicit MusicScript(const char* name) : file_name(name) {}
    virtual ~MusicScript() = default;

    void run_routine(const char* name) { call_log.add("MusicScript::run_routine(%s)", name); }
};

// The one script of the music player, null when there is no music.
extern MusicScript* music_script;
