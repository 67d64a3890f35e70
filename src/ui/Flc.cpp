/*
 * Opens an animation from a path or from memory; both ways end in `adopt`, which allocates the
 * frame buffer and palette and hands them to the decoder. `decode_frame` then advances the picture
 * that `copy_rect` reads.
 */
#include "ui/Flc.h"

#include "core/Mem.h"
#include "platform/PathResolve.h"

#include <cstring>
#include <utility>

Flc::~Flc() {
    close();
}

int32_t Flc::adopt(TFAnimation* anim) {
    if (!anim) return 0;
    if (!TFAnimation_GetInfo(anim, &info)) {
        // `adopt` owns `anim` from the call on, so a failure has to delete it here.
        TFAnimation_Delete(anim);
        return 0;
    }
    animation = anim;
    const size_t frame_size = size_t(info.width) * info.height;
    // One byte per pixel; an empty frame still gets one byte.
    frame_buffer = static_cast<uint8_t*>(mem_alloc(frame_size ? frame_size : 1));
    palette = static_cast<uint8_t*>(mem_alloc(768));
    TFBuffers_Set(animation, frame_buffer, palette);
    is_open = 1;
    return 1;
}

int32_t Flc::open(const char* path) {
    close();
    return adopt(TFAnimation_NewFile(resolve_game_path(path).c_str()));
}

int32_t Flc::open_mem(const uint8_t* image, size_t size) {
    close();
    return adopt(TFAnimation_NewMem(image, size));
}

void Flc::close() {
    if (!is_open) return;
    // The animation goes before the buffers it was given to decode into.
    TFAnimation_Delete(animation);
    animation = nullptr;
    mem_del(frame_buffer);
    mem_del(palette);
    is_open = 0;
}

int32_t Flc::decode_frame() {
    return is_open && TFFrame_Decode(animation) ? 1 : 0;
}

int32_t Flc::rewind() {
    return is_open && TFAnimation_Rewind(animation) ? 1 : 0;
}

void Flc::set_error_callback(TFErrorCallback callback) {
    TFError_SetCallback(callback);
}

void Flc::copy_rect(uint8_t* dest, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int32_t w = animation ? animation->width : 0;
    const int32_t h = animation ? animation->height : 0;
    // Rows are packed at the rectangle's own width: x 3 to 5 and y 0 to 1 write 6 bytes.
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            *dest++ =
                frame_buffer && x >= 0 && x < w && y >= 0 && y < h ? frame_buffer[size_t(y) * w + x] : 0;
}
