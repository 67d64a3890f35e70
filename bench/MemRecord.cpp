// Records the game's allocation pattern for the memory manager's benchmark: it runs the game
// as the player starts it on the sample data (start-up, the game's load, a new game, some
// frames of the city view, the release), watching every block the memory manager takes and
// releases, and writes bench/MemPattern.h: the size of every block taken, with its count,
// and the number of live blocks once the game is loaded. Linked with the memory manager's
// calls wrapped (CMakeLists.txt); run it by hand when the game's loading changes much:
//   build/mv_mem_record bench/MemPattern.h
#include "core/Mem.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "platform/PlatformWindow.h"
#include "shell/InputDevice.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {
std::map<uint32_t, uint64_t> taken; // size -> blocks of that size taken
uint64_t released = 0;
bool recording = false;

void took(size_t size) {
    if (recording) ++taken[uint32_t(size)];
}
void gave_back() {
    if (recording) ++released;
}
} // namespace

// The memory manager's entry points, as the linker's --wrap hands them over.
extern "C" {
void* __real__ZN3Mem5allocEmPKci(Mem*, size_t, const char*, int);
void* __real__ZN3Mem10alloc_zeroEmPKci(Mem*, size_t, const char*, int);
void* __real__ZN3Mem6resizeEPvmPKci(Mem*, void*, size_t, const char*, int);
void __real__ZN3Mem3delEPvPKci(Mem*, void*, const char*, int);

void* __wrap__ZN3Mem5allocEmPKci(Mem* m, size_t size, const char* file, int line) {
    took(size);
    return __real__ZN3Mem5allocEmPKci(m, size, file, line);
}
void* __wrap__ZN3Mem10alloc_zeroEmPKci(Mem* m, size_t size, const char* file, int line) {
    took(size);
    return __real__ZN3Mem10alloc_zeroEmPKci(m, size, file, line);
}
// A resize to a new size takes a new block and releases the old one.
void* __wrap__ZN3Mem6resizeEPvmPKci(Mem* m, void* p, size_t size, const char* file, int line) {
    uint32_t old = 0;
    if (p) std::memcpy(&old, static_cast<uint8_t*>(p) - Mem::HEADER_SIZE + offsetof(MemBlockHeader, size), 4);
    if (p && size != old) gave_back();
    if (size && size != old) took(size);
    return __real__ZN3Mem6resizeEPvmPKci(m, p, size, file, line);
}
void __wrap__ZN3Mem3delEPvPKci(Mem* m, void* p, const char* file, int line) {
    gave_back();
    __real__ZN3Mem3delEPvPKci(m, p, file, line);
}
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.h\n", argv[0]);
        return 2;
    }
    const std::string out_path = std::filesystem::absolute(argv[1]).string();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 0);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "mv-mem-record";
    std::filesystem::create_directories(scratch);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    if (!host_enter_game_folder()) {
        std::fprintf(stderr, "cannot enter the game folder %s\n", MV_GAME_DIR);
        return 1;
    }

    recording = true;
    char name[] = "morvanta";
    char* args[] = {name, nullptr};
    if (!start_up(1, args)) return 1;
    cur_game.begin_wait();
    cur_game.init();
    cur_game.load_resources();
    cur_game.new_game();
    cur_game.end_wait();
    const int32_t live = mem.count;
    sys.set_mode(VIEW_MODE_CITY, 1);
    input_device.flush();
    sys.repaint = 1;
    sys.begin_loop(0);
    for (int frame = 0; frame < 300; ++frame) {
        while (platform_peek_message()) {
            WindowMessage msg;
            if (!platform_get_message(msg)) break;
            platform_dispatch_message(msg);
        }
        sys.frame_step();
    }
    shut_down();
    recording = false;

    uint64_t blocks = 0;
    for (const auto& [size, count] : taken)
        blocks += count;
    FILE* f = std::fopen(out_path.c_str(), "w");
    if (!f) {
        std::perror(out_path.c_str());
        return 1;
    }
    std::fprintf(f, "#pragma once\n// The game's allocation pattern, recorded by bench/MemRecord.cpp from a "
                    "run of the game on\n");
    std::fprintf(f,
                 "// the sample data: %llu blocks taken, %llu released; do not edit.\n#include <cstdint>\n\n",
                 (unsigned long long)blocks, (unsigned long long)released);
    std::fprintf(f, "// Blocks live once the game is loaded.\nconstexpr int GAME_LIVE_BLOCKS = %d;\n\n",
                 live);
    std::fprintf(f, "// Every size taken, with the number of blocks of that size.\n");
    std::fprintf(f, "struct GameBlockSize {\n    uint32_t size, count;\n};\nconstexpr GameBlockSize "
                    "GAME_BLOCK_SIZES[] = {\n");
    for (const auto& [size, count] : taken)
        std::fprintf(f, "    {%u, %llu},\n", size, (unsigned long long)count);
    std::fprintf(f, "};\n");
    std::fclose(f);
    std::printf("%llu blocks taken, %llu released, %d live after the load, %zu sizes\n",
                (unsigned long long)blocks, (unsigned long long)released, live, taken.size());
    return 0;
}
