// Models and actor definitions from small files in a scratch folder: the companion files
// by level flags and names, the shadow parts, bounds and level distance, instances, damaged
// and missing files, and the link of a model's bones to an animation set.
#include "MeshRecordBytes.h"

#include "core/ErrorReport.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/BoneTree.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/SpriteDef.h"
#include "platform/PathResolve.h"
#include "render/DeviceFixture.h"
#include "render/TransformNode.h"
#include "shell/SysEn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace {

// Lays the points out in two columns, row by row: three points give (0,0), (1,0) and (0,1), a unit
// right triangle, and four give the corners of a square, all scaled by spread.
std::vector<FixtureVertex> points(int n, float spread = 1) {
    std::vector<FixtureVertex> vs;
    for (int i = 0; i < n; ++i)
        vs.push_back({spread * float(i % 2), spread * float(i / 2), 0});
    return vs;
}

// A static 500 record of the given materials, each a triangle over the n vertices.
std::vector<uint8_t> static_record(int materials, int n, float spread = 1) {
    // The triangle indexes vertices 0 to 2, so n has to be at least 3. The tests vary n to make
    // vertex_count tell which file was read.
    MeshBytes m = static_head(500, materials, 0, 0);
    for (int k = 0; k < materials; ++k)
        static_block(m, 500, {0, 1, 2}, points(n, spread), -1);
    m.i32(0);
    return m.b;
}

// An animated 500 record of three bones, a vertex on each.
std::vector<uint8_t> animated_record() {
    MeshBytes m = animated_head(500, 3, 1, 0);
    animated_block(m, 500, {0, 1, 2},
                   {{0, 0, 0, 0, 0, {1, 1, 1}, {{0, 1}}},
                    {1, 0, 0, 0, 0, {1, 1, 1}, {{1, 1}}},
                    {0, 1, 0, 0, 0, {1, 1, 1}, {{2, 1}}}},
                   -1);
    m.i32(0);
    return m.b;
}

// A bone file: per bone its name and children.
std::vector<uint8_t> bone_file(const std::vector<std::pair<std::string, std::vector<int32_t>>>& bones) {
    // The layout is a bone count, then per bone its index, a name field of exactly 50 bytes, the
    // number of children and their indexes. Shorter names are padded with zeros; longer ones are
    // cut at 50 bytes.
    MeshBytes m;
    m.i32(int32_t(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i) {
        char name[50] = {};
        std::memcpy(name, bones[i].first.data(), std::min(bones[i].first.size(), sizeof name));
        m.i32(int32_t(i));
        m.b.insert(m.b.end(), name, name + 50);
        m.i32(int32_t(bones[i].second.size()));
        for (int32_t c : bones[i].second)
            m.i32(c);
    }
    return m.b;
}

// The temporary stream closes the file at the end of its statement. The path lookup is flushed
// after that, so that a later load finds the file just written.
void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    resolve_game_path_flush();
}

// A set of the given track count whose tree names its bones, keys parent-relative.
void make_set(AnimDef& set, int32_t tracks, const std::vector<const char*>& names) {
    // Every node starts as a root; a test that needs a hierarchy calls set_parent afterwards. The
    // tree is handed over to the set, and the tests do not delete it. A null name would give name
    // id 0.
    set.track_count = tracks;
    set.keys_relative = 1;
    set.bone_tree = new BoneTree;
    set.bone_tree->create(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        set.bone_tree->nodes[i].name_id = names[i] ? bone_name_res.find_or_add(names[i]) : 0;
        set.bone_tree->set_parent(int32_t(i), -1);
    }
}

// Gives each test an empty model directory, so loads come from the loose files under m, and fresh
// built-in bone names, so names added by one test do not shift the ids of the next.
class Models : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        model_dir.deinit();
        // This value is the smallest level distance a mesh gets; the tests expect it for models
        // with a smaller radius.
        model_load_cap = 500.0f;
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        std::filesystem::create_directory("m");
    }
    void TearDown() override {
        model_dir.deinit();
        DeviceFixture::TearDown();
    }
};

} // namespace

