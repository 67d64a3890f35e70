/*
 * Serves File's reading calls from bytes in memory, or passes them to a parent. The opening calls
 * first close what was open, then set up either an image, with read_ptr moving through buffer, or
 * a pass-through, with read_ptr null and a parent set. Records, blocks and headers go through
 * FileFraming, with the image or the window as its source. The window reads ahead of its File
 * without moving it, so a call that reaches the File is wrapped in sync() before and take() after.
 * Closing moves the parent past what a slice or window consumed.
 */
#include "core/FileMem.h"

#include "core/File.h"
#include "core/FileFraming.h"
#include "core/Mem.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// An empty image still needs a read position, or it would look closed.
const uint8_t empty_image[1] = {0};

// Reads n bytes (or the rest for n = -1 or an n past the end) of a parent from its position
// into a new buffer, with the parent's framing off for that read, and puts the parent back.
template <class P> uint8_t* read_slice(P* parent, int32_t n, int32_t* size_out, int* result) {
    // With the parent at 100 of 150 bytes, a request for 80 gives 50, and so does -1.
    const int32_t start = parent->file_pos();
    const int32_t rest = std::max(0, parent->file_size() - start);
    if (n < 0 || n > rest) n = rest;
    // The read writes every byte the slice shows (a failed one shows none): no fill before it.
    auto* bytes = static_cast<uint8_t*>(mem_alloc_unfilled(size_t(n)));
    const uint8_t framed = parent->framed;
    // The slice must hold the stored bytes with their size words, because the slice applies the
    // framing itself when it is read.
    parent->framed = 0;
    *result = parent->file_read(bytes, uint32_t(n));
    parent->framed = framed;
    // The parent goes back even after a failed read; file_close later moves it on by what was
    // used.
    parent->file_seek(start, 0);
    *size_out = *result ? n : 0;
    return bytes;
}
} // namespace

// ----- the window of a pass-through -----

bool FileWindow::open(File* f) {
    int32_t have = 0;
    if (!f || !f->view_buffered(WANT, &have)) return false;
    file = f;
    // FileFraming takes these flags from its source, which is the window here, so they are copied
    // from the File.
    framed = f->framed;
    strict_end = f->strict_end;
    take();
    return true;
}

// The reset also clears `file`, so a second close does nothing.
void FileWindow::close() {
    if (file) sync();
    *this = FileWindow{};
}

// Leaves the window empty, so a second sync skips nothing. `base` is out of date from here until
// take() runs, and raw_pos() must not be used in between.
void FileWindow::sync() {
    file->skip_viewed(int32_t(at - begin));
    begin = at = end;
}

// Expects the File to stand at the first unread byte, as sync() leaves it. With base 4096 and 10
// bytes read, raw_pos() gives 4106. If the File has nothing to show, the window stays empty and
// reads go to the File.
void FileWindow::take() {
    int32_t have = 0;
    begin = at = file->view_buffered(WANT, &have);
    end = begin + have;
    base = file->raw_pos();
}

// Nothing is pieced together: with 6 bytes left and 10 wanted, the File reads all 10 from the
// current position.
bool FileWindow::read_past(void* out, int64_t n, int64_t* done) {
    sync();
    const bool ok = file->raw_read(out, n, done);
    take();
    return ok;
}

void FileWindow::raw_seek(int64_t position) {
    sync();
    file->raw_seek(position);
    take();
}

// The File may have moved while it handled the failure, so the window is taken again whatever the
// answer.
bool FileWindow::retry_read(int64_t position) {
    sync();
    const bool again = file->retry_read(position);
    take();
    return again;
}

// Takes the plain value, with no size word even when `framed` is set. It is copied with memcpy
// because `at` can have any alignment; with too few bytes left the File's own getter `slow` does
// the read.
template <class T> T FileWindow::get(T (File::*slow)()) {
    if (int64_t(sizeof(T)) <= end - at) {
        T v;
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return v;
    }
    sync();
    const T v = (file->*slow)();
    take();
    return v;
}

int32_t FileWindow::seek(int32_t offset, int whence) {
    // An offset from the current position counts from where the File stands, so the File must
    // first catch up with the window.
    sync();
    const int32_t r = file->file_seek(offset, whence);
    take();
    return r;
}

// ----- the file -----

FileMem::~FileMem() {
    file_close();
}

