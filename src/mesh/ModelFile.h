#pragma once
// Model files read into planes. Only the loading of a static model with two textures of its
// own stands here; it records its call and makes nothing.
#include "core/CallLog.h"

class Plane;

class ModelFile {
public:
    // The model file below the model folders as a plane with the two textures; null when
    // none was made.
    static Plane* load_static(const char* path, const char* texture_1, const char* texture_2) {
        call_log.add("ModelFile::load_static(%s, %s, %s)", path, texture_1, texture_2);
        return nullptr;
    }
};
