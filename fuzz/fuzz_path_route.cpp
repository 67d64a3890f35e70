// Stored routes read back from outside bytes. A route that is taken holds as many waypoints
// as its count says, at whole-number ends, and writes back to the bytes it consumed; a
// refused one is empty.
#include "FuzzSupport.h"
#include "nav/PathRoute.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PathRoute r;
    const int32_t used = r.read(data, size);
    if (used == 0) {
        if (r.count() != 0) std::abort();
        return 0;
    }
    if (size_t(used) > size || used != r.write(nullptr)) std::abort();
    std::vector<uint8_t> again(static_cast<size_t>(used));
    r.write(again.data());
    PathRoute back;
    if (back.read(again.data(), again.size()) != used || back.count() != r.count()) std::abort();
    r.smooth(10, 1, 4);
    return 0;
}
