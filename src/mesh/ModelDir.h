#pragma once
// The model directory, global `model_dir`: the folders whose model files can be found by
// name.
#include <cstdint>
#include <string>
#include <vector>

class ModelDir {
public:
    uint8_t initialised = 0;
    std::vector<std::string> folders; // as registered, a trailing backslash cut

    void init();
    void deinit();
    // Registers a folder (with its sub-folders when `recursive`) in the named group, or in
    // the default group when the name is null. 1 when registered.
    int32_t add_folder(const char* path, int32_t recursive, const char* group_name);
    // Scans every registered folder again; `reset` clears the per-folder counters first.
    void rescan(int32_t reset);
};

extern ModelDir model_dir;
