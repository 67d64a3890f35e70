#include "render/VideoConfig.h"

#include "core/File.h"
#include "core/Misc.h"
#include "render/Sys3D.h"
#include "shell/ProgramEntry.h"

#include <algorithm>
#include <string>

namespace {
void put32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

int32_t get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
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

void VideoConfig::to_bytes(uint8_t out[RECORD_SIZE]) const {
    put32(out + 0, adapter);
    put32(out + 4, width);
    put32(out + 8, height);
    put32(out + 12, bits_per_pixel);
    put32(out + 16, refresh);
    put32(out + 20, multisample_type);
    put32(out + 24, antialias_level);
    out[28] = windowed;
}

void VideoConfig::from_bytes(const uint8_t in[RECORD_SIZE]) {
    adapter = get32(in + 0);
    width = get32(in + 4);
    height = get32(in + 8);
    bits_per_pixel = get32(in + 12);
    refresh = get32(in + 16);
    multisample_type = get32(in + 20);
    antialias_level = get32(in + 24);
    windowed = in[28];
}

int VideoConfig::read_from(File& file, int keep_mode) {
    uint8_t bytes[RECORD_SIZE];
    const VideoConfig kept = *this;
    const int ok = file.file_read(bytes, RECORD_SIZE);
    from_bytes(bytes);
    if (keep_mode) {
        adapter = kept.adapter;
        width = kept.width;
        height = kept.height;
        bits_per_pixel = kept.bits_per_pixel;
        refresh = kept.refresh;
        windowed = kept.windowed;
    }
    return ok;
}

int VideoConfig::write_to(File& file) const {
    uint8_t bytes[RECORD_SIZE];
    to_bytes(bytes);
    return file.file_write(bytes, RECORD_SIZE);
}

int VideoConfig::load_path(const char* path) {
    if (!misc.is_file_exist(path)) return 0;
    File file;
    if (!file.file_open(path, 1, 0)) return 0;
    if (file.file_size() != RECORD_SIZE) return 0;
    return read_from(file, 0) ? 1 : 0;
}

int VideoConfig::save_path(const char* path) {
    File file;
    if (!file.file_create(path, 1, 0)) return 0;
    write_to(file);
    return 1;
}

int VideoConfig::load(const char* file_name) {
    return load_path((std::string(save_folder) + file_name).c_str());
}

int VideoConfig::save(const char* file_name) {
    return save_path((std::string(save_folder) + file_name).c_str());
}

int VideoConfig::save_default() {
    return save("VCONFIG.DAT");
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
    if (antialias_level <= 0)
        sys3d.set_antialias_off();
    else if (antialias_level <= 4)
        sys3d.set_multisample(uint32_t(antialias_level), GFX_MULTISAMPLE_NONMASKABLE);
}
