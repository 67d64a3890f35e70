#pragma once
// Decoding of texture files held in memory into texel arrays ready for the device: DDS files
// keep their own format, levels and faces; TGA, BMP and JPG files become 32-bit texels
// (A8R8G8B8 when the file has alpha, else X8R8G8B8; grey files L8 or A8L8). Missing mip
// levels are made by averaging each level's 2 x 2 texel groups into the next.
#include "platform/ImageLayout.h"

#include <memory>
#include <string>
#include <vector>

// Texel bytes are written whole by the decoders right after the buffer is sized: a resize
// leaves them as they are instead of zeroing megabytes that are overwritten at once.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using TexelBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

struct ImageData : ImageLayout {
    TexelBytes pixels; // total_bytes() bytes in the layout of ImageLayout

    uint8_t* level_data(uint32_t face, uint32_t level) { return pixels.data() + level_offset(face, level); }
    const uint8_t* level_data(uint32_t face, uint32_t level) const {
        return pixels.data() + level_offset(face, level);
    }
};

// True when the bytes begin with the DDS magic.
bool image_is_dds(const void* bytes, size_t size);

// Decodes a texture file. `levels`: 0 for a full chain down to 1 x 1, else that many
// (at most a full chain); a DDS file's own levels are used as they are and only the ones
// it lacks are made. `cube`: six faces are wanted (a plain square image fills all six); else
// a cube map gives its first face. On failure `error` gets a short reason.
bool image_decode(const void* bytes, size_t size, uint32_t levels, bool cube, ImageData* out,
                  std::string* error);

// Whether the format stores alpha.
bool image_format_has_alpha(uint32_t format);

// Converts every level to 32-bit texels: A8R8G8B8 for formats with alpha, else X8R8G8B8.
void image_to_32bit(ImageData& img);

// Makes levels `first` to levels - 1 of every face from the level above each. The format
// must store whole bytes per channel (32-bit, 24-bit, L8, A8L8, A8).
void image_build_levels(ImageData& img, uint32_t first);
