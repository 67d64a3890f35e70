#pragma once
// Record numbers ordered by name (without regard to case unless asked), so that a find that loading runs once
// for every row of another table halves its range instead of reading every record. It answers
// as the plain scans do: the first of equal names searching forward, the last searching
// backward. It keeps pointers to the names, so it is built again whenever the records move.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <vector>

class NameIndex {
public:
    explicit NameIndex(bool ignore_case = true) : compare(ignore_case ? strcasecmp : std::strcmp) {}

    // `name_of(n)` gives the name of record n, for n from 1 to count.
    template <class NameOf> void build(int32_t count, NameOf name_of) {
        entries.clear();
        entries.reserve(size_t(count > 0 ? count : 0));
        for (int32_t n = 1; n <= count; ++n)
            entries.push_back({name_of(n), n});
        std::stable_sort(entries.begin(), entries.end(),
                         [this](const Entry& a, const Entry& b) { return compare(a.name, b.name) < 0; });
    }
    void clear() { entries.clear(); }

    // The lowest number of that name; 0 when none.
    int32_t find_first(const char* name) const {
        const auto it =
            std::lower_bound(entries.begin(), entries.end(), name,
                             [this](const Entry& e, const char* n) { return compare(e.name, n) < 0; });
        return it != entries.end() && !compare(it->name, name) ? it->number : 0;
    }
    // The highest number of that name; 0 when none.
    int32_t find_last(const char* name) const {
        const auto it =
            std::upper_bound(entries.begin(), entries.end(), name,
                             [this](const char* n, const Entry& e) { return compare(n, e.name) < 0; });
        return it != entries.begin() && !compare((it - 1)->name, name) ? (it - 1)->number : 0;
    }

private:
    struct Entry {
        const char* name;
        int32_t number;
    };
    int (*compare)(const char*, const char*);
    std::vector<Entry> entries;
};
