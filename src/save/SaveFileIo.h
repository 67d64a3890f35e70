#pragma once
// The file work under the saved games: quiet opens (a missing or unwritable file is the
// caller's error text, never the fatal box of the core file service), reads that the end of
// the file cuts off failing, complete writes, private temporary copies and the framing walk
// of the check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class File;

namespace save_io {
// The path of a name relative to the saved-game folder.
std::string full_path(const char* name);
// Opens `path` framed, without error boxes and with cut-off reads failing; `shown_name` is
// the name the file's messages give. `create` truncates or makes the file for writing.
bool open(File& file, const std::string& path, bool create, const char* shown_name);
// Opens `path` for reading as `open` does, for a reader that takes the whole file: its bytes
// come in by large read calls.
bool open_whole(File& file, const std::string& path, const char* shown_name);
// Opens the save of a name relative to the saved-game folder as `open_whole` does, the file
// `full_path` names.
bool open_whole_save(File& file, const char* name);
// Flushes and closes a written file; false when any of it did not reach the disk. A file that
// only this run reads back (`durable` false) is handed to the system and not waited onto the disk.
bool finish(File& file, bool durable = true);
bool read_whole(const std::string& path, std::vector<uint8_t>& out);
// Writes the bytes to `path` through "<path>.TMP", renamed over it when complete.
bool write_atomic(const std::string& path, const std::vector<uint8_t>& bytes);
bool copy_file(const std::string& from, const std::string& to);
// Expands an LZW code stream; false for a damaged one or one that ends before the bytes do.
bool expand(const std::vector<uint8_t>& codes, std::vector<uint8_t>& out);
// The bytes begin with the header's "MSav" chunk.
bool starts_with_magic(const std::vector<uint8_t>& bytes);
bool starts_with_magic(const uint8_t* bytes, size_t size);
// A private temporary file holding the bytes; its path, or "" on failure.
std::string write_temporary(const std::vector<uint8_t>& bytes);

// Walks the framing of a save's bytes without interpreting the sections.
struct Walker {
    const uint8_t* bytes;
    size_t size;
    size_t pos = 0;

    // One chunk read as n bytes; copied into `into` (zero-filled when the chunk is shorter)
    // when given. False when the chunk is missing or cut off.
    bool chunk(uint32_t n, uint8_t* into);
    // `count` marker chunks in order, the first right here, each section's bytes between
    // them, and nothing after the last.
    bool markers(int32_t count);
};
} // namespace save_io
