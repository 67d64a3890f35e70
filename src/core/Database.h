#pragma once
// A dBASE III table: fixed-length records numbered from 1, each handed out as a pointer
// to its field bytes (just behind its deletion byte). The table is read whole from a
// file, read one record at a time from an open file, or used in place from a memory
// image (a member of a data set). Loaders know their layouts and read fields at fixed
// positions; the descriptors, with lookup by name, are read only on request.
//
// The writers rewrite a whole table file with a record or a field added or removed.
#include "core/File.h"

#include <cstdint>

#pragma pack(push, 1)
// The 32 bytes at the start of a table file.
struct DbHeader {
    uint8_t version;      // kept as read
    uint8_t date[3];      // year - 1900, month, day of the last change; kept as read
    int32_t rec_count;    // records in the file
    uint16_t header_size; // bytes before the first record
    uint16_t rec_size;    // bytes of one record, the deletion byte included
    uint8_t reserved[20];
};
static_assert(sizeof(DbHeader) == 32, "dBASE header layout");

// One field descriptor. For type C bytes 16 and 17 are one 16-bit width; for every other
// type byte 16 is the width, and byte 17 the decimal count of a number (N, F).
struct DbFieldDesc {
    char name[11];    // zero-terminated, at most 10 characters
    char type;        // type letter
    int32_t position; // offset in the record (the deletion byte is position 0); as read, it
                      // is replaced by the offset the widths before it give
    uint8_t width_lo;
    uint8_t width_hi; // decimal count for types N and F; the width's high byte for C
    uint8_t reserved[14];
};
static_assert(sizeof(DbFieldDesc) == 32, "dBASE field descriptor layout");
#pragma pack(pop)

class Database : public File {
public:
    static constexpr uint8_t DESC_END = 0x0D;
    static constexpr uint8_t FILE_END = 0x1A;

    DbHeader header;
    uint8_t* record_buf;
    int32_t current_rec;
    int32_t cached_rec;
    uint8_t* image;
    uint8_t owns_image;
    DbFieldDesc* field_descs;
    int32_t num_fields;

    Database(const char* name = nullptr, bool load_all = true, bool read_fields = false);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open(const char* name, bool load_all, bool read_fields);
    // `image` is the table as on file; the caller keeps it alive while the table is used.
    // `image_size` (when known, else -1) is checked against what the header claims, so a
    // damaged member fails with a named error instead of reading past its end.
    void open_mem(const uint8_t* image, bool read_fields, int32_t image_size = -1,
                  const char* source_name = nullptr);
    uint8_t* read(int32_t n);
    void close();

    int32_t rec_count() const { return header.rec_count; }
    int32_t rec_size() const { return header.rec_size - 1; }
    int32_t field_count() const { return field_descs ? num_fields : -1; }
    DbFieldDesc* get_field_desc(int32_t i);
    DbFieldDesc* get_field_desc_alt(int32_t i) { return get_field_desc(i); }
    char field_type(const char* name);
    int32_t field_offset(const char* name);
    int32_t field_width(const char* name);
    int32_t field_decimals(const char* name);

    bool write(const char* file_name);
    bool append_rec(const uint8_t* record, const char* file_name);
    bool delete_rec(int32_t n, const char* file_name);
    bool add_field(DbFieldDesc desc, const char* file_name);
    bool add_field_by(const char* name, char type, int32_t width, const char* file_name);
    bool delete_field(const char* name, const char* file_name);

    static int32_t desc_width(const DbFieldDesc& d);

private:
    // Record reads go through a read buffer: the file is read a block of records at a time.
    static constexpr int32_t READ_AHEAD = 16384;
    uint8_t* ahead = nullptr;
    int32_t ahead_size = 0;  // bytes the buffer holds
    int64_t ahead_start = 0; // file offset of its first byte
    int32_t ahead_used = 0;  // bytes of the file in it
    int64_t file_bytes = 0;

    void clear_state();
    void read_record(int32_t n);
    // Takes the descriptors, placing the fields in order; false when one ends outside the
    // record.
    bool read_descs(const uint8_t* bytes, int32_t size);
    DbFieldDesc* find_field(const char* name);
    void check_writable();
    // Writes the header, `descs` (count of them), the end mark and nothing else.
    void write_head(File& out, const DbFieldDesc* descs, int32_t count);
    const uint8_t* record_fields(int32_t n) const { return image + (n - 1) * header.rec_size; }
};

// Converts a text from the DOS code page (850) to the Windows code page (1252) in place,
// stopping at `length` bytes or the first zero byte.
void convert_dos_chars(char* text, int32_t length);
