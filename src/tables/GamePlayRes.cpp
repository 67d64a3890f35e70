#include "tables/GamePlayRes.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/ResLx.h"
#include "core/ResX.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
bool section_before(const GamePlaySection* a, const GamePlaySection* b) {
    return std::strcmp(a->name, b->name) < 0;
}

// Copies a name of at most 8 characters; a longer one is cut.
void copy_name(char* dest, const char* src, size_t length) {
    size_t n = std::min(length, size_t(GamePlayKey::NAME_LENGTH));
    std::memcpy(dest, src, n);
    dest[n] = 0;
}

template <class Archive> void read_archive(GamePlayRes& res, const char* archive_name) {
    Archive archive;
    archive.init(archive_name, false, false);
    for (int32_t i = archive.count; i >= 1; --i) {
        const int32_t size = archive.get_data_size(i);
        const uint8_t* bytes = archive.read(i);
        if (bytes) res.read_member(bytes, size);
    }
    archive.deinit();
}
} // namespace

void GamePlayRes::load(const char* archive_name, bool long_names) {
    std::snprintf(file_name, sizeof file_name, "%s", archive_name);
    if (long_names)
        read_archive<ResLx>(*this, archive_name);
    else
        read_archive<ResX>(*this, archive_name);
}

void GamePlayRes::free() {
    for (int32_t i = 0; i < section_count; ++i) {
        section_array[i]->free_keys();
        mem_del(section_array[i]);
    }
    mem_del(section_array);
    section_count = 0;
    section_capacity = 0;
}

// Line kinds, by the first character: "{name}" opens a section (created when new), "[key]value"
// adds a key to it, "/", a blank or a tab starts a comment, and anything else (the end mark
// "~" among it) ends the member. Lines end at CR, LF or a zero byte; empty lines are skipped.
// Outside the format, and skipped: a key before the first section line, a key line without
// "]", a section line without "}" and the keys after it up to the next section line. A line
// longer than 265 characters is cut there; names longer than 8 characters are cut to 8.
void GamePlayRes::read_member(const uint8_t* bytes, int32_t size) {
    GamePlaySection* current = nullptr;
    const char* p = reinterpret_cast<const char*>(bytes);
    const char* end = p + std::max(size, 0);
    while (p < end) {
        const char* line = p;
        while (p < end && *p != '\r' && *p != '\n' && *p != 0)
            ++p;
        const char* line_end = std::min(p, line + LINE_LENGTH);
        if (p < end) ++p; // the one terminating character
        if (line_end == line) continue;

        const unsigned char first = static_cast<unsigned char>(*line);
        if (first == '/' || first == ' ' || first == '\t') continue;
        if (first == '{') {
            const char* close = nullptr;
            for (const char* c = line_end - 1; c > line; --c)
                if (*c == '}') {
                    close = c;
                    break;
                }
            if (!close) {
                // Its keys would otherwise land in the section before it.
                current = nullptr;
                continue;
            }
            char name[GamePlaySection::NAME_LENGTH + 1];
            copy_name(name, line + 1, size_t(close - line - 1));
            current = find_or_add_section(name);
        } else if (first == '[') {
            const char* close = static_cast<const char*>(std::memchr(line, ']', size_t(line_end - line)));
            if (!close || !current) continue;
            GamePlayKey key;
            std::memset(&key, 0, sizeof key);
            copy_name(key.name, line + 1, size_t(close - line - 1));
            const size_t value_length =
                std::min(size_t(line_end - close - 1), size_t(GamePlayKey::VALUE_LENGTH));
            std::memcpy(key.value, close + 1, value_length);
            current->add_key(key);
        } else {
            break; // "~", a letter, a digit or a byte above 126: the member ends here
        }
    }
    sort();
}

GamePlaySection* GamePlayRes::find_or_add_section(const char* section_name) {
    // The array is sorted only between members, so the search here is linear.
    for (int32_t i = 0; i < section_count; ++i)
        if (!std::strcmp(section_array[i]->name, section_name)) return section_array[i];
    if (section_count == section_capacity) {
        if (section_capacity == UINT16_MAX) return nullptr;
        int32_t grown = section_capacity ? std::min(section_capacity * 2, int32_t(UINT16_MAX)) : 32;
        section_array =
            static_cast<GamePlaySection**>(mem_resize(section_array, grown * sizeof(GamePlaySection*)));
        section_capacity = uint16_t(grown);
    }
    auto* section = static_cast<GamePlaySection*>(mem_alloc_zero(sizeof(GamePlaySection)));
    std::snprintf(section->name, sizeof section->name, "%s", section_name);
    section_array[section_count++] = section;
    return section;
}

void GamePlayRes::sort() {
    std::sort(section_array, section_array + section_count, section_before);
    for (int32_t i = 0; i < section_count; ++i)
        section_array[i]->sort_keys();
}

GamePlaySection* GamePlayRes::get_section(const char* section_name) const {
    char wanted[GamePlaySection::NAME_LENGTH + 1] = {};
    std::strncpy(wanted, section_name, GamePlaySection::NAME_LENGTH);
    GamePlaySection** end = section_array + section_count;
    GamePlaySection** it =
        std::lower_bound(section_array, end, wanted, [](const GamePlaySection* s, const char* name) {
            return std::strcmp(s->name, name) < 0;
        });
    return it != end && !std::strcmp((*it)->name, wanted) ? *it : nullptr;
}

const char* tuning_value(const char* section_name, const char* key_name) {
    const GamePlaySection* section = game_play_res.get_section(section_name);
    const GamePlayKey* key = section ? section->get_key(key_name) : nullptr;
    if (!key) {
        error_report.fatal("%s: the tuning value %s of section %s is missing.",
                           game_play_res.file_name[0] ? game_play_res.file_name : "RESOURCE\\GAMEPLAY.RES",
                           key_name, section_name);
        return "";
    }
    return key->value;
}
