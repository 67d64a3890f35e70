#pragma once
// The model directory, global `model_dir`: which model, animation and sprite files lie as
// members of the resource archives below the model folders. A loader asks for a path such
// as model\item\chair.smo and learns the archive and member to read, or null when it must
// read the loose file. Keys keep the backslash form and compare without regard to case.
#include <cstdint>
#include <string>
#include <vector>

class AsyncFile;
class FileMem;
class ResLx;
class StrPool;

struct ModelEntry {
    static constexpr int EXTENSIONS = 6;

    const char* name; // in the directory's text pool: archive folder + member name, no extension
    uint8_t present[EXTENSIONS];
    int32_t folder[EXTENSIONS]; // per extension: position of the archive's folder in group 0
    int32_t member[EXTENSIONS]; // per extension: member number in that archive (from 1)
};

struct ModelFolder {
    std::string path;        // a folder without trailing backslash, or a .RES archive
    ResLx* archive;          // owned; set while an archive with model members is indexed
    uint8_t recursive;       // its sub-folders are registered and scanned too
    uint8_t files_scanned;   // archives: 0 not yet, 1 in progress, 2 done
    uint8_t folders_scanned; // plain folders: 0 not yet, 1 in progress, 2 done
    uint8_t is_archive;
};

struct ModelGroup {
    int32_t index;
    std::string name;
    std::vector<ModelEntry> entries; // sorted by name without regard to case
    std::vector<ModelFolder> folders;
};

class ModelDir {
public:
    static constexpr int EXTENSION_LEN = 5;
    static constexpr size_t MAX_KEY = 256; // longer member keys are not indexed

    uint8_t initialised = 0;
    std::vector<ModelGroup> groups;
    std::vector<std::string> extensions; // an extension's number is its position + 1
    StrPool* names = nullptr;

    ModelDir() = default;
    ~ModelDir() { deinit(); }
    ModelDir(const ModelDir&) = delete;
    ModelDir& operator=(const ModelDir&) = delete;

    void init();
    void deinit();
    // 0 when already registered (or no room), else the extension's number.
    int32_t add_extension(const char* ext);
    void add_group(const char* name);
    int32_t find_group(const char* name) const;
    // Registers a folder (with its sub-folders when `recursive`) in the named group, or in
    // group 0 when the name is null. The folder's position, -1 for an unknown group.
    int32_t add_folder(const char* path, int32_t recursive, const char* group_name);
    int32_t add_folder_to_group(const char* path, int32_t recursive, int32_t group, int32_t is_archive);
    // Scans every registered folder, also those that scanning adds; `reset` forgets every
    // scan and entry first.
    void rescan(int32_t reset);
    void scan_folder(int32_t group, int32_t folder);
    void scan_archive(int32_t group, int32_t folder);
    // The entry of an archive member path; null for loose files, unknown names, unknown
    // extensions and entries without a member of the path's extension.
    const ModelEntry* find(const char* path) const;
    ResLx* get_archive(int32_t folder) const;
    // The extension's number (from 1), 0 when not registered.
    int32_t extension_number(const char* ext) const;

    // The bytes of the archive member of path (read by its archive), null for a path the
    // directory does not know.
    const uint8_t* read_member(const char* path, int32_t* size) const;
    // The member of path, else the loose file, whole in memory; the file name is the path.
    // 0 when neither opens (with show_error a missing loose file ends the program).
    int32_t open_file(FileMem& file, const char* path, int32_t show_error) const;
    // Whether the directory knows path or the loose file exists.
    bool file_exists(const char* path) const;
    // Starts a background read of the member of path, else of the loose file, whole; null
    // when neither exists. The caller owns the read (delete closes it).
    AsyncFile* start_read(const char* path) const;
};

// A finished, good read as an in-memory file named path (the read keeps the bytes); false
// while the read is on its way or when it failed.
bool open_finished_read(FileMem& file, const AsyncFile* read, const char* path);

extern ModelDir model_dir;
