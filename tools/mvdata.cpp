// The sample-data builder: turns the text sources in data/ into a game folder.
//   mvdata <data source folder> <game folder>
// It writes the same bytes every time and rewrites only what changed (see mvdata/Build.h
// for the source layout).
#include "mvdata/Build.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mvdata <data folder> <game folder>\n");
        return 2;
    }
    try {
        // The builder's own bytes take part in every signature: a changed builder remakes all.
        uint64_t self = mvdata::file_hash("/proc/self/exe");
        mvdata::BuildResult r = mvdata::build(argv[1], argv[2], self);
        std::printf("mvdata: %d made, %d up to date, %d removed\n", r.built, r.up_to_date, r.removed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mvdata: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
