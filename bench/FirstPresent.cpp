// Loaded into a program started by the start-up benchmark (LD_PRELOAD): the program's first
// present ends it. After the real swap and a glFinish (so that the frame is drawn whole on a
// driver that draws lazily), the monotonic clock's seconds are written to the file named by
// MV_FIRST_PRESENT_OUT and the process ends at once, without its exit code: the seconds from
// the benchmark's exec to that moment are the program's start-up to its first present. The
// game and the bare program are measured through this same library.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

struct SDL_Window;

extern "C" [[gnu::visibility("default")]] void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    using Finish = void (*)();
    using Lookup = void* (*)(const char*);
    static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (swap) swap(window);
    // The current context's own entry, as the program's SDL finds it.
    if (const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress")))
        if (const auto finish = reinterpret_cast<Finish>(lookup("glFinish"))) finish();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* out = std::getenv("MV_FIRST_PRESENT_OUT")) {
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fclose(f);
        }
    }
    ::_exit(swap ? 0 : 3);
}
