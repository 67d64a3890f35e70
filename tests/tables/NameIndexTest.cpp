// The name index answers as the plain scans do: the first or the last of equal names, case
// ignored, 0 for none.
#include "tables/NameIndex.h"

#include <gtest/gtest.h>

TEST(NameIndex, FirstAndLastOfEqualNamesIgnoringCase) {
    const char* names[] = {"pear", "Apple", "PLUM", "apple", "Pear", "", "APPLE"};
    NameIndex index;
    index.build(7, [&](int32_t n) { return names[n - 1]; });
    struct Case {
        const char* name;
        int32_t first, last;
    };
    for (const Case& c : {Case{"apple", 2, 7}, Case{"PEAR", 1, 5}, Case{"plum", 3, 3}, Case{"", 6, 6},
                          Case{"kiwi", 0, 0}, Case{"app", 0, 0}, Case{"zzz", 0, 0}, Case{"Apples", 0, 0}}) {
        EXPECT_EQ(index.find_first(c.name), c.first) << c.name;
        EXPECT_EQ(index.find_last(c.name), c.last) << c.name;
    }
    index.clear();
    EXPECT_EQ(index.find_first("apple"), 0);
    EXPECT_EQ(index.find_last("apple"), 0);

    // With case counting, only the exact spelling.
    NameIndex exact(false);
    exact.build(7, [&](int32_t n) { return names[n - 1]; });
    for (const Case& c : {Case{"apple", 4, 4}, Case{"APPLE", 7, 7}, Case{"Pear", 5, 5}, Case{"PEAR", 0, 0}}) {
        EXPECT_EQ(exact.find_first(c.name), c.first) << c.name;
        EXPECT_EQ(exact.find_last(c.name), c.last) << c.name;
    }
}
