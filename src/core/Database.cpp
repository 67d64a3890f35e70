#include "core/Database.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"

#include <cctype>
#include <algorithm>
#include <cstring>

namespace {
// DOS code page 850 bytes 0x80..0xFF as Windows code page 1252 bytes; 0 where 1252 has
// no such character (the byte then stays as it is). A few entries differ from the plain
// mapping on purpose: 0xD5 (dotless i) becomes an apostrophe, thorn and capital thorn
// trade places, the soft hyphen becomes a middle dot, and the double low line becomes
// '='; the macron, cedilla, middle dot and no-break space stay as they are.
const uint8_t DOS_TO_WINDOWS[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, // 0x80
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83, // 0x90
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB, // 0xA0
    0x00, 0x00, 0x00, 0x00, 0x00, 0xC1, 0xC2, 0xC0, 0xA9, 0x00, 0x00, 0x00, 0x00, 0xA2, 0xA5, 0x00, // 0xB0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE3, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4, // 0xC0
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x27, 0xCD, 0xCE, 0xCF, 0x00, 0x00, 0x00, 0x00, 0xA6, 0xCC, 0x00, // 0xD0
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xDE, 0xFE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0x00, 0xB4, // 0xE0
    0xB7, 0xB1, 0x3D, 0xBE, 0xB6, 0xA7, 0xF7, 0x00, 0xB0, 0xA8, 0x00, 0xB9, 0xB3, 0xB2, 0x00, 0x00, // 0xF0
};

bool names_equal_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = std::toupper(static_cast<unsigned char>(*a));
        int cb = std::toupper(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

// Bytes of a blank record's worth of padding, written in pieces.
void write_blanks(File& out, int32_t n) {
    static const char blanks[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (n > 0) {
        int32_t k = n < 64 ? n : 64;
        out.file_write(blanks, k);
        n -= k;
    }
}

void write_byte(File& out, uint8_t b) {
    out.file_write(&b, 1);
}
} // namespace

void convert_dos_chars(char* text, int32_t length) {
    for (int32_t i = 0; i < length && text[i]; ++i) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) continue;
        uint8_t w = DOS_TO_WINDOWS[b - 0x80];
        if (w) text[i] = static_cast<char>(w);
    }
}

Database::Database(const char* name, bool load_all, bool read_fields) {
    std::memset(&header, 0, sizeof header);
    record_buf = nullptr;
    ahead = nullptr;
    image = nullptr;
    owns_image = 0;
    field_descs = nullptr;
    num_fields = 0;
    current_rec = 1;
    cached_rec = -1;
    if (name) open(name, load_all, read_fields);
}

Database::~Database() {
    close();
    file_close();
}

void Database::clear_state() {
    current_rec = 1;
    cached_rec = -1;
}

void Database::close() {
    mem_del(record_buf);
    mem_del(ahead);
    ahead_used = 0;
    mem_del(field_descs);
    num_fields = 0;
    if (owns_image) mem_del(image);
    image = nullptr;
    owns_image = 0;
    cached_rec = -1;
}

bool Database::read_descs(const uint8_t* bytes, int32_t size) {
    field_descs = static_cast<DbFieldDesc*>(mem_alloc(size > 0 ? size : 1));
    if (size > 0) std::memcpy(field_descs, bytes, size);
    num_fields = 0;
    const uint8_t* p = bytes;
    for (int32_t left = size; left >= static_cast<int32_t>(sizeof(DbFieldDesc)) && *p != DESC_END;
         left -= sizeof(DbFieldDesc), p += sizeof(DbFieldDesc))
        ++num_fields;
    // The fields follow each other in descriptor order behind the deletion byte. Most
    // writers leave the stored position 0 (some put other bytes there), so each position is
    // taken from the widths before it; a stored one that agrees is the same value. Every
    // field must end inside the record, or a reader would leave it.
    int64_t position = 1;
    for (int32_t i = 0; i < num_fields; ++i) {
        DbFieldDesc& d = field_descs[i];
        d.position = int32_t(position);
        position += desc_width(d);
        if (position > header.rec_size) return false;
    }
    return true;
}

