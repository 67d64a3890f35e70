// Decor replacement and the merge of selected decors into one static model, in the interior of
// the place view, with small models written into a scratch game folder: the merged file read
// back, the new decor, and what a failed write, a foreign vertex format, too few decors and a
// path outside the decor folder leave.
#include "PlaceEditFixture.h"

#include "city/Decor.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/VertexFormat.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <algorithm>

namespace {
class PlaceEditMerge : public PlaceEditFixture {
protected:
    void SetUp() override {
        PlaceEditFixture::SetUp();
        std::filesystem::current_path(scratch);
        std::filesystem::create_directories("MODEL/EXTERIOR/DECOR");
        write_model("A", 0xFF112233u);
        write_model("B", 0xFF445566u);
    }
    void TearDown() override {
        // The fixture's own teardown takes the decors' actors from the view before it frees
        // the decors; their models go last.
        PlaceEditFixture::TearDown();
        decor_info_array.deinit();
    }
    // A one-triangle model of one material: (0, 0, 0), (10, 0, 0), (0, 10, 0).
    static void write_model(const char* name, uint32_t diffuse) {
        Plane p;
        p.create(3, 1, 1, 1);
        auto* v = static_cast<VertexLit*>(p.own_vertices());
        v[0] = {0, 0, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        v[1] = {10, 0, 0, 0, 0, 1, 0xFFFFFFFF, 1, 0};
        v[2] = {0, 10, 0, 0, 0, 1, 0xFFFFFFFF, 0, 1};
        p.set_face(0, 0, 0, 1, 2);
        p.materials[0].init();
        p.materials[0].set_diffuse(diffuse);
        p.set_changed(Plane::CHANGED_ALL);
        File out;
        ASSERT_TRUE(out.file_create((std::string("MODEL/EXTERIOR/DECOR/") + name + ".SMO").c_str()));
        ASSERT_EQ(p.write_static(out), 1);
        out.file_close();
    }
    // A selected decor of the model at the position, shown by its actor.
    Decor* add_decor(const char* model, D3DVECTOR at, float dir = 0, float scale = 1) {
        DecorInfo* info = decor_info_array.find(model, "MODEL\\EXTERIOR\\DECOR\\");
        if (!info) info = decor_info_array.get_or_load(model, "MODEL\\EXTERIOR\\DECOR\\", 0);
        EXPECT_NE(info, nullptr) << model;
        Decor* d = decor_array.get(decor_array.add(0, place_no, info));
        d->set_position(at.x, at.y, at.z);
        d->set_h_dir(dir);
        d->scale = d->placed_scale = scale;
        d->selected = 1;
        EXPECT_NE(place_view.create_decor_actor(d), nullptr);
        return d;
    }
    static bool load_back(const char* path, Plane& out) {
        FileMem in;
        return in.file_open(path) && out.load_static(in, 0) == 1;
    }
};
} // namespace

// Two decors of one model and one of another become one file whose vertices start at the box's
// minimum and whose equal materials are folded, and one new selected decor at that corner.
TEST_F(PlaceEditMerge, ThreeDecorsBecomeOneModelAtTheBoxMinimum) {
    add_decor("A", {100, 50, 0});
    add_decor("A", {200, 60, 5});
    add_decor("B", {150, 40, 2});
    run("edit_merge_decor_to_smo", 4);
    const char* path = "MODEL/EXTERIOR/DECOR/0000000s.SMO";
    Plane back;
    ASSERT_TRUE(load_back(path, back));
    EXPECT_EQ(back.material_count, 2) << "the two decors of A share one material";
    EXPECT_EQ(back.face_count, 3);
    const auto* v = static_cast<const VertexLit*>(back.own_vertices());
    float min[3] = {1e9f, 1e9f, 1e9f}, max[3] = {-1e9f, -1e9f, -1e9f};
    for (int32_t i = 0; i < back.vertex_count; ++i) {
        const float p[3] = {v[i].x, v[i].y, v[i].z};
        for (int k = 0; k < 3; ++k)
            min[k] = std::min(min[k], p[k]), max[k] = std::max(max[k], p[k]);
    }
    EXPECT_NEAR(min[0], 0, 1e-3f);
    EXPECT_NEAR(min[1], 0, 1e-3f);
    EXPECT_NEAR(min[2], 0, 1e-3f);
    EXPECT_NEAR(max[0], 210 - 100, 1e-3f);
    EXPECT_NEAR(max[1], 70 - 40, 1e-3f);
    EXPECT_NEAR(max[2], 5, 1e-3f);

    ASSERT_EQ(place->decor_ids.count, 1);
    const Decor* merged = place->get_decor(1);
    EXPECT_STREQ(merged->model->name, "0000000S");
    EXPECT_FLOAT_EQ(merged->placed_position[0], 100);
    EXPECT_FLOAT_EQ(merged->placed_position[1], 40);
    EXPECT_FLOAT_EQ(merged->placed_position[2], 0);
    EXPECT_FLOAT_EQ(merged->placed_direction, 0);
    EXPECT_FLOAT_EQ(merged->placed_scale, 1);
    EXPECT_EQ(merged->selected, 1);
    EXPECT_EQ(editor_status_log().back(), "File MODEL\\EXTERIOR\\DECOR\\0000000s.SMO saved");

    // The next automatic name is the next free number; the merged model loads as a decor's.
    ASSERT_NE(place_view.create_decor_actor(place->get_decor(1)), nullptr);
    add_decor("A", {0, 0, 0});
    run("edit_merge_decor_to_smo", 4);
    EXPECT_TRUE(misc.is_file_exist("MODEL\\EXTERIOR\\DECOR\\0000001s.SMO"));
    EXPECT_EQ(merge_automatic_name(9999999), "MODEL\\EXTERIOR\\DECOR\\0000002s.SMO");
    EXPECT_EQ(merge_automatic_name(1), "") << "every name up to the last taken";
}

// A decor whose mesh has no format-1 vertices is reported and stays; one usable decor does
// nothing; a failed write keeps every decor and names the file; a dialog path outside the decor
// folder is refused before anything is merged.
TEST_F(PlaceEditMerge, WhatStaysWhenNothingIsMerged) {
    Decor* a = add_decor("A", {10, 10, 0});
    Decor* b = add_decor("B", {30, 10, 0});
    BaseView::get_actor(b->actor_id)->get_def()->get_mesh()->convert_vertex_format(2, nullptr);
    run("edit_merge_decor_to_smo", 4);
    EXPECT_EQ(platform_message_box_last_text(),
              "ActorDef of Decor not using Vertex3d, skipping...\n\n[MODEL\\EXTERIOR\\DECOR\\B]");
    EXPECT_EQ(editor_status_log().back(), "Only one decor is selected.");
    EXPECT_EQ(place->decor_ids.count, 2);
    EXPECT_FALSE(misc.is_file_exist("MODEL\\EXTERIOR\\DECOR\\0000000s.SMO"));
    b->selected = 0;

    add_decor("A", {50, 10, 0});
    add_decor("A", {70, 10, 0});
    const std::string unwritable = (scratch / "MODEL/EXTERIOR/DECOR/MISSING/X.SMO").string();
    run("edit_merge_decor_to_smo", 5, {}, {unwritable});
    EXPECT_EQ(place->decor_ids.count, 4) << "the decors stay when the file cannot be written";
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(platform_message_box_last_text(), "Error writing file: \"" + unwritable + "\"");

    platform_message_box_reset_log();
    run("edit_merge_decor_to_smo", 5, {}, {(scratch / "ELSEWHERE.SMO").string()});
    EXPECT_NE(platform_message_box_last_text().find("ELSEWHERE.SMO"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(scratch / "ELSEWHERE.SMO"));
    EXPECT_EQ(place->decor_ids.count, 4);
    EXPECT_EQ(platform_file_dialog_requests().back().title, "(^_^) Save models as SMO (^_^)");
}

// Every selected decor gives way to a decor of the chosen model at its position, direction and
// scale; the others stay.
TEST_F(PlaceEditMerge, ReplacementCopiesPositionDirectionAndScale) {
    add_decor("A", {10, 20, 3}, 0.5f, 2.0f);
    add_decor("A", {40, 20, 0}, 1.0f, 1.5f);
    Decor* kept = add_decor("A", {70, 20, 0});
    kept->selected = 0;
    run("edit_replace_decor_model", 1, {}, {""}); // cancelled
    EXPECT_EQ(place->decor_ids.count, 3);
    run("edit_replace_decor_model", 1, {}, {(scratch / "MODEL/EXTERIOR/DECOR/B.SMO").string()});
    ASSERT_EQ(place->decor_ids.count, 3);
    int32_t replaced = 0;
    for (int32_t i = 1; i <= 3; ++i) {
        const Decor* d = place->get_decor(i);
        if (d == kept) continue;
        ++replaced;
        EXPECT_STREQ(d->model->name, "B");
        const bool first = d->placed_position[0] == 10;
        EXPECT_FLOAT_EQ(d->placed_position[1], 20);
        EXPECT_FLOAT_EQ(d->placed_position[2], first ? 3 : 0);
        EXPECT_FLOAT_EQ(d->placed_direction, first ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(d->placed_scale, first ? 2.0f : 1.5f);
    }
    EXPECT_EQ(replaced, 2);
    EXPECT_STREQ(kept->model->name, "A");
    EXPECT_EQ(platform_file_dialog_requests().back().initial_folder, "MODEL\\EXTERIOR\\DECOR\\");
    EXPECT_EQ(city_edit_state.replace_folder, (scratch / "MODEL/EXTERIOR/DECOR/").string())
        << "the chosen folder is remembered for the next replacement";
}

// The decor mode's model and preview: a new model keeps the preview where it stood, turned as it
// was; the angle and the height go to the preview and to the values a new preview starts with;
// without a preview nothing is asked.
TEST_F(PlaceEditMerge, TheDecorModesModelPreviewAngleAndHeight) {
    const std::string a_path = (scratch / "MODEL/EXTERIOR/DECOR/A.SMO").string();
    const std::string b_path = (scratch / "MODEL/EXTERIOR/DECOR/B.SMO").string();
    run("edit_choose_decor_model", 1, {}, {a_path});
    ASSERT_NE(place_view.decor_model, nullptr);
    EXPECT_STREQ(place_view.decor_model->name, "A");
    EXPECT_EQ(city_edit_state.city_placement_model, nullptr) << "the city's own stays";
    run("edit_enter_decor_angle", 1, {"90"});
    EXPECT_TRUE(editor_prompt_titles().empty()) << "no preview: not asked";

    Actor* preview = place_view.add_actor(place_view.decor_model->get_mesh(), OBJ_DECOR_GHOST, place_view.decor_model);
    preview->set_position(D3DVECTOR{5, 6, 7});
    preview->set_yaw(0.3f);
    place_view.decor_preview = preview;
    run("edit_choose_decor_model", 1, {}, {b_path});
    ASSERT_STREQ(place_view.decor_model->name, "B");
    ASSERT_NE(place_view.decor_preview, nullptr);
    EXPECT_EQ(place_view.decor_preview->get_def(), place_view.decor_model->get_mesh()) << "made again of B";
    EXPECT_FLOAT_EQ(place_view.decor_preview->get_position().x, 5);
    EXPECT_FLOAT_EQ(place_view.decor_preview->get_position().z, 7);
    EXPECT_NEAR(place_view.decor_preview->get_yaw(), 0.3f, 1e-5f);

    run("edit_enter_decor_angle", 1, {"90"});
    EXPECT_EQ(editor_prompt_titles().back(), "Enter rotation angle");
    EXPECT_NEAR(place_view.decor_preview->get_yaw(), 1.5707963f, 1e-5f);
    EXPECT_NEAR(place_view.decor_preview_yaw, 1.5707963f, 1e-5f);
    run("edit_enter_decor_height", 1, {"12"});
    EXPECT_FLOAT_EQ(place_view.decor_preview->get_position().z, 12);
    EXPECT_FLOAT_EQ(place_view.decor_preview->get_position().x, 5);
    EXPECT_FLOAT_EQ(place_view.decor_preview_height, 12);
    place_view.delete_actor(place_view.decor_preview);
    place_view.decor_preview = nullptr;
    decor_info_array.release(place_view.decor_model);
    place_view.decor_model = nullptr;
}
