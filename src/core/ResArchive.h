#pragma once
// The behaviour shared by the two resource archive forms (`ResLx`, long member names and
// a 32-bit count; `ResX`, short member names and a 16-bit count). An archive file holds
// a count N, an index of N + 1 entries (name, absolute offset; the last entry carries
// only the end of the last member) and the members back to back in index order.
//
// Members are numbered from 1 in index order and found by exact, case-sensitive name
// through a hash table of the names, built when the index is read. Their bytes come from a
// copy of the whole archive, from a member buffer the archive owns and reuses, from a
// buffer the caller lends, from the system object's shared buffer, or from the archive
// file itself positioned at the member.
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"

#include <cstdint>
#include <cstring>

// The system object's 64 KB buffer that archives opened with the shared option read into.
uint8_t* res_shared_buffer();
constexpr uint32_t RES_SHARED_BUFFER_SIZE = 65536;

template <class Entry> class ResArchive : public File {
public:
    using Count = typename Entry::Count;
    static constexpr int32_t NAME_SIZE = sizeof(Entry::name);
    static constexpr int32_t INDEX_START = sizeof(Count);

    Entry* index = nullptr;
    uint8_t* data = nullptr;
    uint32_t data_capacity = 0;
    // Open addressing over a power of two of at least twice N slots: each holds the
    // member's number (0 empty) and its name's hash, so most misses never compare names.
    struct Slot {
        uint32_t hash;
        int32_t member;
    };
    Slot* lookup = nullptr;
    uint32_t lookup_mask = 0;
    uint8_t is_open = 0;
    uint8_t read_whole = 0;
    uint8_t use_shared = 0;
    int32_t count = 0;
    int32_t last_read = -1;
    uint8_t* user_buf = nullptr;
    uint32_t user_buf_size = 0;
    int32_t user_skip = 0;

    ResArchive() = default;
    ~ResArchive() {
        deinit();
        file_close();
    }
    ResArchive(const ResArchive&) = delete;
    ResArchive& operator=(const ResArchive&) = delete;

    void init(const char* file_name, bool whole, bool shared);
    void deinit();

    int32_t get_index(const char* name) const;
    const Entry* get_entry(int32_t n) const { return n >= 1 && n <= count ? index + (n - 1) : nullptr; }
    int32_t get_data_size(int32_t n) const {
        return n >= 1 && n <= count ? index[n].offset - index[n - 1].offset : 0;
    }
    int32_t get_data_size_by_name(const char* name) const {
        int32_t n = get_index(name);
        return n ? get_data_size(n) : 0;
    }

    uint8_t* read(int32_t n);
    uint8_t* read_by_name(const char* name) {
        int32_t n = get_index(name);
        return n ? read(n) : nullptr;
    }
    bool read_into(const char* name, void* buffer, uint32_t size, int32_t skip) {
        int32_t n = get_index(name);
        if (!n) return false;
        set_user_buf(buffer, size, skip);
        uint8_t* p = read(n);
        clear_user_buf();
        return p != nullptr;
    }
    void set_user_buf(void* buffer, uint32_t size, int32_t skip) {
        user_buf = static_cast<uint8_t*>(buffer);
        user_buf_size = size;
        user_skip = skip;
    }
    void clear_user_buf() {
        user_buf = nullptr;
        user_buf_size = 0;
    }

    File* seek_by_name(const char* name, int32_t& size) {
        int32_t n = get_index(name);
        return n ? seek(n, size) : nullptr;
    }
    File* seek(int32_t n, int32_t& size);

    void hash_index();
    static uint32_t name_hash(const char* name, size_t length);

private:
    // `data` is the system object's shared buffer, never released here (compared by flag,
    // not by address, so a late deinit after the system object is gone is still right).
    bool data_shared = false;
    bool index_damaged(int32_t file_bytes) const;
    uint8_t* read_member_buffer(int32_t i, int32_t len);
};

template <class Entry> void ResArchive<Entry>::init(const char* file_name, bool whole, bool shared) {
    if (is_open) deinit();
    file_open(file_name, 1, 0);
    read_whole = whole;
    use_shared = shared;
    data = nullptr;
    data_capacity = 0;
    count = sizeof(Count) == 4 ? file_get_long() : int32_t(file_get_short());
    last_read = -1;
    clear_user_buf();
    user_skip = 0;

    int32_t file_bytes = file_size();
    if (count < 0 || INDEX_START + (int64_t(count) + 1) * int64_t(sizeof(Entry)) > file_bytes) {
        error_report.fatal("Damaged resource file %s.", file_name);
        return;
    }
    index = static_cast<Entry*>(mem_alloc((count + 1) * sizeof(Entry)));
    file_read(index, (count + 1) * sizeof(Entry));
    if (index_damaged(file_bytes)) {
        error_report.fatal("Damaged resource file %s.", file_name);
        return;
    }
    hash_index();

    if (read_whole) {
        int32_t total = index[count].offset - index[0].offset;
        data = static_cast<uint8_t*>(mem_alloc(total > 0 ? total : 1));
        if (total > 0) file_read(data, total);
        file_close();
    } else if (use_shared) {
        data = res_shared_buffer();
        data_shared = true;
    }
    is_open = 1;
}

