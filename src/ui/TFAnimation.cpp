/*
 * Opens FLIC animations from a file or a memory image and paints them frame by frame into a frame
 * buffer and a palette. Opening checks the header and puts the record on a global list; deleting
 * it takes it off again. Buffers have to be set or allocated before the first decode. A decode
 * call finds the next chunk and hands a frame chunk's sub-chunks, through a bounded reader, to the
 * colour and pixel decoders. Delta sub-chunks change just parts of the picture, so frames have to
 * be decoded in order into the same buffers.
 */
#include "ui/TFAnimation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool report(const char* message) {
    if (tf_error_callback) tf_error_callback(message);
    return false;
}

uint16_t u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t u32(const uint8_t* p) {
    // The top byte is widened before its shift, since a value of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
}

// Reads one sub-chunk's data; a read past its end fails and ends the sub-chunk.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool byte(uint8_t& v) {
        if (left < 1) return false;
        v = *p++;
        --left;
        return true;
    }
    bool word(uint16_t& v) {
        if (left < 2) return false;
        v = u16(p);
        p += 2;
        left -= 2;
        return true;
    }
    bool bytes(const uint8_t*& out, size_t n) {
        if (left < n) return false;
        out = p;
        p += n;
        left -= n;
        return true;
    }
};

// A packet holds a number of entries to skip, a count and that many RGB triples; the skip is
// relative to where the previous packet ended. A shift of 2 brings 8-bit components down to the
// palette's 6 bits, so 255 becomes 63.
void decode_colour(TFAnimation* a, Reader r, int shift) {
    uint16_t packets;
    if (!r.word(packets)) return;
    int index = 0;
    for (int k = 0; k < packets; ++k) {
        uint8_t skip, count8;
        if (!r.byte(skip) || !r.byte(count8)) break;
        index += skip;
        // The count is one byte, so 0 stands for a full palette of 256 entries, which fits only
        // while index is still 0.
        const int count = count8 ? count8 : 256;
        const uint8_t* rgb;
        // A packet that would pass the last entry, such as 10 colours at index 250, is dropped
        // whole. Packets before it stay in the palette, and the callback still runs.
        if (index + count > 256 || !r.bytes(rgb, size_t(count) * 3)) break;
        for (int i = 0; i < count * 3; ++i)
            a->palette[index * 3 + i] = uint8_t(rgb[i] >> shift);
        index += count;
    }
    if (a->palette_callback) a->palette_callback(a->palette);
}

void decode_byte_run(TFAnimation* a, Reader r) {
    for (int y = 0; y < a->height; ++y) {
        uint8_t* row = a->frame_buffer + size_t(y) * a->width;
        int x = 0;
        uint8_t packets;
        if (!r.byte(packets)) return;
        for (int k = 0; k < packets; ++k) {
            uint8_t c8;
            if (!r.byte(c8)) return;
            // The count is signed: 5 repeats one byte five times, while 0xFD is -3 and copies
            // three bytes as they are. The byte and word deltas use the signs the other way round.
            const int c = int8_t(c8);
            if (c >= 0) {
                uint8_t v;
                if (!r.byte(v) || x + c > a->width) return;
                std::memset(row + x, v, size_t(c));
                x += c;
            } else {
                const uint8_t* src;
                // c is negative here, so x - c adds: at x 318 in a row of 320, a count of -3 gives
                // 321 and ends the sub-chunk before the packet writes a pixel.
                if (x - c > a->width || !r.bytes(src, size_t(-c))) return;
                std::memcpy(row + x, src, size_t(-c));
                x -= c;
            }
        }
    }
}

void decode_byte_delta(TFAnimation* a, Reader r) {
    uint16_t first, rows;
    if (!r.word(first) || !r.word(rows)) return;
    for (int y = first; y < first + rows; ++y) {
        if (y >= a->height) return;
        uint8_t* row = a->frame_buffer + size_t(y) * a->width;
        int x = 0;
        uint8_t packets;
        if (!r.byte(packets)) return;
        for (int k = 0; k < packets; ++k) {
            uint8_t skip, c8;
            if (!r.byte(skip) || !r.byte(c8)) return;
            // x may run past the width here; the test before each write catches that, and a count
            // of 0 writes nothing.
            x += skip;
            const int c = int8_t(c8);
            if (c > 0) {
                const uint8_t* src;
                if (x + c > a->width || !r.bytes(src, size_t(c))) return;
                std::memcpy(row + x, src, size_t(c));
                x += c;
            } else if (c < 0) {
                uint8_t v;
                if (x - c > a->width || !r.byte(v)) return;
                std::memset(row + x, v, size_t(-c));
                x -= c;
            }
        }
    }
}

