#pragma once
// The option files are raw record images in the saved-game folder.
#include <cstdint>
#include <cstdio>
#include <string>

// `save_folder` + `name`, or + `default_name` when `name` is null.
std::string option_file_path(const char* name, const char* default_name);
// Opens the file for reading and tells its length; null when it is missing or cannot be
// opened.
std::FILE* open_option_file(const std::string& path, long& length);
// Reads the whole file into `out` when it is exactly `size` bytes long; false when it is
// missing, unreadable or of another length, `out` then unchanged.
bool read_option_file(const std::string& path, void* out, int32_t size);
// Creates or replaces the file with the bytes; the number of bytes written, 0 when the file
// cannot be created.
int32_t write_option_file(const std::string& path, const void* bytes, int32_t size);
