#include "shell/OptionFile.h"

#include "platform/PathResolve.h"
#include "shell/ProgramEntry.h"

std::string option_file_path(const char* name, const char* default_name) {
    return std::string(save_folder) + (name ? name : default_name);
}

std::FILE* open_option_file(const std::string& path, long& length) {
    length = 0;
    std::FILE* file = std::fopen(resolve_game_path(path.c_str()).c_str(), "rb");
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0 || (length = std::ftell(file)) < 0 ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
