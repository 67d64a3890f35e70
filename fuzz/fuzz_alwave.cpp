// WAV images as the sound table hands them to the sound library (a member of the wave
// archive, read whole): a damaged image is refused before the library reads it, and a whole
// one is read without leaving its bytes.
#include "audio/AlBuffer.h"

#include <AL/alut.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library reads images only with a device open; the null device serves.
    static const bool ready = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (alutInit(nullptr, nullptr) != AL_TRUE) return false;
        std::atexit([] { alutExit(); });
        return true;
    }();
    if (!ready || size > size_t(INT32_MAX)) return 0;
    // A copy of the input's exact size, so that a read past its end is caught.
    const std::vector<uint8_t> image(data, data + size);
    AlBuffer buffer;
    buffer.load_memory(image.data(), int32_t(image.size()), "FUZZ.WAV");
    return 0;
}