TEST_F(Models, LevelFilesByFirstLevelAndFlags) {
    // File k has 3 + k vertices, from 4 to 8, so a vertex count names the file that a level came
    // from.
    for (int k = 1; k <= 5; ++k)
        write("m/TABLE#" + std::to_string(k) + ".SMO", static_record(1, 3 + k));
    // Level k comes from file k + 1 and needs bit k-1 of the flags. Starting from #1, flags 3 read
    // files #2 and #3 with 5 and 6 vertices, and 0xA reads #3 and #5 into levels 2 and 4. Starting
    // from #3, only the higher files #4 and #5 are read, as levels 3 and 4, even with all four
    // bits set.
    struct Case {
        const char* path;
        int32_t flags;
        int vertices[4]; // per level, 0 none
    } cases[] = {
        {"m/TABLE#1.SMO", 3, {5, 6, 0, 0}},
        {"m/TABLE#3.SMO", 15, {0, 0, 7, 8}},
        {"m/TABLE#1.SMO", 0, {0, 0, 0, 0}},
        {"m/TABLE#1.SMO", 0xA, {0, 6, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " flags " + std::to_string(c.flags));
        Model model;
        model.load(c.path, Model::STATIC, 0, c.flags);
        EXPECT_EQ(model.loaded, 1);
        EXPECT_STREQ(model.name, "TABLE");
        int read = 0;
        for (int k = 1; k <= 4; ++k) {
            const Plane* level = model.mesh->lods[k - 1];
            EXPECT_EQ(level ? level->vertex_count : 0, c.vertices[k - 1]) << "level " << k;
            if (level) {
                ++read;
                EXPECT_EQ(level->bones, model.mesh->bones) << "levels share the main bones";
            }
        }
        // The count is of levels actually read, not the highest level: flags 0xA fill slots 2 and
        // 4 and give 2.
        EXPECT_EQ(model.mesh->lod_count, read);
        EXPECT_FLOAT_EQ(model.mesh->lod_distance, 500.0f);
        EXPECT_EQ(model.is_static, 1);
    }
}

TEST_F(Models, NamesBoundsAndLevelDistance) {
    write("m/BODY#0.SMO", static_record(1, 3));
    write("m/" + std::string(32, 'A') + ".SMO", static_record(1, 3));
    write("m/" + std::string(40, 'B') + "#1.SMO", static_record(1, 4, 2000));
    Model body;
    body.load("m/BODY#0.SMO", Model::STATIC, 0, 0);
    EXPECT_STREQ(body.name, "BODY");
    // The box runs from (0,0) to (1,1), so its centre is (0.5, 0.5) and each vertex lies sqrt(0.25
    // + 0.25) away.
    EXPECT_FLOAT_EQ(body.bound_radius, std::sqrt(0.5f)) << "a unit right triangle's box centre";
    EXPECT_FLOAT_EQ(body.mesh->lod_distance, 500.0f) << "also with 0 levels";
    Model exact;
    // A name holds up to 32 characters: exactly 32 are kept whole, and of the 40 below the first
    // 32 remain.
    exact.load(("m/" + std::string(32, 'A') + ".SMO").c_str(), Model::STATIC, 0, 0);
    EXPECT_EQ(std::string(exact.name), std::string(32, 'A'));
    Model cut;
    cut.load(("m/" + std::string(40, 'B') + "#1.SMO").c_str(), Model::STATIC, 0, 0);
    EXPECT_EQ(std::string(cut.name), std::string(32, 'B'));
    // Four points at spread 2000 form a square centred on (1000, 1000), which gives a radius of
    // about 1414. That is above 500, so the radius itself becomes the level distance.
    EXPECT_NEAR(cut.mesh->lod_distance, std::sqrt(2.0f) * 1000, 0.1f) << "a radius above the minimum";
    EXPECT_FLOAT_EQ(cut.bound_box.max.y, 2000.0f);

    Model empty;
    Plane* none = Plane::make_new();
    // A plane without vertices has no extent to measure, and the bounds have to come out as zero.
    // The plane is handed to the model and not freed here.
    none->create(0, 0, 1, 1);
    empty.init_from_plane(none, nullptr);
    EXPECT_EQ(empty.bound_radius, 0.0f);
    EXPECT_EQ(empty.bound_centre.x, 0.0f);

    Model sprite;
    sprite.sprite = new SpriteDef(0, "S");
    sprite.sprite->pixel_length = 2.0f;
    sprite.sprite->left = -10;
    sprite.sprite->right = 30;
    sprite.sprite->top = -20;
    sprite.sprite->bottom = 0;
    // The sides are scaled by pixel_length: with 2.0 the pixel range -10 to 30 becomes -20 to 60,
    // and -20 to 0 becomes -40 to 0.
    sprite.calc_sprite_bounds();
    EXPECT_NEAR(sprite.bound_radius, 36.06f, 0.01f);
    EXPECT_FLOAT_EQ(sprite.bound_box.min.x, -20.0f);
    EXPECT_FLOAT_EQ(sprite.bound_box.min.y, -40.0f);
    EXPECT_FLOAT_EQ(sprite.bound_box.min.z, 1.0f);
    EXPECT_FLOAT_EQ(sprite.bound_box.max.x, 60.0f);
    EXPECT_FLOAT_EQ(sprite.bound_box.max.y, 0.0f);
    delete sprite.sprite;
    // The test created the sprite and deletes it itself, so the pointer is cleared before the
    // model's destructor runs.
    sprite.sprite = nullptr;
}

TEST_F(Models, ShadowPartsAndTheirMaterials) {
    // The files differ in vertex or material count, so the checks can tell which one was loaded as
    // which part.
    write("m/TABLE.SMO", static_record(1, 3));
    write("m/TABLE#S.SMO", static_record(1, 4));
    write("m/TABLE#V.SMO", static_record(2, 3));
    write("m/MAN.AM1", animated_record());
    write("m/MAN#V.SMO", static_record(1, 5));
    write("m/MAN#V.AM1", animated_record());

    // The part files lie beside the model, but without the part flags they are not loaded.
    Model bare;
    bare.load("m/TABLE.SMO", Model::STATIC, 0, 0);
    EXPECT_EQ(bare.mesh->part_s, nullptr);
    EXPECT_EQ(bare.mesh->part_v, nullptr);

    platform_message_box_reset_log();
    Model table;
    table.load("m/TABLE.SMO", Model::STATIC, 0, Model::PART_S | Model::PART_V);
    ASSERT_NE(table.mesh->part_s, nullptr);
    EXPECT_EQ(table.mesh->part_s->vertex_count, 4);
    EXPECT_EQ(table.mesh->part_s->bones, table.mesh->bones);
    ASSERT_NE(table.mesh->part_v, nullptr);
    // Two materials in a volume bring one message and no refusal: the part is kept, and the loop
    // below finds both of its materials set up.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(),
              "Shadow volume model m/TABLE#V.SMO does not have exactly 1 material");
    for (int m = 0; m < 2; ++m) {
        const Material& mat = table.mesh->part_v->materials[m];
        EXPECT_EQ(mat.stage_mode, 1);
        EXPECT_EQ(mat.blend_mode, 24);
        EXPECT_NE(mat.lighting_word, 18u) << "static volumes keep their lighting word";
    }
    EXPECT_NE(table.mesh->part_v->bones, table.mesh->bones) << "a volume keeps its own bones";

    // An animated model's volume is always the static file; its lighting word follows the
    // device's two-sided stencil.
    const uint32_t caps = sys3d.caps.stencil_caps;
    for (const bool two_sided : {true, false}) {
        sys3d.caps.stencil_caps =
            two_sided ? caps | GFX_STENCILCAPS_TWOSIDED : caps & ~GFX_STENCILCAPS_TWOSIDED;
        Model man;
        man.load("m/MAN.AM1", Model::ANIMATED, 0, Model::PART_V);
        EXPECT_EQ(man.is_static, 0);
        EXPECT_EQ(man.mesh->buffer_mode, 1) << "skinned on the processor";
        ASSERT_NE(man.mesh->part_v, nullptr);
        // Five vertices prove that MAN#V.SMO was read, since the animated MAN#V.AM1 has only
        // three.
        EXPECT_EQ(man.mesh->part_v->vertex_count, 5);
        EXPECT_EQ(man.mesh->part_v->materials[0].lighting_word == 18, two_sided);
    }
    sys3d.caps.stencil_caps = caps;
}

