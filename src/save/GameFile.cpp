#include "save/GameFile.h"

#include "platform/PathResolve.h"
#include "shell/ProgramEntry.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
const char SAVE_MAGIC[8] = {'M', 'V', '2', 'S', 'A', 'V', 'E', 0};

// The last failure's text; a plain buffer, so that it needs no construction.
constinit char last_error[256] = {};

std::string full_path(const char* file_name) {
    return resolve_game_path((std::string(save_folder) + file_name).c_str());
}

int32_t fail(const std::string& text) {
    std::snprintf(last_error, sizeof last_error, "%s", text.c_str());
    return 0;
}
} // namespace

const char* GameFile::error_text() {
    return last_error;
}

int32_t GameFile::save(const char* description_text) {
    std::strncpy(description, description_text ? description_text : "", DESCRIPTION_SIZE);
    description[DESCRIPTION_SIZE] = 0;
    const std::string path = full_path(file_name);
    const std::string temporary = path + ".TMP";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(std::string("Cannot write the saved game ") + file_name + ".");
    bool ok = std::fwrite(SAVE_MAGIC, sizeof SAVE_MAGIC, 1, file) == 1 &&
              std::fwrite(description, sizeof description, 1, file) == 1;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail(std::string("Cannot write the saved game ") + file_name + ".");
    }
    return 1;
}

int32_t GameFile::load(int32_t) {
    std::FILE* file = std::fopen(full_path(file_name).c_str(), "rb");
    if (!file) return fail(std::string("Cannot open the saved game ") + file_name + ".");
    char magic[sizeof SAVE_MAGIC] = {};
    char text[sizeof description] = {};
    const bool ok = std::fread(magic, sizeof magic, 1, file) == 1 &&
                    std::fread(text, sizeof text, 1, file) == 1 &&
                    std::memcmp(magic, SAVE_MAGIC, sizeof magic) == 0;
    std::fclose(file);
    if (!ok) return fail(std::string("The saved game ") + file_name + " is damaged.");
    std::memcpy(description, text, sizeof description);
    description[DESCRIPTION_SIZE] = 0;
    return 1;
}

// A thumbnail needs the view's 3D render.
int32_t GameFile::save_thumbnail(View3D*) {
    return fail(std::string("Cannot make the picture of the saved game ") + file_name + ".");
}
