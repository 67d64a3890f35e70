#include "save/GameFile.h"

#include "core/File.h"
#include "core/LzwCoder.h"
#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/CampaignRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "platform/PathResolve.h"
#include "save/GameFileArray.h"
#include "save/SaveFileIo.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/T_ERROR.h"
#include "tables/T_NEW.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {
constexpr char AUTOSAVE_NAME[] = "SAVE\\MVAUTO.SAV";
// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t FILETIME_UNIX_OFFSET = 11644473600ULL;
constexpr uint64_t FILETIME_PER_SECOND = 10000000ULL;

// The text from the last dot of the name, or "" without one.
const char* extension_of(const char* name) {
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::max(std::strrchr(name, '\\'), std::strrchr(name, '/'));
    return dot && dot > slash ? dot : name + std::strlen(name);
}

// The name with its last extension replaced by `ext` (".AUT"), or `ext` appended.
std::string with_extension(const char* name, const char* ext) {
    return std::string(name, size_t(extension_of(name) - name)) + ext;
}

bool is_autosave_name(const char* name) {
    return std::strcmp(name, AUTOSAVE_NAME) == 0 || misc.text_equal_nocase(extension_of(name), ".AUT");
}

// A private copy of an expanded save, removed when the load is done with it.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};
} // namespace

GameFile::GameFile() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

const char* GameFile::error_text() {
    return game_file_array.error_text;
}

void GameFile::set_error(const char* text, const char* file_name) {
    if (!text || !text[0] || game_file_array.error_text[0]) return;
    char full[GameFileArray::ERROR_SIZE];
    if (file_name && file_name[0])
        std::snprintf(full, sizeof full, "%s (%s)", text, file_name);
    else
        std::snprintf(full, sizeof full, "%s", text);
    game_file_array.set_error(full);
}

uint64_t GameFile::file_time_now(uint64_t* local_out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t utc =
        (uint64_t(now.tv_sec) + FILETIME_UNIX_OFFSET) * FILETIME_PER_SECOND + uint64_t(now.tv_nsec) / 100;
    if (local_out) {
        std::tm local{};
        const time_t seconds = now.tv_sec;
        localtime_r(&seconds, &local);
        *local_out = uint64_t(int64_t(utc) + int64_t(local.tm_gmtoff) * int64_t(FILETIME_PER_SECOND));
    }
    return utc;
}

int32_t GameFile::init_new() {
    return 1;
}

void GameFile::thumbnail_name(char* out) const {
    if (!file_name[0]) {
        out[0] = 0;
        return;
    }
    const std::string name = with_extension(file_name, ".BMP");
    std::snprintf(out, NAME_SIZE, "%s", name.c_str());
}

// ---- header ----

int32_t GameFile::write_header(File* file) {
    const uint32_t magic = MAGIC;
    const uint16_t scenario_word = uint16_t(scenario_number | (format_byte << 8));
    return file->file_write(&magic, 4) && file->file_write(&save_time, 8) &&
           file->file_write(&local_save_time, 8) && file->file_write(&view_mode, 1) &&
           file->file_write(&prev_view_mode, 1) && file->file_write(&game_day, 4) &&
           file->file_write(&minute_of_day, 4) && file->file_write(title, TITLE_SIZE) &&
           file->file_write(company_name, COMPANY_SIZE) && file->file_write(&company_colour, 4) &&
           file->file_write(&scenario_word, 2) && file->file_write(&campaign_number, 1);
}

int32_t GameFile::read_header(File* file) {
    uint32_t magic = 0;
    if (!file->file_read(&magic, 4)) return 0;
    if (magic != MAGIC) {
        set_error(t_error.id_13(), file_name);
        return 0;
    }
    uint16_t scenario_word = 0;
    if (!(file->file_read(&save_time, 8) && file->file_read(&local_save_time, 8) &&
          file->file_read(&view_mode, 1) && file->file_read(&prev_view_mode, 1) &&
          file->file_read(&game_day, 4) && file->file_read(&minute_of_day, 4) &&
          file->file_read(title, TITLE_SIZE) && file->file_read(company_name, COMPANY_SIZE) &&
          file->file_read(&company_colour, 4) && file->file_read(&scenario_word, 2) &&
          file->file_read(&campaign_number, 1)))
        return 0;
    title[TITLE_SIZE - 1] = 0;
    company_name[COMPANY_SIZE - 1] = 0;
    scenario_number = uint8_t(scenario_word & 0xFF);
    format_byte = uint8_t(scenario_word >> 8);
    if (format_byte != 0) {
        set_error(t_new.id_14(), file_name);
        return 0;
    }
    return 1;
}

