#include "render/VideoConfig.h"

void VideoConfig::set_defaults() {
    adapter = 0;
    width = 1024;
    height = 768;
    bits_per_pixel = 32;
    refresh = 60;
    multisample_type = 0;
    antialias_level = 0;
    windowed = 0;
}
