// The car kinds: grouped copies by the textures that exist, the case-sensitive look-up, and the
// sample table with its models, a re-textured kind's slots and a missing texture's message.
#include "mesh/PlaneDrawFixture.h"

#include "core/Mem.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "support/TestPaths.h"
#include "traffic/CarRes.h"

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
class CarKinds : public PlaneDrawFixture {
protected:
    void SetUp() override {
        PlaneDrawFixture::SetUp();
        // The scratch folder holds the tables and textures; the car models come beside them.
        std::filesystem::create_directories("ITEM/OBJECT");
        std::filesystem::copy(std::string(MV_GAME_DIR) + "/ITEM/OBJECT/CAR", "ITEM/OBJECT/CAR");
    }
    void TearDown() override {
        car_res.deinit();
        PlaneDrawFixture::TearDown();
    }
    // Base kinds K1 .. Kn, as the table gives them.
    static void base_kinds(int32_t n) {
        car_res.deinit();
        car_res.rec_array = static_cast<CarInfo*>(mem_alloc_zero(size_t(n) * sizeof(CarInfo)));
        for (int32_t i = 0; i < n; ++i) {
            car_res.rec_array[i].id = int16_t(i + 1);
            std::snprintf(car_res.rec_array[i].name, sizeof car_res.rec_array[i].name, "K%d", i + 1);
        }
        car_res.rec_count = car_res.base_count = int16_t(n);
    }
    // The name of the first texture of a kind's model.
    static std::string shown(CarInfo* kind) {
        Plane* mesh = kind->get_model()->get_mesh();
        if (!mesh) return "";
        for (int32_t m = 0; m < mesh->material_count; ++m)
            if (Texture* t = mesh->materials[m].textures[0]) return t->name;
        return "";
    }
    static bool starts(const std::string& s, const char* prefix) {
        return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
    }
};
} // namespace

TEST_F(CarKinds, EveryGroupTextureUpToTheFirstGapAddsOneCopyOfTheKinds) {
    texture("CAR_GROUPED2", {0xFFFFFFFF});
    texture("CAR_GROUPED3", {0xFFFFFFFF});
    base_kinds(5);
    car_res.add_grouped();
    ASSERT_EQ(car_res.count(), 15);
    for (int32_t k : {6, 11}) {
        EXPECT_STREQ(car_res.get(k)->name, "K1");
        EXPECT_EQ(car_res.get(k)->id, k);
    }
    EXPECT_STREQ(car_res.get(15)->name, "K5");
    EXPECT_EQ(car_res.get(16), nullptr);
    EXPECT_EQ(car_res.find("K2"), car_res.get(2));
    EXPECT_EQ(car_res.find("k2"), nullptr) << "names compare with case";
}

TEST_F(CarKinds, AGapInTheGroupTexturesEndsTheCopies) {
    texture("CAR_GROUPED2", {0xFFFFFFFF});
    texture("CAR_GROUPED4", {0xFFFFFFFF});
    base_kinds(5);
    car_res.add_grouped();
    EXPECT_EQ(car_res.count(), 10);
}

TEST_F(CarKinds, SampleKindsLoadTheirModelsAndReTextureTheBase) {
    car_res.init();
    ASSERT_EQ(car_res.base_count, 3);
    ASSERT_EQ(car_res.count(), 6) << "the sample has a second colour set";
    EXPECT_STREQ(car_res.get(3)->name, "TAXI01");
    EXPECT_STREQ(car_res.get(3)->base_name, "SEDAN01");
    EXPECT_STREQ(car_res.get(3)->texture1, "TAXIYEL");
    EXPECT_STREQ(car_res.get(2)->base_name, "");

    EXPECT_TRUE(starts(shown(car_res.get(1)), "SEDANBLU"));
    EXPECT_TRUE(starts(shown(car_res.get(3)), "TAXIYEL")) << shown(car_res.get(3));
    EXPECT_TRUE(starts(shown(car_res.get(1)), "SEDANBLU"))
        << "the base kind keeps its own paint: " << shown(car_res.get(1));
    EXPECT_TRUE(starts(shown(car_res.get(2)), "VANWHT"));

    // A copy whose texture is missing: the message, and the base's paint stays.
    platform_message_box_reset_log();
    std::strcpy(car_res.get(6)->texture1, "NOSUCH");
    EXPECT_TRUE(starts(shown(car_res.get(6)), "SEDANBLU")) << shown(car_res.get(6));
    EXPECT_NE(std::string(platform_message_box_last_text()).find("Texture NOSUCH not found"),
              std::string::npos);
    // A base kind that names no kind: the kind's own model, unchanged.
    std::strcpy(car_res.get(5)->base_name, "NOBODY");
    EXPECT_TRUE(starts(shown(car_res.get(5)), "VANWHT"));

    car_res.free_models();
    EXPECT_EQ(car_res.get(1)->model, nullptr);
    car_res.deinit();
    EXPECT_EQ(car_res.count(), 0);
}
