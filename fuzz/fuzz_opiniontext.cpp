// The opinion rule source: any text through the compiler the OPINION command runs. What it
// accepts must read back as the game reads OPINION.RES and write the same bytes again.
#include "FuzzSupport.h"
#include "food/OpinRes.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpinRes res;
    std::vector<uint8_t> bytes;
    const std::string source(reinterpret_cast<const char*>(data), size);
    if (res.compile_text(source, "fuzz.txt", bytes)) return 0;
    if (!res.read_bytes(bytes.data(), bytes.size())) std::abort();
    if (res.write_bytes() != bytes) std::abort();
    return 0;
}
