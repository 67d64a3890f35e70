#pragma once
// The processor time of the calling thread, in seconds: what the benchmarks time the game's own
// work by, so that other work on a shared machine (and the software rasteriser's worker threads,
// which stand in for a graphics card) does not count. A reading costs about a microsecond here:
// take it around a run of short steps rather than around each.
#include <ctime>

inline double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
