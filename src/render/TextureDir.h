#pragma once
// Which file holds the texture of a given name. The directory knows the texture file
// extensions in their order of preference and, per group of names ("INTERFACE" and the
// default group), the folders in their order of precedence. It indexes every texture file
// of those folders, and of the .RES archives inside recursive ones, once, so that a name is
// resolved by binary searches without touching the disk. Folders marked on demand are not
// indexed; they are searched on disk only when a caller asks for it and the index has no
// answer (the pictures of saved games).
//
// Names are given without extension, optionally behind a group folder ("INTERFACE\BUTTON").
// Folder positions and members are numbered from 1.
#include <cstdint>

class ResLx;

struct TextureDirExt {
    char name[6]; // ".DDS"
    uint16_t bit; // 1 << (position - 1)
};

struct TextureDirFile {
    char name[65];     // without extension
    uint16_t ext_bits; // loose files: every extension it has in its folder; members: the chosen one
    int32_t folder;    // position of its folder or archive in the group
    int32_t member;    // archive member, from 1; 0 for loose files
};

struct TextureDirFolder {
    enum : uint8_t { NOT_INDEXED = 0, INDEXING = 1, INDEXED = 2 };

    char path[261]; // without a trailing backslash
    ResLx* archive; // an archive folder that holds texture members, open from its scan on
    uint8_t recursive;
    uint8_t files_state;
    uint8_t subfolders_state;
    uint8_t on_demand;
    uint8_t is_archive;
};

struct TextureDirGroup {
    int32_t index; // position in the group list
    char name[65]; // empty for the default group
    int32_t loose_count, loose_capacity;
    TextureDirFile* loose; // ordered by name without regard to case
    int32_t member_count, member_capacity;
    TextureDirFile* members; // ordered by name without regard to case
    int32_t folder_count, folder_capacity;
    TextureDirFolder* folders; // in order of precedence
};

class TextureDir {
public:
    static constexpr int MAX_EXTENSIONS = 16;
    static constexpr int MAX_PATH_LEN = 260;
    static constexpr int MAX_NAME_LEN = 64;

    int32_t loaded = 0;
    int32_t group_count = 0, group_capacity = 0;
    TextureDirGroup* groups = nullptr;
    int32_t ext_count = 0, ext_capacity = 0;
    TextureDirExt* exts = nullptr;

    TextureDir() = default;
    ~TextureDir() { deinit(); }
    TextureDir(const TextureDir&) = delete;
    TextureDir& operator=(const TextureDir&) = delete;

    void init();
    void deinit();

    // The extension's position from 1, or 0 when it is already listed (or cannot be).
    int32_t add_extension(const char* ext);
    void add_group(const char* name);
    // The folder's position in the group, 0 when the group does not exist. A null or empty
    // group name is the default group.
    int32_t add_folder(const char* path, uint8_t recursive, const char* group_name = nullptr,
                       uint8_t on_demand = 0);
    int32_t add_folder_entry(const char* path, uint8_t recursive, TextureDirGroup* group, uint8_t on_demand,
                             uint8_t is_archive);
    void scan(bool rebuild);

    // The file of a name. A loose file gives its full path and leaves the outputs as they
    // are; an archive member gives the archive's path, with the member and the open archive
    // in the outputs. The path lies in a buffer shared by every call. Null when no group of
    // the name's folder exists or no file is found.
    const char* find(const char* name, int32_t* member, ResLx** archive, uint8_t search_on_demand);

    TextureDirGroup* find_group(const char* name);

private:
    char path_buffer[MAX_PATH_LEN + 1] = {};

    void scan_folder(TextureDirGroup* group, int32_t f);
    void index_archive(TextureDirGroup* group, int32_t f);
    // The bit of a file name's extension when it is a listed one and the name without it
    // has at most 64 characters; else 0. `base_len` gets the length of the name without it.
    uint16_t texture_file_bit(const char* file_name, int32_t* base_len) const;
    // The first listed extension whose bit is in `bits`.
    const TextureDirExt* preferred_ext(uint16_t bits) const;
    void enter_loose(TextureDirGroup* group, int32_t f, const char* name, int32_t len, uint16_t bit);
    void enter_member(TextureDirGroup* group, int32_t f, const char* name, int32_t len, uint16_t bit,
                      int32_t member);
    const char* search_on_disk(const char* folder, const char* name, uint8_t recursive);
    const char* compose(const char* folder, const char* name, const TextureDirExt* ext);
};

extern TextureDir texture_dir;
