// Building mesh files: the input's bytes read as a ".BDM" file and, when accepted, built into a
// facade mesh and written again.
#include "FuzzSupport.h"
#include "city/BldgMesh.h"
#include "core/File.h"
#include "mesh/Plane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("FUZZ.BDM", data, size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("FUZZ.BDM", 0)) return;
        BldgMesh mesh;
        if (!mesh.read(&file)) return;
        Plane plane(1, 0);
        plane.create(0, 0, 0, 1);
        mesh.build_plane(&plane, 1);
        File out;
        if (out.file_create("FUZZ.OUT", 0)) mesh.write(&out, {0, 0, 0});
    });
    return 0;
}