void Database::open(const char* name, bool load_all, bool read_fields) {
    close();
    file_open(name, 1, 0);
    std::memset(&header, 0, sizeof header);
    file_read(&header, sizeof header);

    // A header that cannot describe a table, or records the file does not hold, would
    // send every later read astray: stop here and name the file.
    int64_t records_end = int64_t(header.header_size) + int64_t(header.rec_count) * header.rec_size;
    if (header.header_size < sizeof(DbHeader) || header.rec_size < 1 || header.rec_count < 0 ||
        records_end > file_size()) {
        error_report.fatal("Damaged table file %s.", name);
        return;
    }

    if (read_fields) {
        int32_t size = header.header_size - int32_t(sizeof(DbHeader));
        uint8_t* bytes = static_cast<uint8_t*>(mem_alloc(size > 0 ? size : 1));
        file_read(bytes, size);
        const bool fields_fit = read_descs(bytes, size);
        mem_del(bytes);
        if (!fields_fit) {
            error_report.fatal("Damaged table file %s.", name);
            return;
        }
    }

    int32_t total = header.rec_count * header.rec_size;
    if (load_all) {
        // The records are read behind the first deletion byte, so the last record's trailing
        // byte is the file's end marker, which some files lack: that byte, and whatever the
        // file does not hold, is zero. The block is not filled first: the read writes the rest.
        image = static_cast<uint8_t*>(mem_alloc_unfilled(total > 0 ? total : 1));
        const int64_t held = std::clamp<int64_t>(int64_t(file_size()) - (header.header_size + 1), 0, total);
        file_seek(header.header_size + 1, 0);
        const bool read = held == 0 || file_read(image, uint32_t(held));
        const int64_t zero_from = read ? held : 0;
        std::memset(image + zero_from, 0, size_t(std::max<int64_t>(total, 1) - zero_from));
        file_close();
        owns_image = 1;
    } else {
        record_buf = static_cast<uint8_t*>(mem_alloc(header.rec_size));
        ahead_size = std::max<int32_t>(READ_AHEAD, header.rec_size);
        ahead = static_cast<uint8_t*>(mem_alloc(ahead_size));
        ahead_used = 0;
        file_bytes = file_size();
    }
    clear_state();
}

void Database::open_mem(const uint8_t* src, bool read_fields, int32_t image_size, const char* source_name) {
    close();
    const char* name = source_name ? source_name : "";
    // The header is checked against the image's size before a byte of it is taken.
    if (image_size >= 0 && image_size < int32_t(sizeof(DbHeader))) {
        std::memset(&header, 0, sizeof header);
        error_report.fatal("Damaged table %s.", name);
        return;
    }
    std::memcpy(&header, src, sizeof header);
    if (image_size >= 0) {
        int64_t records_end = int64_t(header.header_size) + int64_t(header.rec_count) * header.rec_size;
        if (header.header_size < sizeof(DbHeader) || header.rec_size < 1 || header.rec_count < 0 ||
            records_end > image_size) {
            error_report.fatal("Damaged table %s.", name);
            return;
        }
    }
    if (read_fields && !read_descs(src + sizeof header, header.header_size - int32_t(sizeof header))) {
        error_report.fatal("Damaged table %s.", name);
        return;
    }
    image = const_cast<uint8_t*>(src) + header.header_size + 1;
    owns_image = 0;
    clear_state();
}

uint8_t* Database::read(int32_t n) {
    if (n <= 0) n = current_rec;
    if (n < 1 || n > header.rec_count) return nullptr;
    if (image) return image + (n - 1) * header.rec_size;
    if (!record_buf) return nullptr;
    if (n != cached_rec) {
        read_record(n);
        cached_rec = n;
    }
    return record_buf;
}

