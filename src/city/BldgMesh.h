#pragma once
// A building mesh file (".BDM"): its walls and how they become a textured facade mesh. Only
// the calls of the decor models stand here; no file is read yet.
#include "core/CallLog.h"

#include <cstdint>

class File;
class Plane;

class BldgMesh {
public:
    void init() {}
    // 1 when the file was read; nothing is read yet.
    int32_t read(File*) {
        call_log.add("BldgMesh::read()");
        return 0;
    }
    void build_plane(Plane*, int32_t) { call_log.add("BldgMesh::build_plane()"); }
    void clear() {}
};
