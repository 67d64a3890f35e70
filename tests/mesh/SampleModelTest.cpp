// The sample models of the built game folder load as the game loads them: the chair from
// its archive through the model directory, the table and its parts as loose files, and the
// person with hardware skinning on our device.
#include "MeshRecordBytes.h"
#include "SampleModels.h"

#include "core/ResLx.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/BoneTree.h"
#include "mesh/Model.h"
#include "mesh/SpriteDef.h"
#include "mesh/ModelDir.h"
#include "render/GameFolderDevice.h"
#include "render/Texture.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "render/TextureTransformRes.h"
#include "render/TransformNode.h"
#include "shell/SysEn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Loads the sample models from the built game folder through the real loaders and checks what
// arrives in Plane, SkinData, SpriteDef and ActorDef. SetUp brings up the device and then scans
// the model folders, which has to happen before a test asks model_dir for an entry. Archived
// models go through open_member, which turns a directory entry into a file in memory; loose ones
// are opened by path. The last test leaves that choice to ActorDef::load.
class SampleModels : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        scan_sample_model_folders();
    }

    // The member of the model directory's archive for path and extension number k.
    static bool open_member(FileMem& file, const char* path, int k) {
        const ModelEntry* e = model_dir.find(path);
        if (!e) return false;
        // Extension numbers count from 1 and the entry's arrays from 0. The entry names both the
        // archive and the member in it.
        ResLx* archive = model_dir.get_archive(e->folder[k - 1]);
        if (!archive) return false;
        const int32_t n = e->member[k - 1];
        const uint8_t* bytes = archive->read(n);
        if (!bytes) return false;
        file.file_open_mem(bytes, archive->get_data_size(n), 1, 0);
        // The file in memory is given its name by hand. A path longer than the buffer is cut but
        // still terminated.
        std::snprintf(file.file_name, sizeof file.file_name, "%s", path);
        return true;
    }
};

} // namespace

TEST_F(SampleModels, ChairFromItsArchiveWithItsLevels) {
    FileMem file;
    ASSERT_TRUE(open_member(file, "model\\interior\\item\\chair.smo", 1));
    Plane chair;
    ASSERT_EQ(chair.load_static(file, 0), 1);
    EXPECT_EQ(chair.material_count, 2);
    EXPECT_EQ(chair.face_count, 56) << "seat, four legs, back and inlay";
    ASSERT_NE(chair.materials[0].textures[0], nullptr);
    // Compared without regard to case, so the spelling in the model file does not matter.
    EXPECT_STRCASEEQ(chair.materials[0].textures[0]->name, "CHAIRWOOD");
    EXPECT_EQ(chair.materials[0].pass_kind, 1) << "alpha-tested seat";
    EXPECT_EQ(chair.materials[0].blend_mode, 1);
    EXPECT_EQ(chair.materials[1].stage_mode, 56) << "glowing back";
    EXPECT_TRUE(chair.is_glow());
    EXPECT_EQ(chair.lod_count, 1);
    ASSERT_NE(chair.lods[0], nullptr);
    const Plane& coarse = *chair.lods[0];
    EXPECT_EQ(coarse.face_count, 26) << "the outer sides and the inlay";
    ASSERT_EQ(coarse.material_count, 2) << "the level draws with the chair's own looks";
    // The same pointer, not just the same name: the level shares the chair's texture.
    EXPECT_EQ(coarse.materials[0].textures[0], chair.materials[0].textures[0]);
    EXPECT_EQ(coarse.materials[0].pass_kind, 1);
    EXPECT_TRUE(coarse.is_glow());

    FileMem level;
    // File names count the full model as the first, so chair#2 is the level stored in lods[0].
    ASSERT_TRUE(open_member(level, "model\\interior\\item\\chair#2.smo", 1));
    Plane chair2;
    ASSERT_EQ(chair2.load_static(level, 0), 1);
    EXPECT_EQ(chair2.face_count, coarse.face_count) << "the level file is the record's own level";
}

TEST_F(SampleModels, TableAndItsPartsAsLooseFiles) {
    // With no entry in the directory, open_member cannot serve these files, so they are opened by
    // path.
    EXPECT_EQ(model_dir.find("model\\interior\\item\\table.smo"), nullptr) << "loose files are not indexed";
    for (const char* name : {"TABLE.SMO", "TABLE#S.SMO", "TABLE#V.SMO"}) {
        SCOPED_TRACE(name);
        FileMem file;
        ASSERT_TRUE(file.file_open((std::string("MODEL\\INTERIOR\\ITEM\\") + name).c_str()));
        Plane p;
        ASSERT_EQ(p.load_static(file, 0), 1);
        // The loader must stop exactly at the end of the file; a record read too short or too long
        // shows up here even when the mesh looks right.
        EXPECT_EQ(file.file_pos(), file.file_size());
        EXPECT_GE(p.face_count, 2);
    }
    FileMem file;
    ASSERT_TRUE(file.file_open("MODEL\\INTERIOR\\ITEM\\TABLE.SMO"));
    Plane table;
    ASSERT_EQ(table.load_static(file, 0), 1);
    ASSERT_EQ(table.material_count, 2);
    ASSERT_NE(table.materials[0].textures[0], nullptr);
    EXPECT_STRCASEEQ(table.materials[0].textures[0]->name, "TABLETOP");
    // A material without a texture is allowed and leaves the pointer null, so code using it has to
    // check.
    EXPECT_EQ(table.materials[1].textures[0], nullptr);
}

