#pragma once
// The behaviour shared by the two resource archive forms (`ResLx`, long member names and
// a 32-bit count; `ResX`, short member names and a 16-bit count). An archive file holds
// a count N, an index of N + 1 entries (name, absolute offset; the last entry carries
// only the end of the last member) and the members back to back in index order.
//
// Members are numbered from 1 in index order and found by exact, case-sensitive name
// through a binary search over a name-sorted copy of the index. Their bytes come from a
// copy of the whole archive, from a member buffer the archive owns and reuses, from a
// buffer the caller lends, from the system object's shared buffer, or from the archive
// file itself positioned at the member.
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"

#include <algorithm>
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
    Entry* sorted = nullptr;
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

    void sort_index();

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
    sort_index();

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
    mem_del(sorted);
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

template <class Entry> void ResArchive<Entry>::sort_index() {
    sorted = static_cast<Entry*>(mem_alloc((count > 0 ? count : 1) * sizeof(Entry)));
    for (int32_t i = 0; i < count; ++i) {
        sorted[i] = index[i];
        sorted[i].offset = i;
    }
    if (count > 1)
        std::sort(sorted, sorted + count,
                  [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
}

template <class Entry> int32_t ResArchive<Entry>::get_index(const char* name) const {
    if (count <= 0 || !sorted) return 0;
    int32_t lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (std::strcmp(sorted[mid].name, name) > 0)
            hi = mid;
        else
            lo = mid;
    }
    if (!std::strcmp(sorted[lo].name, name)) return sorted[lo].offset + 1;
    if (!std::strcmp(sorted[hi].name, name)) return sorted[hi].offset + 1;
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
