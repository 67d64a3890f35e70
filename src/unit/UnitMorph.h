#pragma once
// The unit morphs: key files of facial and body morphs. Only the developer tool that merges
// two key files stands here.
#include <cstdint>

class UnitMorph {
public:
    // Merges the two morph key files named in `args` into "INTRO.TXT".
    static void merge_files(int32_t count, char** args);
};
