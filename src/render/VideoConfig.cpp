/*
 * Moves the video mode record between memory, option files and open files, and passes its
 * antialias level to the device layer. Reading and writing share one field list, so the two
 * directions cannot drift apart. The load path fills a local buffer first and parses it after a
 * successful read.
 */
#include "render/VideoConfig.h"

#include "core/File.h"
#include "render/Sys3D.h"
#include "shell/OptionFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The record's fields in file order, with their widths.
template <class F> void each_field(VideoConfig& c, F&& f) {
    // Order and widths here are the file layout: seven 4-byte fields put windowed at byte 28 and
    // add up to RECORD_SIZE. A change to either makes existing files read wrongly.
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

void VideoConfig::from_bytes(const uint8_t* bytes) {
    int at = 0;
    each_field(*this, [&](void* field, int width) {
        std::memcpy(field, bytes + at, size_t(width));
        at += width;
    });
}

void VideoConfig::to_bytes(uint8_t* bytes) {
    int at = 0;
    each_field(*this, [&](void* field, int width) {
        std::memcpy(bytes + at, field, size_t(width));
        at += width;
    });
}

int VideoConfig::load(const char* file_name) {
    uint8_t bytes[RECORD_SIZE];
    if (!read_option_file(option_file_path(file_name, "VCONFIG.DAT"), bytes, RECORD_SIZE)) return 0;
    from_bytes(bytes);
    return 1;
}

int VideoConfig::save(const char* file_name) {
    uint8_t bytes[RECORD_SIZE];
    to_bytes(bytes);
    // Success means the full 29 bytes were written; any other count gives 0.
    return write_option_file(option_file_path(file_name, "VCONFIG.DAT"), bytes, RECORD_SIZE) == RECORD_SIZE;
}

int VideoConfig::read_from(File& file, int keep_mode) {
    uint8_t bytes[RECORD_SIZE];
    const VideoConfig kept = *this;
    const int ok = file.file_read(bytes, RECORD_SIZE);
    from_bytes(bytes);
    if (keep_mode) {
        // Parsing has overwritten the whole record, so the two multisampling values are set aside
        // while the earlier record is put back.
        const int32_t type = multisample_type, level = antialias_level;
        *this = kept;
        multisample_type = type;
        antialias_level = level;
    }
    return ok;
}

int VideoConfig::write_to(File& file) {
    uint8_t bytes[RECORD_SIZE];
    to_bytes(bytes);
    return file.file_write(bytes, RECORD_SIZE);
}

void VideoConfig::set_antialias(int32_t type, int apply, int32_t level) {
    multisample_type = type;
    if (type == 0)
        antialias_level = 0;
    else if (level != -1)
        antialias_level = int32_t(std::min<int64_t>(level, sys3d.ms_levels));
    apply_antialias(apply);
}

void VideoConfig::apply_antialias(int apply) {
    if (!apply) return;
    // A level above 4 matches neither branch and leaves the device's multisampling untouched.
    if (antialias_level <= 0)
        sys3d.set_antialias_off();
    else if (antialias_level <= 4)
        sys3d.set_multisample(uint32_t(antialias_level), GFX_MULTISAMPLE_NONMASKABLE);
}
