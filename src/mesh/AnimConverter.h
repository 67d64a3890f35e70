#pragma once
// The animation converter's command line: it loads animation sets the way the game does
// and frees them again, to check them. Options: "-L" pairs the ".AM2" members of one
// archive with the ".AM3" members of another (both names required), "-s" also searches
// sub-folders, "-d", "-q" and "-t" take the thinning tolerances (read and kept; loading
// writes nothing). Without "-L" the one name is a file pattern (default "*.AM2").
// The result is the number of sets loaded.
#include <cstdint>

struct AnimConverterOptions {
    bool pairs = false;
    bool sub_folders = false;
    float rotation_tolerance = 0.003f;
    float translation_tolerance = 0.03f;
    float time_span = 250.1f;
    const char* names[2] = {nullptr, nullptr};
};

AnimConverterOptions anim_converter_options(int argc, const char* const* argv);
int32_t anim_converter_main(int argc, const char* const* argv);