TEST_F(Models, InstancesDamagedAndMissingFiles) {
    Plane* source = Plane::make_new();
    source->create(3, 1, 1, 1);
    Model inst;
    // No such file was written: the path supplies only the name, and the geometry comes from the
    // source plane.
    inst.load_instance("m/CAR#1.SMO", Model::STATIC, source);
    EXPECT_EQ(inst.loaded, 1);
    EXPECT_STREQ(inst.name, "CAR");
    EXPECT_EQ(inst.mesh->is_instance, 1);
    EXPECT_EQ(inst.get_mesh(), source) << "shares its source's geometry";
    // Animated instances are kept too (their bounds: ModelAsyncTest).

    std::vector<uint8_t> cut = static_record(2, 3);
    // The record loses its last 40 bytes, so reading starts well and runs out of data near the
    // end.
    cut.resize(cut.size() - 40);
    write("m/CUT.SMO", cut);
    platform_message_box_reset_log();
    Model damaged;
    damaged.load("m/CUT.SMO", Model::STATIC, 0, 0);
    // A damaged main file is reported once, yet the blocking load still ends with the model loaded
    // and a mesh in place.
    EXPECT_EQ(damaged.loaded, 1);
    EXPECT_NE(damaged.mesh, nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("m/CUT.SMO"), std::string::npos);

    Plane::free_plane(source);
}

