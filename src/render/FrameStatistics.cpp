#include "render/FrameStatistics.h"

#include "core/File.h"
#include "core/Misc.h"

#include <cstring>
#include <string>

void FrameStatistics::reset() {
    for (int i = 0; i < COUNTER_COUNT; ++i)
        current[i] = last[i] = accumulated[i] = averages[i] = 0;
    frame_count = 0;
    for (DynArray& list : record_lists)
        list.clear();
}

void FrameStatistics::begin_frame() {
    for (uint32_t& c : current)
        c = 0;
    record_lists[drawing].clear();
}

void FrameStatistics::end_frame(uint32_t now) {
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        last[i] = current[i];
        accumulated[i] += last[i];
    }
    ++frame_count;
    if (now - last_average_time >= AVERAGE_PERIOD_MS) {
        for (int i = 0; i < COUNTER_COUNT; ++i) {
            averages[i] = accumulated[i] / frame_count;
            accumulated[i] = 0;
        }
        frame_count = 0;
        last_average_time = now;
    }
    drawing ^= 1;
    record_lists[drawing].clear();
}

void FrameStatistics::record_texture(const char* name) {
    Record r{};
    r.kind = RECORD_TEXTURE;
    const char* text = !name ? "NULL" : !*name ? "(unnamed)" : name;
    std::strncpy(r.name, text, NAME_SIZE);
    r.name[NAME_SIZE] = 0;
    record_lists[drawing].add(&r);
}

void FrameStatistics::record_draw(int32_t primitive_count) {
    Record r{};
    r.kind = RECORD_DRAW;
    r.primitive_count = primitive_count;
    record_lists[drawing].add(&r);
}

void FrameStatistics::write_records(const char* file_name) {
    const DynArray& previous = record_lists[drawing ^ 1];
    File file;
    if (!file.file_create(file_name, 1, 0)) return;
    for (int32_t i = 1; i <= previous.count; ++i) {
        const Record* r = static_cast<const Record*>(previous.get(i));
        std::string line;
        if (r->kind == RECORD_TEXTURE)
            line = std::string("SetTexture :") + r->name + "\r\n";
        else
            line = std::string("DrawPrimitive :") + misc.format_number(r->primitive_count, 1) + "\r\n\r\n";
        file.file_write(line.data(), uint32_t(line.size()));
    }
    file.file_close();
}
