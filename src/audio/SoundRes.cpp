/*
 * Loads the sound table into an array of SoundInfo records and finds them by name. The records are
 * read from fixed-width text fields, sorted by name and only then numbered, and the lookup depends
 * on that order. Wave buffers are loaded later by the records themselves; process now and then
 * frees those that no source uses.
 */
#include "audio/SoundRes.h"

#include "audio/AlBuffer.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/GameSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
// A character field at a position, trailing blanks cut.
void field_text(char* out, const uint8_t* record, int32_t position, int32_t width) {
    // The output needs width + 1 bytes, for the closing zero. A blank field comes out empty, which
    // the number readers below turn into 0.
    std::memcpy(out, record + position, size_t(width));
    int32_t n = width;
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == 0))
        --n;
    out[n] = 0;
}

int32_t field_int(const uint8_t* record, int32_t position, int32_t width) {
    // Limits a numeric field to 15 characters; the widest one read here has 8.
    char text[16];
    field_text(text, record, position, width);
    return std::atoi(text);
}

float field_float(const uint8_t* record, int32_t position, int32_t width) {
    char text[16];
    field_text(text, record, position, width);
    return float(std::atof(text));
}
} // namespace

void SoundRes::init() {
    deinit();
    load();
}

void SoundRes::load() {
    Database* db = game_set.open_db(TABLE_NAME);
    int32_t rec_count = db->rec_count();
    // Fields are read at fixed positions up to byte 131, so a shorter record would be read past
    // its end.
    if (rec_count > 0 && db->rec_size() < RECORD_SIZE) {
        error_report.fatal("Damaged table %s: records of %d bytes, %d needed.", TABLE_NAME,
                           int(db->rec_size()), int(RECORD_SIZE));
        return;
    }
    // The count and the record numbers are held in 16 bits.
    if (rec_count > INT16_MAX) {
        error_report.fatal("Damaged table %s: %d records.", TABLE_NAME, int(rec_count));
        return;
    }
    records = new SoundInfo[rec_count > 0 ? rec_count : 1];
    count = int16_t(rec_count);
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* rec = db->read(i);
        SoundInfo& s = records[i - 1];
        field_text(s.name, rec, 0, SoundInfo::NAME_SIZE);
        field_text(s.pattern, rec, 10, SoundInfo::PATTERN_SIZE);
        int32_t variants = field_int(rec, 58, 2);
        // A blank or zero count means one variant; two digits keep it within 99.
        s.variants = uint8_t(variants > 0 ? variants : 1);
        s.gain = field_float(rec, 60, 6);
        s.pitch_min = field_float(rec, 66, 5);
        s.pitch_max = field_float(rec, 71, 5);
        s.reference_distance = field_float(rec, 76, 8);
        s.max_distance = field_float(rec, 84, 8);
        s.rolloff = field_float(rec, 92, 7);
        s.flags = 0;
        if (rec[99] == 'Y') s.flags |= SOUND_LOOPS;
        if (rec[100] == 'Y') s.flags |= SOUND_HIGH_SPEED;
        s.category = char(rec[101]);
        field_text(s.animation, rec, 102, SoundInfo::ANIMATION_SIZE);
        s.first = int16_t(field_int(rec, 122, 5));
        s.last = int16_t(field_int(rec, 127, 5));
        s.has_second_set = std::strstr(s.pattern, "%2") != nullptr;
        // Must follow variants and has_second_set, which give the number of slots.
        s.alloc_buffers();
    }
    // Ignores case just as find does; with another order its binary search would miss records.
    std::sort(records, records + count,
              [](const SoundInfo& a, const SoundInfo& b) { return strcasecmp(a.name, b.name) < 0; });
    for (int32_t i = 1; i <= count; ++i)
        records[i - 1].number = int16_t(i);
}

void SoundRes::release_buffers() {
    for (int32_t i = 0; i < count; ++i)
        records[i].release_all();
}

void SoundRes::deinit() {
    // The records hold plain pointers, so delete[] alone would not free the buffers.
    release_buffers();
    delete[] records;
    records = nullptr;
    count = 0;
    process_count = 0;
}

SoundInfo* SoundRes::find(const char* name) {
    int32_t low = 0, high = count - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int c = strcasecmp(name, records[middle].name);
        if (c == 0) return records + middle;
        if (c < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

void SoundRes::process() {
    // The sweep runs on the call after SWEEP_AFTER quiet ones, then the count starts over.
    if (++process_count <= SWEEP_AFTER) return;
    process_count = 0;
    // Buffers still queued on a source stay; the others are read again on their next use.
    for (int32_t i = count - 1; i >= 0; --i) {
        SoundInfo& s = records[i];
        // Without a second set, the second round meets the same slots again, and those already
        // freed are null and skipped.
        for (uint8_t second = 0; second <= 1; ++second)
            for (int32_t v = 1; v <= s.variants; ++v) {
                int32_t slot = s.slot_of(v, second);
                if (slot >= 0 && s.buffers[slot] && s.buffers[slot]->ref_count <= 0)
                    s.release_buffer(v, second);
            }
    }
}
