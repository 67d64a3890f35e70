// The unit portraits' head: hung on the body's bone of bone-name id 1, else on the tuning bone,
// and never on a bone the body does not have. A hand-made body of four bone nodes stands in for
// a loaded figure, so that every case of the skeleton can be built.
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "render/TransformNode.h"
#include "screens/staff/UnitPortrait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int32_t BODY_BONES = 4;

// A body of four bone nodes whose skeleton (when it has one) names its bones by these ids,
// and a head whose root node can be hung on them.
struct Figure {
    TransformNode bones[BODY_BONES];
    TransformNode head_root;
    AnimDef skeleton_set;
    Actor body, head;

    explicit Figure(const std::vector<int32_t>* name_ids) {
        body.from_parts = 1;
        body.bones = bones;
        body.bone_count = BODY_BONES;
        head.root = &head_root;
        if (name_ids) {
            auto* tree = new BoneTree;
            tree->create(int32_t(name_ids->size()));
            for (size_t i = 0; i < name_ids->size(); ++i)
                tree->nodes[i].name_id = (*name_ids)[i];
            skeleton_set.bone_tree = tree;
            body.anim_set = &skeleton_set;
        }
    }
    ~Figure() {
        head_root.set_parent(nullptr);
        // The nodes are the test's, not the actors'.
        body.bones = nullptr;
        body.bone_count = 0;
        body.anim_set = nullptr;
        head.root = nullptr;
        delete skeleton_set.bone_tree;
        skeleton_set.bone_tree = nullptr;
    }
    // The body bone the head hangs on, -1 when it hangs on none.
    int32_t hung_on() const {
        for (int32_t i = 0; i < BODY_BONES; ++i)
            if (head_root.parent == &bones[i]) return i;
        return head_root.parent ? -2 : -1;
    }
};
} // namespace

TEST(UnitPortraitHead, HangsOnBoneOneElseOnTheTuningBoneAndNeverPastTheBones) {
    const std::vector<int32_t> with_head = {5, 6, 1, 7};
    const std::vector<int32_t> without_head = {5, 6, 8, 7};
    const std::vector<int32_t> head_past_the_body = {5, 6, 8, 7, 9, 1}; // a skeleton larger than the body
    struct Case {
        const char* what;
        const std::vector<int32_t>* skeleton; // null: no bone tree
        int32_t tuning_bone;
        int32_t hung_on;
    };
    const Case cases[] = {
        {"bone id 1 found", &with_head, 3, 2},
        {"no bone id 1: the tuning bone", &without_head, 3, 3},
        {"no bone id 1, tuning 0: the first bone", &without_head, 0, 0},
        {"no bone tree: the tuning bone", nullptr, 1, 1},
        {"a tuning bone past the body's bones: unattached", &without_head, 7, -1},
        {"a negative tuning bone: unattached", &without_head, -1, -1},
        {"bone id 1 past the body's bones: unattached", &head_past_the_body, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figure f(c.skeleton);
        attach_portrait_head(&f.body, &f.head, c.tuning_bone);
        EXPECT_EQ(f.hung_on(), c.hung_on);
    }
}