void GameFile::fill_header(const char* title_text) {
    save_time = file_time_now(&local_save_time);
    view_mode = sys.view_mode;
    prev_view_mode = sys.prev_view_mode;
    game_day = game_time.day_no;
    minute_of_day = game_time.minutes;
    if (title_text) {
        std::strncpy(title, title_text, TITLE_SIZE - 1);
        title[TITLE_SIZE - 1] = 0;
    }
    // The player's company is the first of the list; before a game has one the fields stay
    // empty rather than reading a missing company.
    company_name[0] = 0;
    company_colour = 0;
    if (const Group* company = group_array.get(1)) {
        std::strncpy(company_name, company->name, COMPANY_SIZE - 1);
        company_name[COMPANY_SIZE - 1] = 0;
        static_assert(sizeof company->colour == sizeof company_colour, "ARGB colour");
        std::memcpy(&company_colour, &company->colour, sizeof company_colour);
    }
    format_byte = 0;
    scenario_number = uint8_t(cur_game.scenario_id & 0xFF);
    campaign_number = uint8_t(cur_game.campaign_id);
}

// ---- listing ----

int32_t GameFile::read_info(File* file) {
    // The header is read from the file the list opened; only without one is it opened here.
    File reopened;
    File* from = file && file->is_open() ? file : &reopened;
    if (from == &reopened && !save_io::open(reopened, save_io::full_path(file_name), false, file_name)) {
        set_error(t_error.id_12(), file_name);
        return 0;
    }
    const int32_t read = read_header(from);
    if (file) file->file_close();
    if (!read) {
        set_error(t_error.id_9(), file_name);
        return 0;
    }
    return 1;
}

namespace {
// Whether the file just opened at its start holds a code stream rather than a plain save: its
// first chunk is not the header's magic. It is read as any chunk is read (a code stream's first
// bytes make no sense as a chunk), and the file is left at its start again.
bool holds_code_stream(File& file) {
    file.strict_end = 0;
    uint32_t magic = 0;
    const bool read = file.file_read(&magic, 4) != 0;
    file.strict_end = 1;
    file.file_seek(0, 0);
    return read && magic != GameFile::MAGIC;
}
} // namespace

int32_t GameFile::is_compressed() {
    File file;
    if (!save_io::open(file, save_io::full_path(file_name), false, file_name)) return 0;
    return holds_code_stream(file) ? 1 : 0;
}

int32_t GameFile::expand_if_compressed(char* expanded_path, int32_t size) {
    if (size > 0) expanded_path[0] = 0;
    if (!is_compressed()) return 0;
    std::vector<uint8_t> bytes;
    if (!save_io::read_whole(save_io::full_path(file_name), bytes)) return 0;
    std::vector<uint8_t> expanded;
    if (!save_io::expand(bytes, expanded) || !save_io::starts_with_magic(expanded)) return 0;
    const std::string path = save_io::write_temporary(expanded);
    if (path.empty() || int32_t(path.size()) >= size) {
        if (!path.empty()) std::remove(path.c_str());
        return 0;
    }
    std::snprintf(expanded_path, size_t(size), "%s", path.c_str());
    return 1;
}

// ---- load and save ----

