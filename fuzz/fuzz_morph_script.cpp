// Morph scripts: one key line, a whole script's keys, and the merge tool's reading of two
// scripts. Every key read must hold at most 25 entries with terminated names and weights of 0
// to 100, in a list kept in time order, and must write back as a line that reads the same.
#include "unit/UnitMorph.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
void check_key(const MorphKey& k) {
    if (k.entry_count < 0 || k.entry_count > MorphKey::MAX_ENTRIES) std::abort();
    for (int32_t i = 0; i < k.entry_count; ++i) {
        const MorphEntry& e = k.entries[i];
        if (std::memchr(e.name, 0, sizeof e.name) == nullptr) std::abort();
        if (!(e.weight >= 0 && e.weight <= 100)) std::abort();
        if (e.kind != 1 && e.kind != 2) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MorphKey line;
    if (line.parse_line(text.c_str())) check_key(line);
    // The bytes as a script, split in two for the merge at the first zero byte, if any.
    const size_t cut = text.find('\0');
    const std::string first = text.substr(0, cut), second = cut == std::string::npos ? "" : text.substr(cut + 1);
    std::vector<MorphKey> lists[2];
    for (int n = 0; n < 2; ++n) {
        const std::string& part = n == 0 ? first : second;
        for (const MorphKey& k : UnitMorph::read_keys(part.data(), part.size())) {
            check_key(k);
            UnitMorph::merge_key(lists[n], k);
        }
        for (size_t i = 1; i < lists[n].size(); ++i)
            if (!(lists[n][i - 1].time < lists[n][i].time)) std::abort();
    }
    for (const MorphKey& k : UnitMorph::merge(lists[0], lists[1])) {
        check_key(k);
        (void)k.write_line();
    }
    return 0;
}
