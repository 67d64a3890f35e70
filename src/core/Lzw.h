#pragma once
// File tools around the LZW coder. A compressed saved game is the bare code stream of the
// save under the save's own name; decompress_file expands it in place. The rest are
// developer tools: compress single files or whole folder trees into .lzw files, or pack
// a folder tree into one archive and unpack it again.
//
// The tree tools work on the current folder and below; `prefix` is the relative folder
// being walked, written with backslashes and ending in one ("" at the top). They read and
// write through paths and never change the current folder.
#include "core/LzwCoder.h"

#include <cstdint>
#include <cstdio>
#include <string>

// One file of a packed archive, 158 bytes on file.
#pragma pack(push, 1)
struct LzwPackEntry {
    char folder[100]; // relative folder ending in '\', empty at the top
    char name[50];
    int32_t offset; // of the file's code stream in the archive
    int32_t size;   // of that code stream in bytes
};
#pragma pack(pop)
static_assert(sizeof(LzwPackEntry) == 158, "packed-archive entry layout");

class Lzw {
public:
    int32_t file_count = 0;
    LzwPackEntry* file_entries = nullptr;
    LzwCoder coder;

    Lzw() {}
    Lzw(const Lzw&) = delete;
    Lzw& operator=(const Lzw&) = delete;
    ~Lzw();

    // Expands a compressed file: «X.SAV.lzw» into «X.SAV», a name with one extension in
    // place. The output is written to a temporary file and renamed over the target only
    // when the whole stream expanded, so a damaged or foreign file replaces nothing.
    // 1 on success, 0 when the file is missing, damaged or cannot be written.
    int decompress_file(const char* name);
    // Writes name + ".lzw"; 0 (nothing written) for a missing file or a folder, a name
    // ending in ".lzw", "compress.exe" (any case) or an empty file.
    int compress_file(const char* name);

    int32_t count_files(const char* prefix);
    int32_t compress_tree(const char* prefix, int32_t& offset, int32_t& count);
    int32_t pack_tree(FILE* file, const char* prefix, int32_t& offset, int32_t& count);
    // 1 when the archive of the current folder tree was written, else 0.
    int pack_archive(const char* name);
    int write_tree_index(const char* name);
    // Recreates the files of a packed archive below the current folder: 1 done, 0 when the
    // archive cannot be opened or a folder cannot be made, -1 for a damaged archive (short,
    // bad offsets or streams, or a path that would leave the current folder). Nothing is
    // written unless every entry is sound.
    int32_t unpack_files(const char* name);

private:
    std::string skip_path; // the archive being written, left out of its own walk

    enum class Walk { COUNT, COMPRESS, PACK };
    int32_t walk(Walk kind, FILE* file, const std::string& prefix, int32_t& offset, int32_t& count);
    void take_entries(int32_t n);
};