TEST_F(SampleModels, PersonSkinnedOnTheDevice) {
    // An ASSERT, because the checks that follow describe a model loaded for hardware skinning.
    ASSERT_EQ(sys3d.hw_skinning, 1);
    FileMem file;
    ASSERT_TRUE(file.file_open("MODEL\\INTERIOR\\UNIT\\PERSON.AM1"));
    Plane person;
    SkinData skin;
    ASSERT_EQ(person.load_animated(file, &skin, 1, 0), 1);
    EXPECT_EQ(person.vertex_format, 7);
    EXPECT_EQ(person.bone_count, 5);
    EXPECT_EQ(person.material_count, 2);
    // A slab: five faces, each with its back, and two triangles of side for each of the nine
    // edges round the body's and the legs' outlines.
    EXPECT_EQ(person.face_count, 10 + 2 * 9);
    // The sides share no corners with the faces: 18 + 4 * 9 = 54.
    EXPECT_EQ(skin.vertex_count, 18 + 4 * 9) << "the back's corners and each side's are their own";
    EXPECT_EQ(skin.vertices[4].count, 3);
    // Only the four bits under the mask are compared; the rest of the word may hold anything.
    EXPECT_EQ(person.materials[0].lighting_word & 0xF000u, 0x1000u) << "shaded by its vertex colours";
    EXPECT_EQ(person.materials[1].lighting_word & 0xF000u, 0u);
    ASSERT_NE(person.materials[1].textures[0], nullptr);
    EXPECT_STRCASEEQ(person.materials[1].textures[0]->name, "CLOTH");
    EXPECT_FLOAT_EQ(skin.radius, 40.0f) << "a person 80 units tall";
}

TEST_F(SampleModels, ChairTablePersonAndSmokeAsActorDefinitions) {
    // The built-in bone names are put in place before any definition is loaded.
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    model_load_cap = 500.0f;
    ActorDef chair;
    chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
    ASSERT_NE(chair.get_mesh(), nullptr);
    EXPECT_EQ(chair.get_mesh()->material_count, 2) << "from its archive";
    EXPECT_EQ(chair.get_mesh()->lod_count, 1) << "the record's own level stays";

    ActorDef table;
    // The last argument is a mask of the extra parts to load along with the model; the chair above
    // asks for none.
    table.load("MODEL\\INTERIOR\\ITEM\\", "TABLE", 0, nullptr, nullptr, Model::PART_S | Model::PART_V);
    EXPECT_NE(table.get_mesh()->part_s, nullptr);
    EXPECT_NE(table.get_mesh()->part_v, nullptr);

    AnimDef set;
    // The set is loaded first because the person takes its bone tree from it.
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    EXPECT_EQ(person.model->kind, Model::ANIMATED);
    ASSERT_NE(person.model->bone_tree, nullptr) << "the set's tree";
    // The argument is a bone number and the result a place in the tree, and the two differ: bone 1
    // is at place 2.
    EXPECT_EQ(person.model->bone_tree->find_bone(1), 2);
    EXPECT_EQ(person.bone_map, nullptr);
    // The plane's bones are linked to each other inside the loaded mesh itself.
    EXPECT_EQ(person.get_mesh()->bones[2].parent, &person.get_mesh()->bones[1]);

    ActorDef smoke;
    smoke.load("MODEL\\INTERIOR\\ITEM\\", "SMOKE", 0, ".SPR", nullptr, 0);
    const SpriteDef* s = smoke.model->sprite;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->animation_count, 2);
    EXPECT_EQ(s->sprite_dir, 8);
    EXPECT_EQ(s->bitmap_dir, 5);
    ASSERT_NE(s->get_texture(0), nullptr);
    EXPECT_TRUE(s->get_texture(0)->is_ready());
    EXPECT_EQ(smoke.get_mesh()->vertex_count, 4) << "the first frame's quad";
    // The distance to a corner 16 across and 30 up: the square root of 256 + 900 = 1156 is 34.
    EXPECT_NEAR(smoke.model->bound_radius, std::sqrt(16.0f * 16 + 30 * 30), 1e-3);

    // The texture-transform number is looked up once.
    texture_transform_res.load();
    ActorDef fountain;
    // Made by hand with nothing but a name, as the link looks the number up by the model's name.
    fountain.model = new Model;
    std::strcpy(fountain.model->name, "FOUNTAIN");
    fountain.link_texture_transform();
    EXPECT_GT(fountain.texture_transform, 0);
    const int32_t n = fountain.texture_transform;
    // With another name a second lookup could give another result. The number stays because one
    // that is already set is kept, so renaming a model later has no effect on it.
    std::strcpy(fountain.model->name, "OTHER");
    fountain.link_texture_transform();
    EXPECT_EQ(fountain.texture_transform, n);
    delete fountain.model;
    // The test made the model, so it deletes it and clears the pointer before the definition is
    // destroyed.
    fountain.model = nullptr;
    texture_transform_res.unload();
}
