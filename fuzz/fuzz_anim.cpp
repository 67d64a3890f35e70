// Animation sets: animation files (.AM2), their converted caches (.AMT) and bone files (.AM3)
// loaded as the game loads a set from ANIM\ (beside the sample person's files, so the
// keys are made relative through a real bone tree), and the two layouts read from memory;
// every animation of what was read is then sampled into a mesh.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/Plane.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {
// Makes the file's last-write time the given second, so that the cache choice is fixed.
void set_time(const char* path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path, times, 0);
}

void sample_all(AnimDef& def) {
    Plane mesh;
    mesh.create(3, 0, 2, 8);
    AnimDef* owner = nullptr;
    int32_t cache[8] = {};
    AnimKey blend[8] = {};
    for (int32_t a = 1; a <= def.animation_count && a <= 8; a++)
        for (float t : {-5.0f, 0.0f, 33.0f, 1000.0f, 1e30f})
            for (int32_t loop : {0, 1})
                def.compute_pose(&mesh, a, 0, t, loop, nullptr, loop ? nullptr : blend, 200, &owner, cache);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    if (!bone_name_res.loaded) bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 5;
    std::filesystem::create_directories("ANIM");
    const std::vector<uint8_t> am2 = fuzz_sample("ANIM\\PERSON.AM2"), am3 = fuzz_sample("ANIM\\PERSON.AM3");
    switch (mode) {
    case 0: // a damaged animation file with the sample bone file
        fuzz_write("ANIM\\FUZZ.AM2", in.data, in.size);
        fuzz_write("ANIM\\FUZZ.AM3", am3);
        break;
    case 1: // a damaged cache newer than its animation file
        fuzz_write("ANIM\\FUZZ.AM2", am2);
        fuzz_write("ANIM\\FUZZ.AMT", in.data, in.size);
        set_time("ANIM/FUZZ.AM2", 100);
        set_time("ANIM/FUZZ.AMT", 200);
        break;
    case 2: // a damaged bone file with the sample animation file
        fuzz_write("ANIM\\FUZZ.AM2", am2);
        fuzz_write("ANIM\\FUZZ.AM3", in.data, in.size);
        break;
    default:
        break;
    }
    fuzz_guard([&] {
        AnimDef def;
        if (mode < 3) {
            def.load("ANIM\\", "FUZZ");
            def.find_by_name("walk");
        } else {
            FileMem file;
            file.file_open_mem(in.data, int32_t(in.size), 0);
            if (mode == 3)
                def.read_am2(file);
            else
                def.read_amt(file);
        }
        sample_all(def);
    });
    std::error_code ec;
    for (const char* name : {"ANIM/FUZZ.AM2", "ANIM/FUZZ.AMT", "ANIM/FUZZ.AM3"})
        std::filesystem::remove(name, ec);
    return 0;
}