void FileMem::take_name(const char* name, int show_error_flag, int framed_flag) {
    std::strncpy(file_name, name ? name : "", MAX_NAME);
    // strncpy leaves no terminator when the name fills all MAX_NAME bytes.
    file_name[MAX_NAME] = 0;
    show_error = uint8_t(show_error_flag);
    framed = uint8_t(framed_flag);
}

void FileMem::take_image(const uint8_t* bytes, int32_t n, bool owned) {
    owns_buffer = owned;
    buffer = bytes ? bytes : empty_image;
    // The stand-by byte is static, so it must never be marked as owned, or the close would free
    // it.
    if (!bytes && owned) owns_buffer = 0;
    size = bytes ? n : 0;
    read_ptr = buffer;
}

int FileMem::file_open(const char* name, int show_error_flag, int framed_flag) {
    file_close();
    take_name(name, show_error_flag, framed_flag);
    auto file = std::make_unique<File>();
    const int opened = file->file_open(name, show_error_flag, 0);
    if (!opened) {
        // After a failed open the object is an empty image and not a closed one: unframed reads
        // return 1 and copy nothing.
        take_image(nullptr, 0, false);
        return opened;
    }
    const int32_t n = file->file_size();
    // A large file (a texture, an archive) is read where the system holds its pages: no copy of
    // it into a buffer of ours, nor a wipe of that buffer at the close.
    int64_t mapped = 0;
    if (n >= MAP_AT_LEAST && file->set_mapped()) {
        const uint8_t* bytes = file->view_mapped_rest(&mapped);
        if (bytes && mapped == n) {
            // The image points into the File's mapping, so the File has to live as long as the
            // image does; in the other cases it is closed on return.
            mapped_file = file.release();
            take_image(bytes, n, false);
            return opened;
        }
    }
    // The read writes every byte the image shows (a short read shows none): no fill before it.
    auto* bytes = static_cast<uint8_t*>(mem_alloc_unfilled(size_t(n)));
    const int ok = file->file_read(bytes, uint32_t(n));
    take_image(bytes, ok ? n : 0, true);
    return opened;
}

int FileMem::file_open_mem(const void* block, int32_t n, int show_error_flag, int framed_flag) {
    file_close();
    take_name("", show_error_flag, framed_flag);
    // The block is borrowed and not copied: it must outlive its use here, and the close does not
    // free it.
    take_image(static_cast<const uint8_t*>(block), std::max(0, n), false);
    return 1;
}

template <class P> int FileMem::open_slice(P* parent, int32_t n) {
    // Closing comes before the parent's position is read: if this object already held a slice of
    // the same parent, the close moves the parent on, and the new slice begins where reading
    // stopped.
    file_close();
    if (!parent) {
        take_name("", 0, 0);
        take_image(nullptr, 0, false);
        return 0;
    }
    take_name(parent->file_name, parent->show_error, parent->framed);
    int result = 0;
    int32_t got = 0;
    uint8_t* bytes = read_slice(parent, n, &got, &result);
    take_image(bytes, got, true);
    return result;
}

int FileMem::file_open_from_file(File* file, int32_t n) {
    const int result = open_slice(file, n);
    // Set after open_slice, whose close clears both parents.
    parent_file = file;
    return result;
}

int FileMem::file_open_from_mem_file(FileMem* parent, int32_t n) {
    const int result = open_slice(parent, n);
    parent_mem = parent;
    return result;
}

int FileMem::file_open_direct(File* file) {
    file_close();
    if (!file) return 0;
    take_name(file->file_name, file->show_error, file->framed);
    parent_file = file;
    size = file->file_size();
    // When the window cannot open, its file stays null and the calls fall through to parent_file.
    window.open(file);
    return 1;
}

void FileMem::file_close() {
    // The window goes first, while its File is still known, and the consumed count is taken before
    // the buffer pointers are cleared.
    window.close();
    if (is_image() && (parent_file || parent_mem)) {
        // A seek can leave the position outside the slice; a slice of 50 bytes left at 60 moves
        // its parent by 50.
        const int32_t consumed = int32_t(std::clamp<int64_t>(raw_pos(), 0, size));
        if (parent_file) parent_file->file_seek(consumed, 1);
        if (parent_mem) parent_mem->file_seek(consumed, 1);
    }
    parent_file = nullptr;
    parent_mem = nullptr;
    if (owns_buffer) {
        void* owned = const_cast<uint8_t*>(buffer);
        mem_del(owned);
    }
    owns_buffer = 0;
    buffer = nullptr;
    read_ptr = nullptr;
    size = 0;
    delete mapped_file; // its close lets go of the mapping the image was read from
    mapped_file = nullptr;
}

