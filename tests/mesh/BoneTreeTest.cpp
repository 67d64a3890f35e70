// Bone names and bone trees: the built-in names and how the table grows, the bone file's
// records and links, damaged bone files, and the matching of a set's bones to a model's.
#include "AnimFileBytes.h"

#include "mesh/BoneNameRes.h"
#include "mesh/BoneTree.h"

#include <gtest/gtest.h>

namespace {

class BoneTrees : public ::testing::Test {
protected:
    void SetUp() override { bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT); }

    // 1 when the image reads as a tree.
    static int32_t read(BoneTree& tree, const std::vector<uint8_t>& bytes) {
        FileMem f;
        f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
        return tree.read(f);
    }
    static std::vector<int32_t> children(const BoneTree& t, int32_t p) {
        std::vector<int32_t> out;
        for (int32_t c = t.get_first_child(p); c != BoneTree::NONE; c = t.get_next_sibling(c))
            out.push_back(c);
        return out;
    }
    // A tree of n bones with the given name ids at the first indices.
    static void named(BoneTree& t, int32_t n, std::vector<int32_t> ids) {
        t.create(n);
        for (size_t i = 0; i < ids.size(); ++i)
            t.nodes[i].name_id = ids[i];
    }
};

} // namespace

TEST_F(BoneTrees, NamesStartBuiltInAndGrowWithoutRegardToCase) {
    for (int32_t id = 1; id <= BONE_NAME_BUILTIN_COUNT; ++id) {
        EXPECT_EQ(bone_name_res.find(bone_name_builtin[id - 1].name), id);
        EXPECT_STREQ(bone_name_res.get_name(id), bone_name_builtin[id - 1].name);
    }
    EXPECT_EQ(bone_name_res.find_or_add("BIP01 HEAD"), 1);
    EXPECT_EQ(bone_name_res.find_or_add("tail"), 12);
    EXPECT_EQ(bone_name_res.find_or_add("Wing"), 13);
    EXPECT_EQ(bone_name_res.find_or_add("TAIL"), 12);
    EXPECT_EQ(bone_name_res.find("bip01 r hand"), 3);
    EXPECT_EQ(bone_name_res.find("aaa"), 0);
    EXPECT_EQ(bone_name_res.find_or_add(nullptr), 0);
    EXPECT_STREQ(bone_name_res.get_name(0), "");
    // A name longer than the table keeps is found again as it was kept.
    const std::string long_name(60, 'q');
    const int32_t id = bone_name_res.find_or_add(long_name.c_str());
    EXPECT_EQ(bone_name_res.find_or_add(long_name.c_str()), id);
    EXPECT_EQ(std::strlen(bone_name_res.get_name(id)), 50u);
}

TEST_F(BoneTrees, RecordsMakeTheTreeAndUnlistedBonesAreRoots) {
    BoneTree t;
    ASSERT_EQ(read(t, am3_bytes({{0, "bip01", {}}, {5, "tail", {}}})), 1);
    ASSERT_EQ(t.bone_count, 6);
    EXPECT_EQ(t.nodes[0].name_id, 4);
    EXPECT_EQ(t.nodes[5].name_id, 12);
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(t.nodes[i].name_id, 0) << i;
    EXPECT_EQ(children(t, BoneTree::ROOT), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}))
        << "roots in index order";
    EXPECT_EQ(t.nodes[-1].index, -1);
    EXPECT_EQ(t.find_bone(1), BoneTree::NONE) << "no head bone";
    EXPECT_EQ(t.find_bone(4), 0);

    BoneTree copy(t);
    EXPECT_NE(copy.block, t.block);
    EXPECT_EQ(children(copy, BoneTree::ROOT), children(t, BoneTree::ROOT));
}