int32_t GameFile::read_file() {
    // The save is opened once: a plain one is read from there. A foreign or damaged file is
    // never expanded over itself: the expansion goes to a private copy, and only a result that
    // is a saved game is read; any other is read as it is, and refused by the header.
    File file;
    if (!save_io::open_whole_save(file, file_name)) {
        set_error(t_error.id_12(), file_name);
        return 0;
    }
    TemporaryFile copy;
    char expanded[512];
    if (holds_code_stream(file) && expand_if_compressed(expanded, sizeof expanded)) {
        copy.path = expanded;
        if (!save_io::open_whole(file, copy.path, file_name)) {
            set_error(t_error.id_12(), file_name);
            return 0;
        }
    }
    if (!read_header(&file) || !read_body(&file)) {
        set_error(t_error.id_9(), file_name);
        return 0;
    }
    file.file_close();
    after_close();
    return 1;
}

int32_t GameFile::load(int32_t retry_count) {
    if (!read_file()) return 0;

    if (std::strcmp(file_name, AUTOSAVE_NAME) == 0) {
        std::strcpy(autosave_file_name, AUTOSAVE_NAME);
    } else if (misc.text_equal_nocase(extension_of(file_name), ".AUT")) {
        std::snprintf(autosave_file_name, sizeof autosave_file_name, "%s", file_name);
    } else {
        const std::string aut = with_extension(file_name, ".AUT");
        std::snprintf(autosave_file_name, sizeof autosave_file_name, "%s", aut.c_str());
    }

    // The view the game was saved in opens on the market it saved.
    staff_res.market_held = true;
    sys.set_mode(view_mode, 0);
    staff_res.market_held = false;
    sys.prev_view_mode = prev_view_mode;

    // An autosave holds a won scenario: loading it plays the next one.
    if (is_autosave_name(file_name)) {
        ++cur_game.scenario_id;
        ScenaRes* campaign = campaign_res.get_cur_campaign();
        if (campaign && cur_game.scenario_id <= campaign->scenario_count) {
            // The retry count is the game's difficulty level: an easier retry raises it, and
            // the new scenario's goals are scaled by it as they are added.
            if (retry_count != 0) cur_game.difficulty = int16_t(retry_count);
            cur_game.start_scenario();
        }
    }
    game_option.apply();
    continue_saved_random();
    return 1;
}

int32_t GameFile::write_file(const char* title_text, bool durable) {
    fill_header(title_text);
    const std::string target = save_io::full_path(file_name);
    const std::string temporary = target + ".TMP";
    {
        File file;
        if (!save_io::open(file, temporary, true, file_name)) {
            set_error(t_error.id_11(), file_name);
            return 0;
        }
        if (!write_header(&file) || !write_body(&file) || !save_io::finish(file, durable)) {
            file.file_close();
            std::remove(temporary.c_str());
            set_error(t_error.id_10(), file_name);
            return 0;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        set_error(t_error.id_10(), file_name);
        return 0;
    }
    after_close();
    return 1;
}

int32_t GameFile::save(const char* title_text) {
    if (!write_file(title_text)) return 0;

    if (std::strcmp(file_name, AUTOSAVE_NAME) == 0) {
        std::strcpy(autosave_file_name, AUTOSAVE_NAME);
        return 1;
    }
    // The game's scenario autosave travels with the save under its name.
    const std::string aut = with_extension(file_name, ".AUT");
    if (std::strcmp(autosave_file_name, aut.c_str()) != 0 && autosave_file_name[0] &&
        misc.is_file_exist(save_io::full_path(autosave_file_name).c_str())) {
        if (save_io::copy_file(save_io::full_path(autosave_file_name), save_io::full_path(aut.c_str()))) {
            std::snprintf(autosave_file_name, sizeof autosave_file_name, "%s", aut.c_str());
            File copied;
            if (save_io::open(copied, save_io::full_path(aut.c_str()), false, aut.c_str())) {
                const int32_t i = game_file_array.add(&copied);
                if (i < 0) game_file_array.remove(-i);
            }
        }
    }
    return 1;
}

int32_t GameFile::del() {
    char picture[NAME_SIZE];
    thumbnail_name(picture);
    const bool picture_gone = picture[0] && std::remove(save_io::full_path(picture).c_str()) == 0;
    const bool save_gone = std::remove(save_io::full_path(file_name).c_str()) == 0;
    return picture_gone && save_gone ? 1 : 0;
}
