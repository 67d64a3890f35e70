#include "mesh/ModelDir.h"

#include "core/CallLog.h"

void ModelDir::init() {
    folders.clear();
    initialised = 1;
}

void ModelDir::deinit() {
    folders.clear();
    initialised = 0;
}

int32_t ModelDir::add_folder(const char* path, int32_t, const char*) {
    if (!path) return 0;
    std::string name = path;
    if (name.size() > 1 && name.back() == '\\') name.pop_back();
    folders.push_back(name);
    return 1;
}

void ModelDir::rescan(int32_t reset) {
    call_log.add("ModelDir::rescan(%d)", reset);
}
