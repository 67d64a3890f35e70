/*
 * Fetches size-prefixed pieces from a file, at an offset given by the caller or stored in a table
 * record. Opened whole, the file sits in one memory block and a piece is a pointer into it.
 * Otherwise the file stays open and each read replaces the piece held in data, which is either the
 * shared buffer or a block of the object's own. data_shared records which of the two it is and so
 * decides what close may release.
 */
#include "core/ResDb.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/ResArchive.h"

#include <cstring>

namespace {
bool blanks(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}
} // namespace

// Callers have no return after this call, so their bounds checks rely on fatal ending the program.
void ResDb::damaged() {
    error_report.fatal("Damaged resource file %s.", file_name);
}

void ResDb::open_with_table(const char* name, Database* tbl, int32_t pos, bool shared) {
    close();
    file_open(name, 1, 0);
    file_bytes = file_size();
    table = tbl;
    field_pos = pos;
    use_shared = shared;
    read_whole = 0;
    data = shared ? res_shared_buffer() : nullptr;
    data_shared = data != nullptr;
    data_size = 0;
    is_open = 1;
}

void ResDb::open(const char* name, bool whole, bool shared) {
    close();
    table = nullptr;
    field_pos = 0;
    file_open(name, 1, 0);
    file_bytes = file_size();
    read_whole = whole;
    if (whole) {
        data_size = file_bytes;
        data = static_cast<uint8_t*>(mem_alloc(data_size > 0 ? data_size : 1));
        if (data_size > 0) file_read(data, data_size);
        file_close();
        use_shared = 0;
    } else {
        use_shared = shared;
        data = shared ? res_shared_buffer() : nullptr;
        data_shared = data != nullptr;
        data_size = 0;
    }
    is_open = 1;
}

uint8_t* ResDb::read(int32_t n) {
    if (!is_open || !table) return nullptr;
    const uint8_t* rec = table->read(n);
    if (!rec) return nullptr;
    const uint8_t* p = rec + field_pos;
    // Tested before the bytes are taken as a number, since four spaces would give the offset
    // 538976288.
    if (blanks(p, 4)) return nullptr;
    int32_t offset;
    std::memcpy(&offset, p, 4);
    return read_piece(offset);
}

uint8_t* ResDb::read_at(int32_t offset) {
    if (!is_open) return nullptr;
    if (read_whole) {
        // The size word in front of the piece must lie inside the file, and so must the piece.
        int32_t size = 0;
        if (offset < 0 || int64_t(offset) + 4 > data_size) damaged();
        std::memcpy(&size, data + offset, 4);
        if (size < 0 || int64_t(offset) + 4 + size > data_size) damaged();
        // This pointer lasts until close, and data_size remains the size of the whole file, not of
        // the piece.
        return data + offset + 4;
    }
    return read_piece(offset);
}

uint8_t* ResDb::read_piece(int32_t offset) {
    if (offset < 0 || int64_t(offset) + 4 > file_bytes) damaged();
    file_seek(offset, 0);
    int32_t size = file_get_long();
    // Summed in 64 bits so that a large offset or size cannot wrap. In a file of 100 bytes, offset
    // 90 with size 6 ends exactly at 100 and passes, while size 7 is damaged.
    if (size < 0 || int64_t(offset) + 4 + size > file_bytes) damaged();
    data_size = size;
    uint8_t* shared_buf = use_shared ? res_shared_buffer() : nullptr;
    if (shared_buf && uint32_t(size) <= RES_SHARED_BUFFER_SIZE) {
        // The object's own block is released before the pointer to it is overwritten.
        if (!data_shared) mem_del(data);
        data = shared_buf;
        data_shared = true;
    } else {
        // Without the shared option, or a piece too large for it: a buffer of our own.
        if (data_shared) data = nullptr;
        data_shared = false;
        data = static_cast<uint8_t*>(mem_resize(data, size > 0 ? size : 1));
    }
    if (size > 0) file_read(data, size);
    return data;
}

File* ResDb::seek_current() {
    if (!is_open || !table) return nullptr;
    const uint8_t* rec = table->read(0);
    if (!rec) return nullptr;
    const uint8_t* p = rec + field_pos;
    if (blanks(p, 8)) return nullptr;
    int32_t offset;
    std::memcpy(&offset, p, 4);
    if (offset < 0 || int64_t(offset) + 4 > file_bytes) damaged();
    // Skips the size word, leaving the file at the piece's first byte.
    file_seek(offset + 4, 0);
    return this;
}

void ResDb::close() {
    if (!is_open) return;
    if (data_shared)
        data = nullptr;
    else
        mem_del(data);
    data_shared = false;
    // A file read whole was already closed in open.
    if (!read_whole) file_close();
    is_open = 0;
    table = nullptr;
    data_size = 0;
}