TEST_F(Models, SpareOperationsAnswerAndChangeNothing) {
    Plane* source = Plane::make_new();
    source->create(3, 1, 1, 1);
    // Both states are tried, an empty model and a loaded instance, because the answers must not
    // depend on what is loaded. Each model is gone at the end of its pass, before the source is
    // freed.
    for (int32_t loaded : {0, 1}) {
        SCOPED_TRACE(loaded);
        Model model;
        if (loaded) model.load_instance("m/CAR#1.SMO", Model::STATIC, source);
        const Plane* mesh = model.mesh;
        EXPECT_EQ(model.spare_check_a(), 1);
        EXPECT_EQ(model.spare_check_b(), 1);
        EXPECT_EQ(model.spare_check_c(), 1);
        model.spare_hook_a();
        model.spare_hook_b();
        model.spare_hook_c();
        EXPECT_EQ(model.spare_query_a(), 0);
        EXPECT_EQ(model.spare_query_b(), 0);
        EXPECT_EQ(model.loaded, loaded);
        EXPECT_EQ(model.mesh, mesh);
        EXPECT_TRUE(model.is_idle());
    }
    Plane::free_plane(source);
}

// Without a device: the fatal report of a child process must not wait for the device's threads.
TEST(ModelFiles, MissingMainFileIsFatal) {
    // Without a fixture the test changes into a scratch folder by hand and has to return from it
    // before dir is destroyed.
    FileTestDir dir;
    const std::string old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.dir);
    model_dir.deinit();
    // The load runs in a child process, which is expected to end there. If load returned, exit(0)
    // would give a different exit code and fail the test. An exit status keeps only the low 8
    // bits, hence the cast to uint8_t.
    EXPECT_EXIT(
        {
            Model missing;
            missing.load("m/NOPE.SMO", Model::STATIC, 0, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)), "Error opening file m/NOPE.SMO.");
    std::filesystem::current_path(old_cwd);
}