void decode_word_delta(TFAnimation* a, Reader r) {
    uint16_t rows;
    if (!r.word(rows)) return;
    int y = 0;
    for (int coded = 0; coded < rows;) {
        uint16_t w16;
        if (!r.word(w16)) return;
        const int w = int16_t(w16);
        if (w < 0) {
            // A negative word is a move, not a row: -3 takes y three rows down. `coded` stays as
            // it is, because `rows` counts just the rows that carry a packet count.
            y -= w;
            continue;
        }
        if (y >= a->height) return;
        uint8_t* row = a->frame_buffer + size_t(y) * a->width;
        int x = 0;
        for (int k = 0; k < w; ++k) {
            uint8_t skip, c8;
            if (!r.byte(skip) || !r.byte(c8)) return;
            x += skip;
            const int c = int8_t(c8);
            if (c > 0) {
                const uint8_t* src;
                // Counts are in pairs of bytes here, so 5 copies 10 pixels, and -4 in the branch
                // below writes one pair four times, 8 pixels. Skips are still in single pixels.
                if (x + 2 * c > a->width || !r.bytes(src, size_t(c) * 2)) return;
                std::memcpy(row + x, src, size_t(c) * 2);
                x += 2 * c;
            } else if (c < 0) {
                const uint8_t* pair;
                if (x - 2 * c > a->width || !r.bytes(pair, 2)) return;
                for (int i = 0; i < -c; ++i) {
                    row[x++] = pair[0];
                    row[x++] = pair[1];
                }
            }
        }
        ++y;
        ++coded;
    }
}

void decode_sub_chunk(TFAnimation* a, uint16_t type, Reader r) {
    const size_t frame_size = size_t(a->width) * a->height;
    switch (type) {
    case 4:
        decode_colour(a, r, 2);
        break;
    case 11:
        decode_colour(a, r, 0);
        break;
    case 15:
        decode_byte_run(a, r);
        break;
    case 12:
        decode_byte_delta(a, r);
        break;
    case 7:
        decode_word_delta(a, r);
        break;
    case 13:
        std::memset(a->frame_buffer, 0, frame_size);
        break;
    case 16: {
        const uint8_t* src;
        if (r.bytes(src, frame_size)) std::memcpy(a->frame_buffer, src, frame_size);
        break;
    }
    default:
        break;
    }
}

// The frame chunk's sub-chunks; one whose size leaves the chunk ends the frame.
void decode_frame_chunk(TFAnimation* a, const uint8_t* chunk, size_t size) {
    if (size < 16) return;
    const uint16_t count = u16(chunk + 6);
    size_t pos = 16;
    for (int k = 0; k < count; ++k) {
        // pos cannot exceed size: it starts at 16 with size at least 16, and a step is checked
        // against what is left before it is taken. The subtraction therefore cannot wrap.
        if (size - pos < 6) return;
        const uint32_t sub_size = u32(chunk + pos);
        // The minimum of 6 keeps `sub_size - 6` below from wrapping and makes sure the loop moves
        // forward.
        if (sub_size < 6 || sub_size > size - pos) return;
        decode_sub_chunk(a, u16(chunk + pos + 4), Reader{chunk + pos + 6, sub_size - 6});
        pos += sub_size;
    }
}

// Takes the header (128 bytes) and links the new record; false when its depth is not 8 or
// its frame is one the file of `file_bytes` bytes cannot describe (see `frame_size_ok`).
bool accept_header(TFAnimation* a, const uint8_t* header, uint64_t file_bytes) {
    if (u16(header + 12) != 8) return false;
    if (!TFAnimation::frame_size_ok(u16(header + 8), u16(header + 10), file_bytes)) return false;
    a->frame_count = u16(header + 6);
    a->width = u16(header + 8);
    a->height = u16(header + 10);
    // Linking comes last, so a refused record is not on the list and the opening functions can
    // delete it directly.
    a->next = tf_animation_list;
    if (tf_animation_list) tf_animation_list->prev = a;
    tf_animation_list = a;
    return true;
}

long file_length(FILE* f) {
    const long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return end;
}

