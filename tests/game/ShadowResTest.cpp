// Ground shadows: the shape each code ending gives, the best-fitting proportion (an exact one
// first, the higher number among equally near ones), and the picture region as texture
// coordinates.
#include "SampleSetTest.h"
#include "tables/ShadowRes.h"

namespace {
class Shadows : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        shadow_res.init();
    }
    void TearDown() override {
        shadow_res.deinit();
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(Shadows, ShapeOfEachCodeEnding) {
    for (const auto& [code, shape] : std::initializer_list<std::pair<const char*, int>>{
             {"128x128c", 2}, {"A1C", 2}, {"64x128r", 1}, {"128x64R", 1}, {"plain", 3}, {"", 3}})
        EXPECT_EQ(ShadowRes::shape_of(code), shape) << code;
    ASSERT_EQ(shadow_res.rec_count, 6);
    EXPECT_EQ(shadow_res.find("128X128C"), 1);
    EXPECT_EQ(shadow_res[1]->shape, ShadowInfo::CIRCULAR);
    EXPECT_EQ(shadow_res[3]->shape, ShadowInfo::RECTANGULAR);
    EXPECT_EQ(shadow_res[6]->shape, ShadowInfo::OTHER);
}

TEST_F(Shadows, BestFitPrefersExactThenTheHigherNumber) {
    struct Case {
        float first, second;
        int32_t shape, want;
    };
    const Case cases[] = {
        {1, 2, ShadowInfo::RECTANGULAR, 2}, // exact 0.5
        {2, 1, ShadowInfo::RECTANGULAR, 3}, // exact 2
        {1, 1, ShadowInfo::RECTANGULAR, 4}, // exact 1
        {3, 1, ShadowInfo::RECTANGULAR, 3}, // nearest 2
        {1, 1, ShadowInfo::CIRCULAR, 1},    // exact
        {1.5f, 1, ShadowInfo::CIRCULAR, 5}, // 1 and 2 equally near: the higher number
        {1, 1, 4, 0},                       // no shadow has the shape
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadow_res.find_best_fit(c.first, c.second, c.shape), c.want)
            << c.first << "/" << c.second << " shape " << c.shape;
}

TEST_F(Shadows, RegionAsTextureCoordinates) {
    float uv[4];
    shadow_res[2]->get_uv(128, 128, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    EXPECT_FLOAT_EQ(uv[2], 0.75f);
    EXPECT_FLOAT_EQ(uv[3], 1.0f);
    shadow_res[3]->get_uv(0, 0, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.0f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    EXPECT_FLOAT_EQ(uv[2], 1.0f);
    EXPECT_FLOAT_EQ(uv[3], 1.0f);
}
