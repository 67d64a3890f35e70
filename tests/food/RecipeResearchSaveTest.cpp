// The recipe research's saved section: the lines, then the targets, each in its array form
// with its freed-slot queue.
#include "../save/SectionKit.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"

#include <gtest/gtest.h>

#include <cstring>

using section_kit::Bytes;

TEST(RecipeResearchSave, ANewGamesLinesAndOneTargetInTheirArrayForm) {
    RecipeResearch& r = recipe_research;
    recipe_res.recipes.resize(3);
    recipe_res.recipes[2].id = 3;
    r.init();
    // One target of recipe 3 with 12.5 points, the first line pointing at it.
    const ResearchTarget target{1, 3, 12.5f};
    r.targets.add(&target);
    r.get_line(1)->target = 1;
    r.get_line(1)->budget = 40;
    r.lines.set_current(1);
    section_kit::Stream stream;
    const std::vector<uint8_t> got = stream.write([&](File* f) { return r.write_save(f); });

    std::vector<uint8_t> lines;
    int16_t n = 0;
    for (int16_t c = 1; c <= 6; ++c)
        for (int16_t t = 1; t <= 15; ++t)
            if (RecipeRes::get_class_division(c) == RecipeRes::get_type_division(t)) {
                ++n;
                const ResearchLine line{n, int16_t(n == 1 ? 1 : 0), c, t, 1, n == 1 ? 40.0f : 0.0f};
                const auto* b = reinterpret_cast<const uint8_t*>(&line);
                lines.insert(lines.end(), b, b + sizeof line);
            }
    ASSERT_EQ(n, 30);
    const Bytes want = Bytes()
                           .dyn_array(r.lines.capacity, 30, 1, 30, 14, lines.data())
                           .no_queue()
                           .dyn_array(r.targets.capacity, 30, r.targets.current, 1, 8, &target)
                           .no_queue();
    EXPECT_EQ(got, want.b);
    section_kit::corpus("game_sections", 4, "research", got);
    ASSERT_EQ(stream.read(got, [&](File* f) { return r.read_save(f); }), 1);
    EXPECT_EQ(std::memcmp(r.get_target(1), &target, sizeof target), 0);
    EXPECT_EQ(stream.write([&](File* f) { return r.write_save(f); }), got);

    // A target list whose element size is not 8 is refused, and both lists are left empty.
    std::vector<uint8_t> bad = got;
    const size_t second_header = 34 + 2 + 30 * 14 + 4;
    bad[second_header + 2 + 16] = 9;
    EXPECT_EQ(stream.read(bad, [&](File* f) { return r.read_save(f); }), 0);
    EXPECT_EQ(r.lines.count, 0);
    EXPECT_EQ(r.targets.count, 0);
    recipe_res.recipes.clear();
}