TEST_F(Models, ActorDefinitionKindsAndReloads) {
    write("m/MAN.AM1", animated_record());
    write("m/PUFF.SPR", {'s', 'p', 'r', 'i', 't', 'e', ' ', 'P', '\r', '\n', '{', ' ', '}', '\r', '\n'});
    write("m/PUFF.AM1", animated_record());

    ActorDef never;
    // Releasing a definition that was never loaded has to be harmless.
    never.deinit();
    EXPECT_EQ(never.loaded, 0);

    ActorDef sprite;
    // The set name decides the kind: exactly .SPR gives a sprite, a null name a static model, and
    // other names, .spr included, an animated one. PUFF exists as both .SPR and .AM1, so either
    // choice finds its file.
    sprite.load("m/", "PUFF", 0, ".SPR", nullptr, 0);
    ASSERT_NE(sprite.model, nullptr);
    EXPECT_EQ(sprite.model->kind, Model::SPRITE);
    EXPECT_NE(sprite.model->sprite, nullptr);
    EXPECT_EQ(sprite.texture_transform, -1) << "the resource has no such model";

    ActorDef lower;
    lower.load("m/", "PUFF", 0, ".spr", nullptr, 0);
    EXPECT_EQ(lower.model->kind, Model::ANIMATED) << "a set name in another case";
    EXPECT_EQ(lower.model->bone_tree, nullptr) << "no set: no link";

    ActorDef st;
    write("m/BOX.SMO", static_record(1, 3));
    st.load("m/", "BOX", 0, nullptr, nullptr, 0);
    Model* first = st.model;
    // Had this second load been carried out, it would have replaced the box with the animated MAN.
    // Only deinit makes the definition ready for another load.
    st.load("m/", "MAN", 1, "walk", nullptr, 3);
    EXPECT_EQ(st.model, first) << "a loaded definition ignores further loads";
    EXPECT_EQ(st.model->kind, Model::STATIC);
    st.deinit();
    EXPECT_EQ(st.model, nullptr);
    st.load("m/", "MAN", 0, "walk", nullptr, 0);
    EXPECT_EQ(st.model->kind, Model::ANIMATED) << "loads again after deinit";
}

TEST_F(Models, BoneTreeChoiceAndBoneMap) {
    write("m/MAN.AM1", animated_record());
    // The set's own tree: bip01, bip01 R Hand, bip01 head.
    AnimDef same;
    make_set(same, 3, {"bip01", "bip01 R Hand", "bip01 head"});
    // The chain is bip01, then the hand, then the head. The copied tree must pass it on, so mesh
    // bone 2 gets bone 1 as its parent.
    same.bone_tree->set_parent(1, 0);
    same.bone_tree->set_parent(2, 1);
    ActorDef copied;
    copied.load("m/", "MAN", 0, "walk", &same, 0);
    ASSERT_NE(copied.model->bone_tree, nullptr) << "copied from the set";
    EXPECT_EQ(copied.bone_map, nullptr) << "names at the same places need no map";
    EXPECT_EQ(copied.model->bones_linked, 1);
    EXPECT_EQ(copied.model->mesh->bones[2].parent, &copied.model->mesh->bones[1]);

    // A bone file beside the model beats the set's tree, and the set's names in another
    // order make a map: one entry per track, tracks past the set's tree name no bone.
    write("m/MAN.AM3", bone_file({{"bip01 head", {}}, {"bip01", {2}}, {"bip01 R Hand", {0}}}));
    AnimDef other;
    make_set(other, 5, {"bip01", "bip01 R Hand", "bip01 head", "Bone Jaw"});
    ActorDef mapped;
    mapped.load("m/", "MAN", 0, "walk", &other, 0);
    ASSERT_NE(mapped.model->bone_tree, nullptr);
    EXPECT_EQ(mapped.model->bone_tree->find_bone(1), 0) << "the file's tree: the head is bone 0";
    EXPECT_EQ(mapped.model->mesh->bones[0].parent, &mapped.model->mesh->bones[2]);
    ASSERT_NE(mapped.bone_map, nullptr);
    // Each track's bone name is looked up in the file's tree: bip01 is at 1, the hand at 2 and the
    // head at 0. Bone Jaw is not in the file, and track 4 has no name because the set's tree has
    // only four nodes, so both get NONE.
    const int32_t expected[5] = {1, 2, 0, BoneTree::NONE, BoneTree::NONE};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mapped.bone_map[i], expected[i]) << "track " << i;

    // Keys in model space: a tree only from a file, and the mesh's bones stay unlinked.
    std::filesystem::remove("m/MAN.AM3");
    resolve_game_path_flush();
    AnimDef flat;
    make_set(flat, 3, {"bip01", "bip01 R Hand", "bip01 head"});
    flat.keys_relative = 0;
    ActorDef unlinked;
    EXPECT_EQ(unlinked.link_animation("m/", "MAN", &flat), 0) << "no model yet";
    unlinked.load("m/", "MAN", 0, "walk", &flat, 0);
    EXPECT_EQ(unlinked.model->bone_tree, nullptr);
    EXPECT_EQ(unlinked.model->bones_linked, 0);
}