// On failure a file opened by name is closed here, whereas a caller's handle stays open and still
// belongs to the caller.
TFAnimation* open_file(FILE* f, int32_t source, const char* alloc_msg, const char* read_msg,
                       const char* format_msg) {
    auto* a = new (std::nothrow) TFAnimation;
    if (!a) {
        if (source == 0) std::fclose(f);
        report(alloc_msg);
        return nullptr;
    }
    a->source = source;
    a->file = f;
    // A handle may stand in the middle of a larger file; its position at opening becomes the
    // animation's start, which TFAnimation_Rewind goes by.
    a->header_offset = source == 0 ? 0 : std::ftell(f);
    a->file_end = file_length(f);
    uint8_t header[TFAnimation::HEADER_SIZE];
    const char* failure = nullptr;
    if (std::fread(header, 1, sizeof header, f) != sizeof header)
        failure = read_msg;
    else if (!accept_header(a, header, uint64_t(std::max(a->file_end - a->header_offset, 0L))))
        failure = format_msg;
    if (failure) {
        if (source == 0) std::fclose(f);
        delete a;
        report(failure);
        return nullptr;
    }
    return a;
}

} // namespace

TFAnimation* TFAnimation_NewFile(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        report("Error opening file in TFAnimation_NewFile()\n");
        return nullptr;
    }
    return open_file(f, 0, "Memory allocation error in TFAnimation_NewFile()\n",
                     "Error reading file in TFAnimation_NewFile()\n",
                     "Animation format error in TFAnimation_NewFile()\n");
}

TFAnimation* TFAnimation_NewHandle(FILE* file) {
    return open_file(file, 1, "Memory allocation error in TFAnimation_NewHandle()\n",
                     "Error reading file in TFAnimation_NewHandle()\n",
                     "Animation format error in TFAnimation_NewHandle()\n");
}

TFAnimation* TFAnimation_NewMem(const uint8_t* image, size_t size) {
    auto* a = new (std::nothrow) TFAnimation;
    if (!a) {
        report("Memory allocation error in TFAnimation_NewMem()\n");
        return nullptr;
    }
    a->source = 2;
    a->image = image;
    a->image_size = size;
    a->read_pos = TFAnimation::HEADER_SIZE;
    if (!image || size < size_t(TFAnimation::HEADER_SIZE) || !accept_header(a, image, size)) {
        delete a;
        report("Animation format error in TFAnimation_NewMem()\n");
        return nullptr;
    }
    return a;
}

bool TFAnimation_Delete(TFAnimation* a) {
    if (!a) return false;
    if (a->prev)
        a->prev->next = a->next;
    else
        tf_animation_list = a->next;
    if (a->next) a->next->prev = a->prev;
    if (!a->user_buffers) {
        std::free(a->frame_buffer);
        std::free(a->palette);
    }
    if (a->source == 0 && a->file) std::fclose(a->file);
    delete a;
    return true;
}

bool TFAnimation_DeleteAll() {
    while (tf_animation_list)
        if (!TFAnimation_Delete(tf_animation_list)) return report("Unknown error in TFAnimation_DeleteAll()");
    return true;
}

bool TFAnimation_GetInfo(TFAnimation* a, TFAnimationInfo* info) {
    info->width = a->width;
    info->height = a->height;
    info->frame_count = a->frame_count;
    info->current_frame = a->current_frame;
    info->frame_buffer = a->frame_buffer;
    info->palette = a->palette;
    info->looping = a->looping;
    return true;
}

bool TFAnimation_SetLooping(TFAnimation* a, bool looping) {
    a->looping = looping;
    return true;
}

bool TFAnimation_SetPaletteCallback(TFAnimation* a, TFPaletteCallback callback) {
    a->palette_callback = callback;
    return true;
}

bool TFAnimation_Rewind(TFAnimation* a) {
    a->current_frame = 0;
    if (a->source == 2)
        a->read_pos = TFAnimation::HEADER_SIZE;
    else
        std::fseek(a->file, a->header_offset + TFAnimation::HEADER_SIZE, SEEK_SET);
    return true;
}

bool TFBuffers_Set(TFAnimation* a, uint8_t* frame_buffer, uint8_t* palette) {
    // The record's own buffers are freed before the caller's take their place. The caller's need
    // width x height bytes and 768 bytes, and stay the caller's to free.
    if (!a->user_buffers) {
        std::free(a->frame_buffer);
        std::free(a->palette);
    }
    a->frame_buffer = frame_buffer;
    a->palette = palette;
    a->user_buffers = true;
    return true;
}

bool TFAnimation::frame_size_ok(uint32_t width, uint32_t height, uint64_t file_bytes) {
    const uint64_t pixels = uint64_t(width) * height;
    // A frame of 320 x 200 is 64000 pixels, which at 64 pixels per byte needs a file of at least
    // 1000 bytes.
    return pixels <= MAX_FRAME_PIXELS && pixels <= file_bytes * PIXELS_PER_FILE_BYTE;
}

