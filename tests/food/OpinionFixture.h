#pragma once
// Opinion rules and entries for tests outside the opinion code: rule n has one level of the
// given seriousness whose condition always holds.
#include "food/OpinRes.h"
#include "food/OpinionArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline void opinion_fixture_rules(const std::vector<int32_t>& seriousness) {
    std::string text;
    int32_t id = 0;
    for (int32_t s : seriousness) {
        ++id;
        text += "[ID]" + std::to_string(id) + "\r\n[CLASS]SERV_QUALITY\r\n[TYPE]SERV_QUALITY\r\n[STR]opinion " +
                std::to_string(id) + "\r\n[COND]1\r\n[SERIOUS]" + std::to_string(s < 1 ? 1 : s > 10 ? 10 : s) +
                "\r\n";
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(opinion_res.compile_text(text, "fixture.txt", bytes), 0);
    ASSERT_TRUE(opinion_res.read_bytes(bytes.data(), bytes.size()));
    // A test may ask for more than the rules' 1-10 to reach a limit in one entry.
    id = 0;
    for (int32_t s : seriousness)
        opinion_res.get(++id)->levels[0].seriousness = int8_t(s);
}

// Entry n of the array holds opinion n at its level: slots 1, 2 ... in order.
inline void opinion_fixture_entries(const std::vector<int32_t>& seriousness) {
    opinion_array.deinit();
    opinion_fixture_rules(seriousness);
    for (int32_t id = 1; id <= int32_t(seriousness.size()); ++id)
        opinion_array.get(opinion_array.add_opinion(id, 0, 0))->level = 1;
}

inline void opinion_fixture_clear() {
    opinion_array.deinit();
    opinion_res.deinit();
}

// `slots` entries, the last `freed` of them deleted again.
inline void opinion_fixture_slots(int32_t slots, int32_t freed = 0) {
    opinion_array.deinit();
    for (int32_t n = 1; n <= slots; ++n)
        opinion_array.add_opinion(1, 0, 0);
    for (int32_t n = slots; n > slots - freed; --n)
        opinion_array.del_opinion(n);
}
