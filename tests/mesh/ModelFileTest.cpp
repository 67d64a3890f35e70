// A static model file read into a plane that wears two textures of the caller's choosing, and
// a missing or damaged file that gives no plane and ends nothing.
#include "SampleModelDrawFixture.h"

#include "core/File.h"
#include "mesh/Material.h"
#include "mesh/ModelFile.h"
#include "mesh/Plane.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

class StaticModelFile : public SampleModelDrawFixture {};

TEST_F(StaticModelFile, TheTableWearsBothTexturesOnEveryMaterial) {
    Plane* table = ModelFile::load_static("MODEL\\INTERIOR\\ITEM\\TABLE.SMO", "TABLETOP", "CHAIRWOOD");
    ASSERT_NE(table, nullptr);
    // Zero materials would let the loop below pass without checking anything.
    ASSERT_GT(table->material_count, 0);
    ASSERT_GT(table->face_count, 0);
    for (int32_t m = 0; m < table->material_count; ++m) {
        SCOPED_TRACE(m);
        ASSERT_NE(table->materials[m].textures[0], nullptr);
        ASSERT_NE(table->materials[m].textures[1], nullptr);
        // The first name given goes to texture slot 0 and the second to slot 1, on every material.
        EXPECT_STREQ(table->materials[m].textures[0]->name, "TABLETOP");
        EXPECT_STREQ(table->materials[m].textures[1]->name, "CHAIRWOOD");
    }
    // The plane belongs to the caller, who has to free it.
    Plane::free_plane(table);
}

TEST_F(StaticModelFile, AMissingOrDamagedFileGivesNoPlane) {
    EXPECT_EQ(ModelFile::load_static("ITEM\\NO-SUCH-MODEL.SMO", "TABLETOP", "CHAIRWOOD"), nullptr);
    // The same file is spelled twice: with backslashes as a game path for the loader, and as a
    // host path for creating and removing it.
    const std::string damaged = "MODEL\\INTERIOR\\ITEM\\H1-DAMAGED.SMO";
    const std::filesystem::path file = std::filesystem::path("MODEL") / "INTERIOR" / "ITEM" / "H1-DAMAGED.SMO";
    if (std::FILE* f = std::fopen(file.string().c_str(), "wb")) {
        std::fputs("not a model", f);
        std::fclose(f);
    }
    EXPECT_EQ(ModelFile::load_static(damaged.c_str(), "TABLETOP", "CHAIRWOOD"), nullptr);
    // Removed again so that the sample folder is left without a damaged model.
    std::filesystem::remove(file);
}
