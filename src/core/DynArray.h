#pragma once
// The program's growable array: fixed-size elements copied in and out by value, addressed
// from 1, with a current element that most operations set or use. The buffer comes from
// `mem`; the array owns it and nothing its elements point to.
//
// On file the array is its 32-byte header (seven int32 fields and a 4-byte slot where the
// buffer address once stood, always written 0 and never read) followed by the elements.
#include <cstdint>

class File;

class DynArray {
public:
    using Compare = int (*)(const void* a, const void* b);
    static constexpr int32_t FILE_HEADER_SIZE = 32;

    int32_t capacity = 0;    // element slots in the buffer
    int32_t grow_step = 1;   // slots added on growth, taken off on shrink
    int32_t current = 0;     // 1-based; 0 = none
    int32_t count = 0;       // elements
    int32_t elem_size = 0;   // bytes per element
    int32_t key_offset = -1; // sort key offset inside an element; -1 = none
    int32_t key_type = 0;    // kind of the sort key (set_sort_key)
    char* data = nullptr;    // capacity * elem_size bytes
    // A read array starts on its first element, as every reader expects; the cursor its saved
    // header held is kept beside it, and a save writes that one again while the array still
    // has the count and the cursor it was read with, so that saving a loaded game gives the
    // same header. -1: none kept.
    int32_t saved_current = -1;
    int32_t read_count = 0;

    DynArray(int32_t elem_size, int32_t grow_step, int32_t initial_capacity);
    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;
    virtual ~DynArray();

    void* get(int32_t i) const { return i >= 1 && i <= count ? data + int64_t(i - 1) * elem_size : nullptr; }
    void* get_current() const { return get(current); }
    void set_current(int32_t i) {
        if (i >= 1 && i <= count) current = i;
    }

    void resize_capacity(int32_t n);
    virtual void clear(int shrink = 1);
    virtual void add(const void* element);
    void add_unique(const void* element);
    void insert_current(const void* element);
    void insert_at(int32_t i, const void* element);
    virtual void remove_at(int32_t i);
    void update_at(const void* element, int32_t i);
    void add_blank(int32_t n);
    int32_t find(const void* element);
    void copy_current(void* out) const;
    int32_t find_field(const void* value, int32_t offset, char type, int keep_current);
    void clear_free_ptrs(const int32_t* offsets);

    void sort(Compare compare);
    // Key types: 1 int32, 2 int16, 3 signed byte, 4 pointer to a text, 5 text in the element.
    void set_sort_key(int32_t offset, int32_t type);
    int32_t add_sorted(const void* element);
    int32_t add_sorted_by(const void* element, Compare compare);

    virtual int write_file(File* file);
    virtual int read_file(File* file);

protected:
    char* slot(int32_t i) const { return data + int64_t(i - 1) * elem_size; }
    void store(int32_t i, const void* element);
    char* open_gap(int32_t i);
    // True when the file still holds n bytes from its position (and, for a record on a framed
    // file, its size word): a cut file fails before anything is taken from it.
    static bool file_holds(File* file, int64_t n, bool record);
};
