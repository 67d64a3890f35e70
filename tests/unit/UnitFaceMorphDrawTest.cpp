// A face playing a morph script, drawn on the offscreen device through the views' own refresh of
// the unit's actors: the sample woman's head takes its morph targets from the head's .MDA, the
// sample script SMILE moves them, and the picture changes with the script's keys.
#include "unit/SampleRoomDraw.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/MorphData.h"
#include "people/UnitCustomer.h"
#include "scene/ActorArray.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitAction.h"
#include "unit/UnitMorph.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <vector>

namespace {
class FaceMorphDraw : public SampleRoomDraw {
protected:
    Floor* floor = nullptr;
    UnitCustomer guest;

    void SetUp() override {
        SampleRoomDraw::SetUp();
        floor = add_storey(10, 10, "face");
        ASSERT_NE(floor, nullptr);

        guest.recno = 1;
        guest.floor_recno = int16_t(floor->recno);
        guest.unit_type = Unit::TYPE_CUSTOMER;
        guest.appearance.clear();
        guest.appearance.model_class = int16_t(model_res.find_class("WOMAN"));
        guest.appearance.head = int16_t(model_res.find_head("HEAD_F", guest.appearance.model_class));
        guest.appearance.body = int16_t(model_res.find_body("BODY_F", guest.appearance.model_class));
        ASSERT_GT(int(guest.appearance.head), 0);
        ASSERT_GT(int(guest.appearance.body), 0);
        guest.anim_set = animation_res(model_res.get_class(guest.appearance.model_class)->anim_set);
        guest.x = guest.y = 64;
        guest.dir = ByteAngle(0);
        guest.set_action(UnitAction(UnitAction::IDLE, 0, 0, 0), 0);
        // Close on the face, from the front.
        look_from(eye, {72.0f, 72.0f, 74.0f}, 1.5707964f, 0.1f, 70.0f);
    }
    void TearDown() override {
        guest.free_morphs();
        SampleRoomDraw::TearDown();
    }
    // The picture at a game time: the morph step, the views' refresh and the draw. The display
    // clock stays put, so the body's own animation holds its pose.
    std::vector<uint32_t> picture_at(uint32_t game_ms) {
        sys.game_time_ms = game_ms;
        guest.process_morphs();
        view.update_unit_actors(&guest);
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BACK, 1.0f, 0);
        eye.render(1);
        return read_back_picture();
    }
    static int64_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int64_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    static int64_t drawn(const std::vector<uint32_t>& a) {
        int64_t n = 0;
        for (uint32_t p : a)
            n += (p | 0xFF000000u) != BACK;
        return n;
    }
};
} // namespace

TEST_F(FaceMorphDraw, TheSampleSmileChangesTheFaceBetweenItsKeys) {
    // Without a script the head has no morph targets. The body holds its pose, so that only
    // the face can change the picture.
    picture_at(1000);
    Actor* body = BaseView::get_actor(guest.actor_recno);
    ASSERT_NE(body, nullptr);
    body->speed = 0;
    const std::vector<uint32_t> plain = picture_at(1000);
    ASSERT_GT(drawn(plain), 2000) << "the figure is in the picture";
    Actor* head = BaseView::get_actor(guest.actor_aux);
    ASSERT_NE(head, nullptr) << "the head's actor";
    EXPECT_EQ(head->morph_count, 0);
    EXPECT_EQ(differing(plain, picture_at(2000)), 0);

    // SCRIPT\UNIT\SMILE.txt: the mouth a little open at 0 s, the smile at 1 s.
    ASSERT_TRUE(guest.load_morph_script("SMILE"));
    ASSERT_EQ(guest.morph_count(), 3);
    sys.game_time_ms = 10000;
    guest.start_morphs(0);
    const std::vector<uint32_t> opening = picture_at(10000);
    ASSERT_EQ(head->morph_count, 1) << "the head's targets, from HEAD_F.MDA";
    MorphData* face = head->morphs[0];
    const int32_t mouth = face->find_target("MOUTH_A"), smile = face->find_target("EXSMILE");
    ASSERT_NE(mouth, 0);
    ASSERT_NE(smile, 0);
    EXPECT_EQ(guest.morph_buffer[size_t(mouth - 1)], 0.2f);
    EXPECT_GT(differing(plain, opening), 0) << "the mouth opens a little";

    const std::vector<uint32_t> smiling = picture_at(11000);
    EXPECT_EQ(guest.morph_buffer[size_t(smile - 1)], 1.0f);
    EXPECT_GT(differing(opening, smiling), 20) << "the smile shows";
    EXPECT_LT(differing(opening, smiling), drawn(plain) / 4) << "only the face moves";

    // With every weight at 0 the face is the head's own shape: the targets fit its mesh.
    guest.free_morphs();
    const std::vector<float> none(size_t(face->target_count), 0.0f);
    face->set_weights(none.data());
    EXPECT_EQ(differing(plain, picture_at(12000)), 0);
}

// The look of a unit whose head can move its face brings the talking face (SCRIPT\UNIT\TALK):
// at rest its face is the head's own shape; started, as a conversation's "morph_start" does,
// the mouth moves with the keys; stopped, the face is at rest again. A head without targets
// brings no script.
TEST_F(FaceMorphDraw, TheLookBringsTheTalkingFaceThatMovesOnlyWhileStarted) {
    picture_at(1000);
    Actor* body = BaseView::get_actor(guest.actor_recno);
    ASSERT_NE(body, nullptr);
    body->speed = 0;
    const std::vector<uint32_t> plain = picture_at(1000);

    guest.load_look_morphs();
    ASSERT_EQ(guest.morph_count(), 5);
    EXPECT_STREQ(guest.get_morph(0)->script, Unit::FACE_SCRIPT);
    EXPECT_EQ(differing(plain, picture_at(5000)), 0) << "not talking: the face at rest";
    Actor* head = BaseView::get_actor(guest.actor_aux);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->morph_count, 1) << "the face's targets, taken for the script";

    sys.game_time_ms = 10000;
    guest.start_morphs(1);
    const std::vector<uint32_t> open = picture_at(10000);
    EXPECT_GT(differing(plain, open), 20) << "the mouth opens";
    EXPECT_LT(differing(plain, open), drawn(plain) / 4) << "only the face moves";
    EXPECT_GT(differing(open, picture_at(10600)), 0) << "and half closes";
    guest.stop_morphs();
    EXPECT_EQ(differing(plain, picture_at(10700)), 0) << "stopped: at rest";

    // The man's chef head (HEAD_C) has no face targets: no script.
    guest.appearance.head = int16_t(model_res.find_head("HEAD_C", 0));
    ASSERT_GT(int(guest.appearance.head), 0);
    guest.load_look_morphs();
    EXPECT_EQ(guest.morph_count(), 0);
}
