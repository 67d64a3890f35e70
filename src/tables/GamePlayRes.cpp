#include "tables/GamePlayRes.h"

#include "core/ErrorReport.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
const GamePlayKey sys_keys[] = {{"MaxPSkCt", "4"}, {"MinPDur", "100"}};
const GamePlayKey mouse_limit_keys[] = {{"maxCamDs", "3000.0/1500.0"}, {"minCamDs", "300.0/150.0"}};
const GamePlayKey sound_keys[] = {{"ambiMaxZ", "3000.0"}, {"ambiMinZ", "600.0"}, {"cbm~Dela", "240000"},
                                  {"hornMaxC", "8"},      {"hornMinC", "2"},     {"hornRand", "50"},
                                  {"musVol00", "0"},      {"musVol01", "10"},    {"musVol02", "20"},
                                  {"musVol03", "30"},     {"musVol04", "40"},    {"musVol05", "50"},
                                  {"musVol06", "60"},     {"musVol07", "70"},    {"musVol08", "80"},
                                  {"musVol09", "90"},     {"musVol10", "100"},   {"unitTmRg", "100"}};

GamePlaySection make_section(const char* name, const GamePlayKey* keys, uint16_t count) {
    GamePlaySection s;
    std::snprintf(s.name, sizeof s.name, "%s", name);
    s.keys = keys;
    s.key_count = count;
    return s;
}

const GamePlaySection sections[] = {
    make_section("MOUSELIM", mouse_limit_keys, std::size(mouse_limit_keys)),
    make_section("SOUND", sound_keys, std::size(sound_keys)),
    make_section("SYS", sys_keys, std::size(sys_keys)),
};
} // namespace

const GamePlayKey* GamePlaySection::get_key(const char* key_name) const {
    for (uint16_t i = 0; i < key_count; ++i)
        if (std::strcmp(keys[i].name, key_name) == 0) return &keys[i];
    return nullptr;
}

const GamePlaySection* GamePlayRes::get_section(const char* section_name) const {
    for (const GamePlaySection& s : sections)
        if (std::strcmp(s.name, section_name) == 0) return &s;
    return nullptr;
}

const char* tuning_value(const char* section_name, const char* key_name) {
    const GamePlaySection* section = game_play_res.get_section(section_name);
    const GamePlayKey* key = section ? section->get_key(key_name) : nullptr;
    if (!key) {
        error_report.fatal("The tuning value %s of section %s is missing.", key_name, section_name);
        return "";
    }
    return key->value;
}
