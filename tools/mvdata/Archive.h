#pragma once
// Resource archives as the game reads them: a count, an index of N + 1 entries (name and
// absolute offset; the last entry holds only the end of the last member) and the members
// back to back. Long-name form: int32 count, 38-byte entries with 34-byte names.
// Short-name form: int16 count, 13-byte entries with 9-byte names.
#include "Text.h"

#include "core/ResLx.h"
#include "core/ResX.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace mvdata {

struct Member {
    std::string name;
    std::vector<uint8_t> bytes;
};

template <class Entry>
std::vector<uint8_t> archive_image_of(const std::vector<Member>& members, const std::string& source) {
    using Count = typename Entry::Count;
    constexpr size_t LONGEST_NAME = sizeof(Entry::name) - 1;
    constexpr int64_t COUNT_MAX = sizeof(Count) == 2 ? 32767 : 0x7FFFFFFF;
    if (int64_t(members.size()) > COUNT_MAX)
        throw BuildError(source, "too many members (" + std::to_string(members.size()) + ")");
    std::set<std::string> seen;
    for (const Member& m : members) {
        if (m.name.empty() || m.name.size() > LONGEST_NAME)
            throw BuildError(source, "member name \"" + m.name + "\" must have 1 to " +
                                         std::to_string(LONGEST_NAME) + " characters");
        if (!seen.insert(m.name).second)
            throw BuildError(source, "member name \"" + m.name + "\" is used twice");
    }

    Count count = Count(members.size());
    int64_t offset = int64_t(sizeof(Count)) + int64_t(members.size() + 1) * int64_t(sizeof(Entry));
    std::vector<Entry> index(members.size() + 1);
    std::memset(index.data(), 0, index.size() * sizeof(Entry));
    for (size_t i = 0; i < members.size(); ++i) {
        std::memcpy(index[i].name, members[i].name.data(), members[i].name.size());
        index[i].offset = int32_t(offset);
        offset += int64_t(members[i].bytes.size());
        if (offset > 0x7FFFFFFF) throw BuildError(source, "the archive would be larger than 2 GB");
    }
    index.back().offset = int32_t(offset);

    std::vector<uint8_t> out;
    out.reserve(size_t(offset));
    const uint8_t* c = reinterpret_cast<const uint8_t*>(&count);
    out.insert(out.end(), c, c + sizeof count);
    const uint8_t* e = reinterpret_cast<const uint8_t*>(index.data());
    out.insert(out.end(), e, e + index.size() * sizeof(Entry));
    for (const Member& m : members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

inline std::vector<uint8_t> archive_image(const std::vector<Member>& members, bool long_names,
                                          const std::string& source) {
    return long_names ? archive_image_of<ResLxEntry>(members, source)
                      : archive_image_of<ResXEntry>(members, source);
}

} // namespace mvdata
