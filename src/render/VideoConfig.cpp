#include "render/VideoConfig.h"

#include "shell/OptionFile.h"

#include <cstdio>
#include <cstring>

namespace {
// The record's fields in file order, with their widths.
template <class F> void each_field(VideoConfig& c, F&& f) {
    f(&c.adapter, 4);
    f(&c.width, 4);
    f(&c.height, 4);
    f(&c.bits_per_pixel, 4);
    f(&c.refresh, 4);
    f(&c.multisample_type, 4);
    f(&c.antialias_level, 4);
    f(&c.windowed, 1);
}
} // namespace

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

int VideoConfig::load(const char* file_name) {
    uint8_t bytes[RECORD_SIZE];
    if (!read_option_file(option_file_path(file_name, "VCONFIG.DAT"), bytes, RECORD_SIZE)) return 0;
    int at = 0;
    each_field(*this, [&](void* field, int width) {
        std::memcpy(field, bytes + at, size_t(width));
        at += width;
    });
    return 1;
}

int VideoConfig::save(const char* file_name) {
    uint8_t bytes[RECORD_SIZE];
    int at = 0;
    each_field(*this, [&](void* field, int width) {
        std::memcpy(bytes + at, field, size_t(width));
        at += width;
    });
    return write_option_file(option_file_path(file_name, "VCONFIG.DAT"), bytes, RECORD_SIZE) == RECORD_SIZE;
}
