#pragma once
// A small FLIC animation decoder with a plain function interface: 8-bit frames (one
// palette index per pixel, rows top-down without padding) and a 256-entry palette of 6-bit
// red, green, blue. Failures go to one optional error callback with a fixed message.
// Records and buffers come from the plain heap; files are read with stdio.
//
// The decoders never read or write outside their buffers: chunk sizes are checked against
// the file or image, and a packet, skip or count that would leave the frame buffer, the
// palette or its own sub-chunk ends that sub-chunk.
#include <cstddef>
#include <cstdint>
#include <cstdio>

using TFPaletteCallback = void (*)(uint8_t* palette);
using TFErrorCallback = int (*)(const char* message);

struct TFAnimation {
    static constexpr int32_t HEADER_SIZE = 128;
    static constexpr uint16_t FRAME_TYPE = 0xF1FA;
    // Settings of the program that made the file, before the first frame: not a frame.
    static constexpr uint16_t PREFIX_TYPE = 0xF100;
    // The header's frame size decides the frame buffer's: a file is refused at opening when
    // its frame is larger than 4096 x 4096 or than its bytes can paint. The densest coding,
    // a byte run, paints 127 pixels with two bytes.
    static constexpr uint64_t MAX_FRAME_PIXELS = uint64_t(4096) * 4096;
    static constexpr uint64_t PIXELS_PER_FILE_BYTE = 64;
    static bool frame_size_ok(uint32_t width, uint32_t height, uint64_t file_bytes);

    int32_t source = 0; // 0 = opened by name, 1 = the caller's open file, 2 = a memory image
    FILE* file = nullptr;
    long header_offset = 0;
    long file_end = 0; // length of the file, for checking chunk sizes
    const uint8_t* image = nullptr;
    size_t image_size = 0;
    size_t read_pos = 0;
    uint16_t width = 0, height = 0, frame_count = 0;
    uint16_t current_frame = 0;
    bool user_buffers = false;
    uint8_t* frame_buffer = nullptr;
    uint8_t* palette = nullptr;
    TFAnimation* prev = nullptr;
    TFAnimation* next = nullptr;
    bool looping = false;
    TFPaletteCallback palette_callback = nullptr;
};

struct TFAnimationInfo {
    uint16_t width = 0, height = 0, frame_count = 0, current_frame = 0;
    uint8_t* frame_buffer = nullptr;
    uint8_t* palette = nullptr;
    uint8_t looping = 0;
};

// The newest open animation (the list is linked through `next`).
extern TFAnimation* tf_animation_list;
extern TFErrorCallback tf_error_callback;

TFAnimation* TFAnimation_NewFile(const char* path);
TFAnimation* TFAnimation_NewHandle(FILE* file);
// The image must stay valid while the animation is open; chunks are checked against `size`.
TFAnimation* TFAnimation_NewMem(const uint8_t* image, size_t size);
bool TFAnimation_Delete(TFAnimation* anim);
bool TFAnimation_DeleteAll();
bool TFAnimation_GetInfo(TFAnimation* anim, TFAnimationInfo* info);
bool TFAnimation_SetLooping(TFAnimation* anim, bool looping);
bool TFAnimation_SetPaletteCallback(TFAnimation* anim, TFPaletteCallback callback);
bool TFAnimation_Rewind(TFAnimation* anim);

bool TFBuffers_Set(TFAnimation* anim, uint8_t* frame_buffer, uint8_t* palette);
bool TFBuffers_Alloc(TFAnimation* anim);
bool TFBuffers_Free(TFAnimation* anim);

bool TFFrame_Decode(TFAnimation* anim);
bool TFFrame_Seek(TFAnimation* anim, uint16_t frame);

bool TFError_SetCallback(TFErrorCallback callback);
