// Images (DDS, TGA, BMP, JPG and the rest the loader takes): decoded from the file's bytes
// to an image as the texture manager does before it hands the image to the device, then
// converted as the upload would for a device without the format.
#include "FuzzSupport.h"
#include "platform/ImageLoad.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = fuzz_split(data, size);
    // Texture kinds: plain with a full chain, plain with one level, cube map.
    const int mode = in.selector % 3;
    fuzz_guard([&] {
        ImageData img;
        std::string error;
        if (!image_decode(in.data, in.size, mode == 1 ? 1 : 0, mode == 2, &img, &error)) return;
        image_to_32bit(img);
    });
    return 0;
}
