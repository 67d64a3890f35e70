// Wave images as the older sound layer reads them: the chunks walked to the samples, which
// are then read as far as the image holds them.
#include "FuzzSupport.h"
#include "audio/Audio.h"

#include <climits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT_MAX)) return 0;
    // The image gets a block of its exact length, so a read past it is caught.
    const std::vector<uint8_t> image(data, data + size);
    Audio::Wave wave;
    if (!Audio::find_data_chunk(image.data(), int32_t(image.size()), wave)) return 0;
    volatile uint8_t sink = 0;
    for (int64_t i = wave.data_offset;
         i < int64_t(image.size()) && i < int64_t(wave.data_offset) + wave.data_length; i++)
        sink = sink + image[size_t(i)];
    return 0;
}