// ----- reading -----

int FileMem::read_mem(void* out, int32_t n, int32_t* done_out) {
    const int64_t pos = raw_pos();
    // Reading 4 bytes at 8 of 10 copies 2. A position before the start or past the end copies
    // nothing and leaves `out` as it was.
    const int64_t m = pos < 0 ? 0 : std::min<int64_t>(n, size - pos);
    if (m > 0) {
        std::memcpy(out, read_ptr, size_t(m));
        read_ptr += m;
        *done_out = int32_t(m);
    } else {
        *done_out = 0;
    }
    return 1;
}

bool FileMem::raw_read(void* out, int64_t n, int64_t* done) {
    int32_t got = 0;
    read_mem(out, int32_t(n), &got);
    *done = got;
    // A short read shows in `done` alone, so the retry loops in FileFraming never repeat for an
    // image.
    return true;
}

int FileMem::file_read(void* out, uint32_t n) {
    // The image is tested first because a slice has a parent too. The window comes before
    // parent_file because the File has not yet moved past what the window read.
    if (is_image()) return FileFraming::read_record(*this, out, n);
    if (window.file) return FileFraming::read_record(window, out, n);
    if (parent_file) return parent_file->file_read(out, n);
    if (parent_mem) return parent_mem->file_read(out, n);
    return 0;
}

int FileMem::file_read_blocks(void* out, int32_t count, int32_t elem_size) {
    if (is_image()) return FileFraming::read_blocks(*this, out, count, elem_size);
    if (window.file) return FileFraming::read_blocks(window, out, count, elem_size);
    if (parent_file) return parent_file->file_read_blocks(out, count, elem_size);
    if (parent_mem) return parent_mem->file_read_blocks(out, count, elem_size);
    return 0;
}

template <class T> T FileMem::get_value() {
    // Starting from zero fills in what the image lacks: a last byte 0x34 read as a short gives
    // 0x0034.
    T v = 0;
    int32_t got = 0;
    if (is_image()) read_mem(&v, sizeof v, &got);
    return v;
}

int16_t FileMem::file_get_short() {
    if (window.file) return window.get(&File::file_get_short);
    if (is_pass_through()) return parent_file ? parent_file->file_get_short() : parent_mem->file_get_short();
    return get_value<int16_t>();
}

uint16_t FileMem::file_get_ushort() {
    if (window.file) return window.get(&File::file_get_ushort);
    if (is_pass_through())
        return parent_file ? parent_file->file_get_ushort() : parent_mem->file_get_ushort();
    return get_value<uint16_t>();
}

int32_t FileMem::file_get_long() {
    if (window.file) return window.get(&File::file_get_long);
    if (is_pass_through()) return parent_file ? parent_file->file_get_long() : parent_mem->file_get_long();
    return get_value<int32_t>();
}

int FileMem::file_read_header(void* data, int32_t* length_out, void* header_out, int32_t* total_out) {
    if (is_image()) return FileFraming::read_header(*this, data, length_out, header_out, total_out);
    if (window.file) return FileFraming::read_header(window, data, length_out, header_out, total_out);
    if (parent_file) return parent_file->file_read_header(data, length_out, header_out, total_out);
    if (parent_mem) return parent_mem->file_read_header(data, length_out, header_out, total_out);
    return 0;
}

// ----- position -----

int32_t FileMem::file_size() {
    if (is_pass_through()) return parent_file ? parent_file->file_size() : parent_mem->file_size();
    return size;
}

int32_t FileMem::file_pos() {
    if (window.file) return int32_t(window.raw_pos());
    if (is_pass_through()) return parent_file ? parent_file->file_pos() : parent_mem->file_pos();
    // In a slice the position counts from the slice's first byte, not the parent's.
    return is_image() ? int32_t(raw_pos()) : 0;
}

int32_t FileMem::file_seek(int32_t offset, int whence) {
    if (window.file) return window.seek(offset, whence);
    if (is_pass_through())
        return parent_file ? parent_file->file_seek(offset, whence) : parent_mem->file_seek(offset, whence);
    if (!is_image()) return 0;
    int64_t target = offset;
    if (whence == 1) target += raw_pos();
    // In an image of 100 bytes, -10 from the end gives 90; a whence other than 1 or 2 counts from
    // the start.
    if (whence == 2) target += size;
    raw_seek(target);
    return int32_t(target);
}
