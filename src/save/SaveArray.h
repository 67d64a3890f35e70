#pragma once
// The common form of an array section: the slot count, then per slot a 1-byte chunk (1 empty,
// 0 a record follows) and the record, then the array's freed-slot queue (a raw int32 count
// and one chunk of (slot, time) pairs). The array holds record pointers; empty slots are null.
#include <cstdint>

class DynArrayB;
class File;

struct SaveRecordForm {
    // Writes one record; 1 or 0.
    int32_t (*write)(File* file, const void* record);
    // A new record read from the file, or null when it cannot be read.
    void* (*read)(File* file);
    // The slot the record names as its own.
    int32_t (*own_id)(const void* record);
    void (*free)(void* record);
    // The slot count is an int16 chunk (else int32).
    bool short_count;
};

int32_t write_array_section(File* file, DynArrayB& array, const SaveRecordForm& form);
// Into an empty array: every record lands in its own slot, or the section fails (a record
// naming another slot, an unknown flag, a short chunk, a queue naming a live slot).
int32_t read_array_section(File* file, DynArrayB& array, const SaveRecordForm& form);
