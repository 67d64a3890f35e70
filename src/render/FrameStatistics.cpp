/*
 * Gathers counters and debug records while a frame is drawn; end_frame then rolls the counters
 * into averages and swaps the two record lists. The lists exist only after reset, and until then
 * recording and writing do nothing. write_records reads the list of the last finished frame, so it
 * can run while the next one is being recorded.
 */
#include "render/FrameStatistics.h"

#include "core/DynArray.h"
#include "core/File.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

namespace {
constexpr int32_t RECORD_GROW_STEP = 30;
}

void FrameStatistics::release() {
    for (DynArray** list : {&records_drawing, &records_previous}) {
        // reset builds the lists with placement new in mem_alloc memory, so they need an explicit
        // destructor call before that memory is freed.
        if (!*list) continue;
        (*list)->~DynArray();
        mem_del(*list);
    }
}

void FrameStatistics::reset() {
    for (int i = 0; i < COUNTER_COUNT; ++i)
        current[i] = last[i] = accumulated[i] = averages[i] = 0;
    frame_count = 0;
    for (DynArray** list : {&records_drawing, &records_previous}) {
        if (*list)
            (*list)->clear();
        else
            *list = new (mem_alloc(sizeof(DynArray))) DynArray(int32_t(sizeof(Record)), RECORD_GROW_STEP, 0);
    }
}

void FrameStatistics::begin_frame() {
    for (uint32_t& c : current)
        c = 0;
    if (records_drawing) records_drawing->clear();
}

void FrameStatistics::end_frame(uint32_t now) {
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        last[i] = current[i];
        accumulated[i] += last[i];
    }
    ++frame_count;
    // Unsigned subtraction stays right when the clock wraps: 100 - 4294967000 gives 396.
    // frame_count was just raised, so the division below has at least one frame.
    if (now - last_average_time >= AVERAGE_PERIOD_MS) {
        for (int i = 0; i < COUNTER_COUNT; ++i) {
            averages[i] = accumulated[i] / frame_count;
            accumulated[i] = 0;
        }
        frame_count = 0;
        last_average_time = now;
    }
    // The lists trade places, and the older frame's records are dropped to make room for the next
    // frame.
    DynArray* next = records_previous;
    records_previous = records_drawing;
    records_drawing = next;
    if (records_drawing) records_drawing->clear();
}

void FrameStatistics::record_texture(const char* name) {
    if (!records_drawing) return;
    Record r{};
    r.kind = RECORD_TEXTURE;
    const char* text = !name ? "NULL" : !*name ? "(unnamed)" : name;
    // strncpy adds no terminator when the text fills all 32 characters, so the next line sets it.
    std::strncpy(r.name, text, NAME_SIZE);
    r.name[NAME_SIZE] = 0;
    records_drawing->add(&r);
}

void FrameStatistics::record_draw(int32_t primitive_count) {
    if (!records_drawing) return;
    Record r{};
    r.kind = RECORD_DRAW;
    r.primitive_count = primitive_count;
    records_drawing->add(&r);
}

void FrameStatistics::write_records(const char* file_name) {
    if (!records_previous) return;
    const DynArray& previous = *records_previous;
    File file;
    if (!file.file_create(file_name, 1, 0)) return;
    // The list's items are numbered from 1.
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