// The record's bytes from behind its deletion byte, rec_size of them (the last one is the
// next record's deletion byte, or the end mark); bytes past the end of the file leave the
// record buffer's as they were. Reading on through the table takes the records from the
// block read last; a step back reads the file again.
void Database::read_record(int32_t n) {
    const int64_t at = header.header_size + int64_t(n - 1) * header.rec_size + 1;
    if (n < cached_rec || at < ahead_start || at + header.rec_size > ahead_start + ahead_used) {
        const int64_t left = file_bytes - at;
        const int32_t want = int32_t(std::max<int64_t>(0, std::min<int64_t>(ahead_size, left)));
        ahead_start = at;
        ahead_used = 0;
        if (want > 0) {
            file_seek(int32_t(at), 0);
            if (file_read(ahead, want)) ahead_used = want;
        }
    }
    const int64_t from = at - ahead_start;
    const int64_t have = std::min<int64_t>(header.rec_size, ahead_used - from);
    if (have > 0) std::memcpy(record_buf, ahead + from, size_t(have));
}

DbFieldDesc* Database::get_field_desc(int32_t i) {
    if (!field_descs || i < 0 || i >= num_fields) return nullptr;
    return field_descs + i;
}

// Only a character field may be wider than 255 bytes; byte 17 of every other type is its
// decimal count (numbers) or nothing.
int32_t Database::desc_width(const DbFieldDesc& d) {
    return d.type == 'C' ? d.width_lo | (d.width_hi << 8) : d.width_lo;
}

DbFieldDesc* Database::find_field(const char* name) {
    for (int32_t i = 0; i < num_fields; ++i) {
        char field_name[sizeof field_descs[i].name + 1];
        std::memcpy(field_name, field_descs[i].name, sizeof field_descs[i].name);
        field_name[sizeof field_descs[i].name] = 0;
        if (names_equal_nocase(field_name, name)) return field_descs + i;
    }
    return nullptr;
}

char Database::field_type(const char* name) {
    if (!field_descs) return char(0xFF);
    DbFieldDesc* d = find_field(name);
    return d ? d->type : 0;
}

int32_t Database::field_offset(const char* name) {
    DbFieldDesc* d = field_descs ? find_field(name) : nullptr;
    return d ? d->position - 1 : -1;
}

int32_t Database::field_width(const char* name) {
    DbFieldDesc* d = field_descs ? find_field(name) : nullptr;
    return d ? desc_width(*d) : -1;
}

int32_t Database::field_decimals(const char* name) {
    DbFieldDesc* d = field_descs ? find_field(name) : nullptr;
    return d && (d->type == 'N' || d->type == 'F') ? d->width_hi : -1;
}

// ---- writers ----

void Database::check_writable() {
    if (!field_descs || num_fields < 1 || !image) error_report.fatal("Cannot write DataBase");
}

void Database::write_head(File& out, const DbFieldDesc* descs, int32_t count) {
    header.header_size = uint16_t(count * sizeof(DbFieldDesc) + sizeof(DbHeader) + 1);
    out.file_write(&header, sizeof header);
    if (count > 0) out.file_write(descs, count * int32_t(sizeof(DbFieldDesc)));
    write_byte(out, DESC_END);
}

bool Database::write(const char* file_name) {
    check_writable();
    File out;
    out.file_create(file_name, 1, 0);
    write_head(out, field_descs, num_fields);
    for (int32_t n = 1; n <= header.rec_count; ++n) {
        write_byte(out, ' ');
        out.file_write(record_fields(n), rec_size());
    }
    write_byte(out, FILE_END);
    out.file_close();
    return true;
}

bool Database::append_rec(const uint8_t* record, const char* file_name) {
    check_writable();
    File out;
    out.file_create(file_name, 1, 0);
    int32_t old_count = header.rec_count;
    header.rec_count = old_count + 1;
    write_head(out, field_descs, num_fields);
    for (int32_t n = 1; n <= old_count; ++n) {
        write_byte(out, ' ');
        out.file_write(record_fields(n), rec_size());
    }
    write_byte(out, ' ');
    out.file_write(record, rec_size());
    write_byte(out, FILE_END);
    out.file_close();
    return true;
}

