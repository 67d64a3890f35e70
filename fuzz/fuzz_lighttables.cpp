// Street-light kinds: the bytes as one row of the table SLIGHT, read by column position (a row
// shorter than its columns is padded with blanks, as the table layer refuses shorter records).
// Every text read must end within its field and the orientation must be one of the three modes.
#include "FuzzSupport.h"
#include "traffic/StreetLightRes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = fuzz_split(data, size);
    std::vector<uint8_t> row(StreetLightRes::ROW_WIDTH, ' ');
    if (in.size) std::memcpy(row.data(), in.data, in.size < row.size() ? in.size : row.size());
    StreetLightKind kind = {};
    StreetLightRes::read_row(kind, row.data(), in.selector);
    if (std::strlen(kind.name) > StreetLightKind::NAME_LEN) std::abort();
    if (std::strlen(kind.glow_texture) > StreetLightKind::NAME_LEN) std::abort();
    if (kind.glow_orientation < 0 || kind.glow_orientation > 2 || kind.flicker > 1) std::abort();
    return 0;
}