bool TFBuffers_Alloc(TFAnimation* a) {
    // The caller's buffers are let go without being freed. Own buffers from an earlier call are
    // kept, so a second call allocates just what is missing.
    if (a->user_buffers) {
        a->frame_buffer = nullptr;
        a->palette = nullptr;
    }
    const size_t frame_size = size_t(a->width) * a->height;
    // calloc may return null for a size of 0, which would look like a failure, so an empty frame
    // gets one byte.
    if (!a->frame_buffer)
        a->frame_buffer = static_cast<uint8_t*>(std::calloc(frame_size ? frame_size : 1, 1));
    if (!a->palette) a->palette = static_cast<uint8_t*>(std::calloc(768, 1));
    a->user_buffers = false;
    if (!a->frame_buffer || !a->palette) return report("Memory allocation error in TFBuffers_Alloc()");
    return true;
}

bool TFBuffers_Free(TFAnimation* a) {
    if (a->user_buffers) return report("User supplied buffers present in TFBuffers_Free()");
    std::free(a->frame_buffer);
    std::free(a->palette);
    a->frame_buffer = nullptr;
    a->palette = nullptr;
    return true;
}

bool TFFrame_Decode(TFAnimation* a) {
    if (!a->frame_buffer || !a->palette) return report("No buffers present in TFFrame_Decode()");
    if (a->current_frame >= a->frame_count) {
        if (!a->looping) return report("End of animation in TFFrame_Decode()");
        TFAnimation_Rewind(a);
    }
    // A chunk that is shorter than its own header or runs past the end of the data is
    // a damaged file: nothing of it is decoded. A prefix chunk is passed over; every other
    // chunk counts as a frame, and only frame chunks change the picture.
    const char* const damaged = "Error reading file in TFFrame_Decode()";
    if (a->source == 2) {
        for (;;) {
            const size_t left = a->read_pos <= a->image_size ? a->image_size - a->read_pos : 0;
            if (left < 6) return report(damaged);
            const uint8_t* chunk = a->image + a->read_pos;
            const uint32_t size = u32(chunk);
            if (size < 6 || size > left) return report(damaged);
            // The position moves on before decoding, so the next call starts at the following
            // chunk even if this one's contents end early. The damaged cases above leave it where
            // it was, so a further call fails at the same place.
            a->read_pos += size;
            if (u16(chunk + 4) == TFAnimation::PREFIX_TYPE) continue;
            ++a->current_frame;
            if (u16(chunk + 4) == TFAnimation::FRAME_TYPE) decode_frame_chunk(a, chunk, size);
            return true;
        }
    }
    for (;;) {
        const long start = std::ftell(a->file);
        uint8_t head[6];
        if (start < 0 || std::fread(head, 1, 6, a->file) != 6) return report(damaged);
        const uint32_t size = u32(head);
        if (size < 6 || size > uint32_t(a->file_end - start)) {
            std::fseek(a->file, start, SEEK_SET);
            return report(damaged);
        }
        if (u16(head + 4) != TFAnimation::FRAME_TYPE) {
            std::fseek(a->file, start + long(size), SEEK_SET);
            if (u16(head + 4) == TFAnimation::PREFIX_TYPE) continue;
            ++a->current_frame;
            return true;
        }
        // The whole chunk is read again from its start, because decode_frame_chunk counts its
        // offsets from the chunk header, whose six bytes have already been consumed.
        auto* block = static_cast<uint8_t*>(std::malloc(size));
        if (!block) {
            std::fseek(a->file, start, SEEK_SET);
            return report("Memory allocation error in TFFrame_Decode()");
        }
        std::fseek(a->file, start, SEEK_SET);
        if (std::fread(block, 1, size, a->file) != size) {
            std::free(block);
            std::fseek(a->file, start, SEEK_SET);
            return report(damaged);
        }
        ++a->current_frame;
        decode_frame_chunk(a, block, size);
        std::free(block);
        return true;
    }
}

bool TFFrame_Seek(TFAnimation* a, uint16_t frame) {
    // `frame` is compared with the number of frames decoded so far: from 2, a seek to 5 decodes
    // three frames; from 7, it rewinds and decodes five. Going through the frames between is
    // needed because deltas build on the picture before them.
    if (frame < a->current_frame) TFAnimation_Rewind(a);
    while (a->current_frame < frame)
        if (!TFFrame_Decode(a)) return report("Decoding error in TFFrame_Seek()");
    return true;
}

bool TFError_SetCallback(TFErrorCallback callback) {
    tf_error_callback = callback;
    return true;
}