// Offsets must start right behind the index, never decrease and stay inside the file, and
// every name must end inside its field: anything else would read past a buffer later.
template <class Entry> bool ResArchive<Entry>::index_damaged(int32_t file_bytes) const {
    if (index[0].offset != INDEX_START + (count + 1) * int32_t(sizeof(Entry))) return true;
    for (int32_t i = 0; i < count; ++i) {
        if (index[i + 1].offset < index[i].offset) return true;
        if (!std::memchr(index[i].name, 0, NAME_SIZE)) return true;
    }
    return index[count].offset > file_bytes;
}

template <class Entry> void ResArchive<Entry>::deinit() {
    if (!is_open) return;
    mem_del(index);
    mem_del(lookup);
    lookup_mask = 0;
    if (data_shared)
        data = nullptr;
    else
        mem_del(data);
    data_shared = false;
    data_capacity = 0;
    if (!read_whole) file_close();
    is_open = 0;
    count = 0;
    last_read = -1;
}

// Eight bytes a step, each step mixed by a multiply; the tail bytes as one last word (the
// bytes in order from the lowest, zero above them). The tail is read in registers: a copy of
// its few bytes to memory read back as a word stalls the load behind the byte stores, which
// cost more than the rest of a short name's hash.
template <class Entry> uint32_t ResArchive<Entry>::name_hash(const char* name, size_t length) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, name + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    const size_t rest = length - i;
    uint64_t tail = 0;
    if (rest && length >= 8) {
        // The last eight bytes, of which the tail is the top `rest`.
        uint64_t last;
        std::memcpy(&last, name + length - 8, 8);
        tail = last >> (8 * (8 - rest));
    } else {
        for (size_t k = 0; k < rest; ++k)
            tail |= uint64_t(uint8_t(name[i + k])) << (8 * k);
    }
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return uint32_t(h >> 32);
}

// A repeated name keeps the first member that bears it.
template <class Entry> void ResArchive<Entry>::hash_index() {
    uint32_t slots = 16;
    while (slots < uint32_t(count) * 2)
        slots <<= 1;
    lookup = static_cast<Slot*>(mem_alloc_zero(slots * sizeof(Slot)));
    lookup_mask = slots - 1;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = index[i].name;
        const uint32_t hash = name_hash(name, std::strlen(name));
        uint32_t s = hash & lookup_mask;
        for (; lookup[s].member; s = (s + 1) & lookup_mask)
            if (lookup[s].hash == hash && !std::strcmp(index[lookup[s].member - 1].name, name)) break;
        if (!lookup[s].member) lookup[s] = {hash, i + 1};
    }
}

template <class Entry> int32_t ResArchive<Entry>::get_index(const char* name) const {
    if (count <= 0 || !lookup) return 0;
    const size_t length = std::strlen(name);
    if (length >= size_t(NAME_SIZE)) return 0;
    const uint32_t hash = name_hash(name, length);
    for (uint32_t s = hash & lookup_mask; lookup[s].member; s = (s + 1) & lookup_mask) {
        const Slot& slot = lookup[s];
        if (slot.hash == hash && !std::memcmp(index[slot.member - 1].name, name, length + 1))
            return slot.member;
    }
    return 0;
}

template <class Entry> uint8_t* ResArchive<Entry>::read(int32_t n) {
    if (!is_open || n < 1 || n > count) return nullptr;
    int32_t i = n - 1;
    if (read_whole) return data + (index[i].offset - index[0].offset);

    bool shared = use_shared && !user_buf;
    if (!shared && !user_buf && i == last_read) return data;

    int32_t len = index[i + 1].offset - index[i].offset;
    file_seek(index[i].offset, 0);

    if (user_buf) {
        if (user_skip > 0) {
            file_seek(user_skip, 1);
            len -= user_skip;
        }
        if (len < 0 || uint32_t(len) > user_buf_size) return nullptr;
        if (len > 0) file_read(user_buf, len);
        return user_buf;
    }
    // A member larger than the shared buffer goes to the archive's own member buffer.
    uint8_t* shared_buf = shared ? res_shared_buffer() : nullptr;
    if (shared_buf && uint32_t(len) <= RES_SHARED_BUFFER_SIZE) {
        if (len > 0) file_read(shared_buf, len);
        return shared_buf;
    }
    return read_member_buffer(i, len);
}

template <class Entry> uint8_t* ResArchive<Entry>::read_member_buffer(int32_t i, int32_t len) {
    if (data_shared) {
        // The shared buffer stays the system object's; this archive now owns a buffer.
        data = nullptr;
        data_shared = false;
        data_capacity = 0;
    }
    if (!data || data_capacity < uint32_t(len)) {
        uint32_t want = len > 0 ? uint32_t(len) : 1;
        data = static_cast<uint8_t*>(mem_resize(data, want));
        data_capacity = want;
    }
    if (len > 0) file_read(data, len);
    last_read = i;
    return data;
}

template <class Entry> File* ResArchive<Entry>::seek(int32_t n, int32_t& size) {
    if (!is_open || read_whole || n < 1 || n > count) return nullptr;
    size = index[n].offset - index[n - 1].offset;
    file_seek(index[n - 1].offset, 0);
    return this;
}