TEST_F(BoneTrees, ChildrenFollowTheFileAndTheLastParentWins) {
    BoneTree t;
    ASSERT_EQ(read(t, am3_bytes({{0, "bip01", {3, 1}}, {2, "b", {1}}, {1, "c", {}}})), 1);
    EXPECT_EQ(t.get_parent(1), 2) << "listed under 0, then under 2";
    EXPECT_EQ(children(t, 0), (std::vector<int32_t>{3}));
    EXPECT_EQ(children(t, 2), (std::vector<int32_t>{1}));
    EXPECT_EQ(children(t, BoneTree::ROOT), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(t.get_last_child(BoneTree::ROOT), 2);
    EXPECT_EQ(t.get_prev_sibling(2), 0);
    t.set_parent(3, BoneTree::NONE);
    EXPECT_EQ(t.get_parent(3), BoneTree::NONE);
    EXPECT_EQ(t.get_first_child(0), BoneTree::NONE);
}

TEST_F(BoneTrees, DamagedBoneFilesReadAsNoTree) {
    const std::vector<uint8_t> good = am3_bytes({{0, "bip01", {1}}, {1, "x", {}}});
    std::vector<std::vector<uint8_t>> bad = {
        am3_bytes({{-1, "a", {}}}),                   // negative index
        am3_bytes({{0, "a", {-2}}}),                  // negative child
        am3_bytes({{0, "a", {BoneTree::MAX_BONES}}}), // child beyond any tree
        am3_bytes({{70000000, "a", {}}}),             // index that would allocate without limit
        am3_bytes({{1, "a", {1}}}),                   // a bone its own child
        MeshBytes().i32(-1).b,                        // negative count
        MeshBytes().i32(1000000).b,                   // count beyond the bytes
    };
    std::vector<uint8_t> many_children = am3_bytes({{0, "a", {}}});
    many_children[4 + 4 + 50] = 0xFF; // child count far beyond the bytes
    bad.push_back(many_children);
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(n)); // every truncation
    const size_t names = bone_name_res.entries.size();
    for (size_t i = 0; i < bad.size(); ++i) {
        BoneTree t;
        EXPECT_EQ(read(t, bad[i]), 0) << i;
        EXPECT_EQ(t.bone_count, 0) << i;
    }
    EXPECT_EQ(bone_name_res.entries.size(), names) << "a damaged file adds no names";
}

TEST_F(BoneTrees, NeedsMapAndMakeMap) {
    struct Case {
        const char* what;
        int32_t model_n;
        std::vector<int32_t> model_ids;
        int32_t set_n;
        std::vector<int32_t> set_ids;
        int32_t needs;
        std::vector<int32_t> map; // one entry per set bone
    };
    const int32_t X = BoneTree::NONE;
    const Case cases[] = {
        {"same names, model has extra bones", 5, {4, 0, 1}, 3, {4, 0, 1}, 0, {0, X, 2}},
        {"set has more bones", 2, {4, 1}, 3, {4, 1, 0}, 1, {0, 1, X}},
        {"named bone at another index", 3, {4, 1, 3}, 3, {4, 3, 1}, 1, {0, 2, 1}},
        {"name the model lacks", 3, {4, 1, 0}, 3, {4, 2, 0}, 1, {0, X, X}},
        {"model without names", 3, {}, 3, {4, 1, 3}, 0, {0, 1, 2}},
        {"set without names maps by index", 2, {4, 1}, 2, {}, 0, {0, 1}},
        {"by index beyond the model", 2, {}, 4, {}, 1, {0, 1, X, X}},
    };
    for (const Case& c : cases) {
        BoneTree model, set;
        named(model, c.model_n, c.model_ids);
        named(set, c.set_n, c.set_ids);
        EXPECT_EQ(model.needs_map(set), c.needs) << c.what;
        std::vector<int32_t> map(c.map.size() + 2, 77);
        model.make_map(map.data(), int32_t(map.size()), set);
        std::vector<int32_t> expect = c.map;
        expect.push_back(X); // entries no bone reaches
        expect.push_back(X);
        EXPECT_EQ(map, expect) << c.what;
    }
    // A map shorter than the set's bones is written only as far as it goes.
    BoneTree model, set;
    named(model, 3, {4, 1, 3});
    named(set, 3, {3, 1, 4});
    int32_t map[3] = {55, 55, 55};
    model.make_map(map, 2, set);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 55);
}
