/*
 * Turns a line-based text file into named lists of steps and plays such a list on the music
 * player's output. Parsing checks only the form of a line; music files are looked up when a
 * routine runs, so a missing one does not show while loading. The numeric variables are a separate
 * store that no step reads.
 */
#include "audio/MusicScript.h"

#include "audio/MusicPlayer.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

bool MusicScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Cleared only once the file is open, so a failed load keeps the earlier routines.
    routines.clear();
    Routine* open = nullptr;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Reading by words also swallows the carriage return that binary mode leaves at the end of
        // a line.
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        for (char& c : word)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        Step step;
        std::string rest;
        bool ok = true;
        if (word == "routine") {
            std::string name;
            // A routine cannot start inside another. This also keeps the open pointer valid,
            // because the vector grows only while no routine is open.
            ok = !open && bool(words >> name);
            if (ok) {
                routines.push_back({name, {}});
                open = &routines.back();
            }
        } else if (word == "end") {
            ok = open != nullptr;
            open = nullptr;
        } else if (!open) {
            ok = false;
        } else if (word == "play") {
            step.kind = Step::PLAY;
            std::string option;
            ok = bool(words >> step.file);
            if (ok && words >> option) {
                ok = strcasecmp(option.c_str(), "loop") == 0;
                step.loop = 1;
            }
        } else if (word == "fadeout") {
            step.kind = Step::FADE_OUT;
            ok = bool(words >> step.ms) && step.ms >= 0;
        } else if (word == "stop") {
            step.kind = Step::STOP;
        } else {
            ok = false;
        }
        // Leftover words spoil a line: "fadeout 500ms" reads 500, finds "ms" and adds no step.
        if (ok && words >> rest) ok = false;
        if (!ok) {
            std::fprintf(stderr, "%s:%d: not a music script line, skipped\n", path.c_str(), number);
            continue;
        }
        if (word == "play" || word == "fadeout" || word == "stop") open->steps.push_back(step);
    }
    return true;
}

const MusicScript::Routine* MusicScript::find_routine(const char* name) const {
    // With duplicate names the first routine in the file wins.
    for (const Routine& r : routines)
        if (strcasecmp(r.name.c_str(), name) == 0) return &r;
    return nullptr;
}

void MusicScript::run_routine(const char* name) {
    const Routine* routine = find_routine(name);
    if (!routine || !music_player.ready) return;
    MusicStream& output = music_player.output;
    // The steps are issued in one go; the loop does not wait for a fade to end before the next
    // step.
    for (const Step& s : routine->steps) {
        switch (s.kind) {
        case Step::PLAY:
            output.play(music_player.music_path(s.file), s.loop != 0);
            break;
        case Step::FADE_OUT:
            output.fade_out(s.ms);
            break;
        case Step::STOP:
            output.stop_playing();
            break;
        }
    }
}

// Unlike routine names, variable names are case-sensitive.
void MusicScript::set_variable_number(const char* name, int32_t value) {
    variables[name] = value;
}

int32_t MusicScript::get_variable_number(const char* name, int32_t* value) const {
    const auto it = variables.find(name);
    if (it == variables.end()) return MUSIC_NOT_FOUND;
    *value = it->second;
    return MUSIC_OK;
}