bool Database::delete_rec(int32_t n, const char* file_name) {
    check_writable();
    int32_t old_count = header.rec_count;
    if (n < 1 || n > old_count) return false;
    File out;
    out.file_create(file_name, 1, 0);
    header.rec_count = old_count - 1;
    write_head(out, field_descs, num_fields);
    for (int32_t i = 1; i <= old_count; ++i) {
        if (i == n) continue;
        write_byte(out, ' ');
        out.file_write(record_fields(i), rec_size());
    }
    write_byte(out, FILE_END);
    out.file_close();
    return true;
}

bool Database::add_field(DbFieldDesc desc, const char* file_name) {
    check_writable();
    File out;
    out.file_create(file_name, 1, 0);
    int32_t w = desc_width(desc);
    int32_t old_data = rec_size();
    // The records keep their old layout in memory; the header describes the new file.
    uint16_t old_rec_size = header.rec_size;
    header.rec_size = uint16_t(old_rec_size + w);
    header.header_size = uint16_t((num_fields + 1) * sizeof(DbFieldDesc) + sizeof(DbHeader) + 1);
    out.file_write(&header, sizeof header);
    out.file_write(field_descs, num_fields * int32_t(sizeof(DbFieldDesc)));
    out.file_write(&desc, sizeof desc);
    write_byte(out, DESC_END);
    for (int32_t n = 1; n <= header.rec_count; ++n) {
        write_byte(out, ' ');
        out.file_write(image + (n - 1) * old_rec_size, old_data);
        write_blanks(out, w);
    }
    write_byte(out, FILE_END);
    out.file_close();
    ++num_fields;
    return true;
}

bool Database::add_field_by(const char* name, char type, int32_t width, const char* file_name) {
    DbFieldDesc desc;
    std::memset(&desc, 0, sizeof desc);
    for (size_t i = 0; i < sizeof desc.name && name[i]; ++i)
        desc.name[i] = name[i];
    desc.type = type;
    desc.position = header.rec_size;
    desc.width_lo = uint8_t(width & 0xFF);
    desc.width_hi = 0;
    return add_field(desc, file_name);
}

bool Database::delete_field(const char* name, const char* file_name) {
    check_writable();
    DbFieldDesc* gone = find_field(name);
    if (!gone) return false;
    int32_t p = gone->position;
    int32_t w = desc_width(*gone);
    int32_t gone_index = int32_t(gone - field_descs);

    // The descriptors written: all but the removed one, the fields behind it moved up,
    // so the file describes itself.
    DbFieldDesc* descs =
        static_cast<DbFieldDesc*>(mem_alloc((num_fields > 1 ? num_fields - 1 : 1) * sizeof(DbFieldDesc)));
    int32_t k = 0;
    for (int32_t i = 0; i < num_fields; ++i) {
        if (i == gone_index) continue;
        descs[k] = field_descs[i];
        if (descs[k].position > p) descs[k].position -= w;
        ++k;
    }

    File out;
    out.file_create(file_name, 1, 0);
    uint16_t old_rec_size = header.rec_size;
    header.rec_size = uint16_t(old_rec_size - w);
    write_head(out, descs, k);
    int32_t before = p - 1;
    int32_t after = old_rec_size - 1 - before - w;
    for (int32_t n = 1; n <= header.rec_count; ++n) {
        const uint8_t* rec = image + (n - 1) * old_rec_size;
        write_byte(out, ' ');
        if (before > 0) out.file_write(rec, before);
        if (after > 0) out.file_write(rec + before + w, after);
    }
    write_byte(out, FILE_END);
    out.file_close();
    mem_del(descs);
    return true;
}
