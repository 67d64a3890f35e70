/*
 * Moves texts, counts and length-prefixed chunks between memory and saved bytes, checking each
 * stored length before using it.
 */
#include "food/FoodRecordIo.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Occupier.h"

void RecordOut::put_text(const std::string& text) {
    put(int16_t(text.size()));
    put_bytes(text.data(), text.size());
}

std::string RecordIn::get_text(size_t max) {
    // When fewer than two bytes are left, `get` clears `ok` and gives 0, so the result is an empty
    // text and `ok` stays false.
    const int16_t length = get<int16_t>();
    if (length < 0 || size_t(length) > max || size_t(length) > left) {
        ok = false;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(p), size_t(length));
    p += length;
    left -= size_t(length);
    return text;
}

int32_t RecordIn::get_count(size_t each, int32_t max) {
    const int32_t count = get<int32_t>();
    // Dividing `left` avoids a product that could overflow: with 100 bytes left and `each` 12, a
    // count of 8 passes and 9 is refused.
    if (!ok || count < 0 || count > max || (each && size_t(count) > left / each)) {
        ok = false;
        return 0;
    }
    return count;
}

int32_t write_record(File* file, const RecordOut& record) {
    const int32_t length = int32_t(record.bytes.size());
    if (!file->file_write(&length, 4)) return 0;
    return length == 0 || file->file_write(record.bytes.data(), uint32_t(length));
}

bool read_record(File* file, std::vector<uint8_t>& bytes) {
    int32_t length = 0;
    if (!file_holds_record(file, 4) || !file->file_read(&length, 4)) return false;
    // The length is checked before the buffer is sized from it, so a damaged length is refused
    // without a large allocation.
    if (length < 0 || !file_holds_record(file, length)) return false;
    bytes.assign(size_t(length), 0);
    return length == 0 || file->file_read(bytes.data(), uint32_t(length));
}

bool refuse_food_record(File* file, const char* what, const char* detail) {
    error_report.show("%s: a saved record of %s is damaged (%s); the game is not loaded.", file->file_name,
                      what, detail);
    return false;
}
