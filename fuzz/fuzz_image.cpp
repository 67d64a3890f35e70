// Textures (DDS, TGA, BMP, JPG and the rest the loader takes): the file's bytes decoded into
// an image by the texture manager's device-free half, for a plain, a cube or a bump texture,
// with a full chain or one level forced, then converted as the upload does for a device
// without the format.
#include "FuzzSupport.h"
#include "platform/ImageLoad.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = fuzz_split(data, size);
    static constexpr int32_t KINDS[] = {Texture::KIND_2D, Texture::KIND_CUBE, Texture::KIND_BUMP};
    const int32_t kind = KINDS[in.selector % 3];
    const uint32_t forced_levels = (in.selector / 3) % 2;
    fuzz_guard([&] {
        ImageData img;
        if (!TextureManager::decode_image(kind, in.data, in.size, forced_levels, &img)) return;
        image_to_32bit(img);
    });
    return 0;
}
