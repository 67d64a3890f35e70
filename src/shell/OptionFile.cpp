/*
 * Builds option file paths and moves whole records between memory and disk. Reading goes through
 * open_option_file, which measures the file first, so a record of the wrong size is refused before
 * it reaches the caller's memory.
 */
#include "shell/OptionFile.h"

#include "platform/PathResolve.h"
#include "shell/ProgramEntry.h"

#include <cstring>
#include <vector>

std::string option_file_path(const char* name, const char* default_name) {
    return std::string(save_folder) + (name ? name : default_name);
}

// The caller closes the returned file, which is positioned at its start.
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

bool read_option_file(const std::string& path, void* out, int32_t size) {
    long length = 0;
    std::FILE* file = open_option_file(path, length);
    if (!file) return false;
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    // fread returns 0 for an item size of 0, so a size of 0 fails even with an empty file.
    const bool ok = length == size && std::fread(bytes.data(), bytes.size(), 1, file) == 1;
    std::fclose(file);
    if (ok) std::memcpy(out, bytes.data(), bytes.size());
    return ok;
}

int32_t write_option_file(const std::string& path, const void* bytes, int32_t size) {
    std::FILE* file = std::fopen(resolve_game_path(path.c_str()).c_str(), "wb");
    if (!file) return 0;
    const size_t written = std::fwrite(bytes, 1, size_t(size), file);
    const bool closed = std::fclose(file) == 0;
    // Buffered bytes may be written only on closing, so a failed fclose counts as nothing written.
    return closed ? static_cast<int32_t>(written) : 0;
}
