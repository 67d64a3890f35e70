// The recipe research's saved section: both lists with their freed-slot queues.
#include "../save/SectionKit.h"
#include "food/RecipeResearch.h"

#include <gtest/gtest.h>

#include <cstring>

using section_kit::Bytes;

TEST(RecipeResearchSave, BothListsRoundTripInTheirArrayForm) {
    RecipeResearch& r = recipe_research;
    uint8_t entry[RecipeResearch::ENTRY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    uint8_t second[RecipeResearch::SECOND_SIZE] = {9, 8, 7, 6, 5, 4, 3, 2};
    r.research_list.add(entry);
    r.research_list.add(entry);
    r.second_list.add(second);
    // A list read back points at its first element.
    r.research_list.set_current(1);
    section_kit::Stream stream;
    const std::vector<uint8_t> got = stream.write([&](File* f) { return r.write_save(f); });
    uint8_t both[2 * RecipeResearch::ENTRY_SIZE];
    std::memcpy(both, entry, sizeof entry);
    std::memcpy(both + sizeof entry, entry, sizeof entry);
    const Bytes want = Bytes()
                           .dyn_array(r.research_list.capacity, 10, r.research_list.current, 2, 14, both)
                           .no_queue()
                           .dyn_array(r.second_list.capacity, 10, r.second_list.current, 1, 8, second)
                           .no_queue();
    EXPECT_EQ(got, want.b);
    section_kit::corpus("game_sections", 4, "research", got);
    r.research_list.clear();
    r.second_list.clear();
    ASSERT_EQ(stream.read(got, [&](File* f) { return r.read_save(f); }), 1);
    ASSERT_EQ(r.research_list.count, 2);
    EXPECT_EQ(std::memcmp(r.research_list.get(2), entry, sizeof entry), 0);
    ASSERT_EQ(r.second_list.count, 1);
    EXPECT_EQ(std::memcmp(r.second_list.get(1), second, sizeof second), 0);
    EXPECT_EQ(stream.write([&](File* f) { return r.write_save(f); }), got);

    // A second list whose element size is not 8 is refused, and both lists are left empty.
    std::vector<uint8_t> bad = got;
    const size_t second_header = 34 + 2 + 2 * 14 + 4;
    bad[second_header + 2 + 16] = 9;
    EXPECT_EQ(stream.read(bad, [&](File* f) { return r.read_save(f); }), 0);
    EXPECT_EQ(r.research_list.count, 0);
    EXPECT_EQ(r.second_list.count, 0);
}
