// Portals: their corners and sides, the planes seen through them, the traversal of portal
// mode and the second view.
#include "render/VgaBuf.h"
#include "scene/Portal.h"
#include "scene/DefaultSceneView.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Sectors along +x, 20 wide; the camera stands in the first, looking along +x.
class PortalTest : public ::testing::Test, protected DefaultSceneView {
protected:
    void SetUp() override {
        open_scene_view();
        look_from(0);
    }

    void look_from(float x, int32_t projection = 0) {
        ViewCamera cam = view.camera;
        cam.target = {x, 0, 0};
        cam.distance = 1;
        cam.projection = projection;
        view.set_camera(&cam);
        view.update_matrices();
    }

    Sector* sector(float x0, float x1) {
        Sector* s = scene.add_sector();
        s->reset({{x0, -10, -10}, {x1, 10, 10}});
        return s;
    }

    // A square opening in the plane x = at, centred on (y, z), normal +x.
    static void square(Portal& p, float at, float half = 5, float y = 0, float z = 0) {
        p.set_corners({at, y - half, z - half}, {at, y + half, z - half}, {at, y + half, z + half},
                      {at, y - half, z + half});
    }

    int32_t index_of(const Sector* s) const {
        for (int32_t i = 0; i < scene.visible_count; ++i)
            if (scene.visible[i] == s) return i;
        return -1;
    }
};
} // namespace

TEST_F(PortalTest, CornersPlaneBoxAndSides) {
    Portal p;
    square(p, 10);
    EXPECT_NEAR(p.plane.a, 1, 1e-6);
    EXPECT_NEAR(p.plane.d, -10, 1e-5);
    EXPECT_FLOAT_EQ(p.box.min.y, -5);
    EXPECT_FLOAT_EQ(p.box.max.z, 5);

    // Given in bow-tie order, the middle corners are stored swapped.
    Portal bow;
    bow.set_corners({10, -5, -5}, {10, 5, -5}, {10, -5, 5}, {10, 5, 5});
    EXPECT_FLOAT_EQ(bow.corners[1].y, -5);
    EXPECT_FLOAT_EQ(bow.corners[1].z, 5);
    EXPECT_FLOAT_EQ(bow.corners[2].y, 5);
    EXPECT_FLOAT_EQ(bow.corners[2].z, -5);
    Portal plain;
    plain.set_corners({10, -5, -5}, {10, 5, -5}, {10, 5, 5}, {10, -5, 5});
    EXPECT_FLOAT_EQ(plain.corners[1].y, 5);

    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    EXPECT_FALSE(p.link(a, 1, nullptr, 1));
    ASSERT_TRUE(p.link(a, 1, b, 0));
    EXPECT_EQ(p.back, a) << "a's centre lies behind the plane";
    EXPECT_EQ(p.front, b);
    EXPECT_EQ(p.back_visible, 1);
    EXPECT_EQ(p.front_visible, 0);
    EXPECT_EQ(p.get_other_sector(a), b);
    EXPECT_EQ(p.get_other_sector(b), a);
    EXPECT_EQ(p.get_other_sector(nullptr), nullptr);
    EXPECT_EQ(a->get_portal_count(), 1);
    EXPECT_EQ(b->get_portal_count(), 1);
}

TEST_F(PortalTest, VisibilityBySideAndFlags) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    Portal p;
    square(p, 10);
    p.link(a, 1, b, 1);
    EXPECT_TRUE(p.is_visible_from(a, &view));
    EXPECT_FALSE(p.is_visible_from(b, &view)) << "the camera is behind the plane, not in front";
    // On the plane itself neither side sees through.
    look_from(10);
    EXPECT_FALSE(p.is_visible_from(a, &view));
    EXPECT_FALSE(p.is_visible_from(b, &view));
    // The back sector never sees through a portal whose front is not visible.
    p.front_visible = 0;
    look_from(0);
    EXPECT_FALSE(p.is_visible_from(a, &view));
    // Outside the view: not visible.
    p.front_visible = 1;
    Portal aside;
    square(aside, 10, 3, 100);
    aside.link(a, 1, b, 1);
    EXPECT_FALSE(aside.is_visible_from(a, &view));
}

TEST_F(PortalTest, ClipPlanesThroughTheEdges) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    Portal p;
    square(p, 10, 3);
    p.link(a, 1, b, 1);
    PlaneEq out[6];
    int32_t n = -1;
    EXPECT_FALSE(p.clip_planes(b, &view, nullptr, 0, out, n));
    EXPECT_EQ(n, -1);
    ASSERT_TRUE(p.clip_planes(a, &view, nullptr, 0, out, n));
    ASSERT_EQ(n, 4);
    // The edge planes keep the portal's middle inside and a point beside it outside.
    const D3DVECTOR middle = {20, 0, 0}, beside = {20, 15, 0};
    int inside_middle = 0, inside_beside = 0;
    for (int i = 0; i < n; ++i) {
        inside_middle += plane_eq_distance(out[i], middle) >= 0;
        inside_beside += plane_eq_distance(out[i], beside) >= 0;
    }
    EXPECT_EQ(inside_middle, 4);
    EXPECT_LT(inside_beside, 4);

    // Three edge planes and five kept incoming planes: only the first six are kept.
    const PlaneEq below = {0, 0, 1, 100}; // everything above z = -100: no edge outside
    const PlaneEq cut = {0, 0, -1, 2};    // z <= 2: the top edge (z = 3) lies outside
    const PlaneEq in[6] = {cut, cut, cut, cut, cut, below};
    ASSERT_TRUE(p.clip_planes(a, &view, in, 6, out, n));
    EXPECT_EQ(n, 6);
    EXPECT_NE(out[2].c, -1.0f);
    EXPECT_EQ(out[3].c, -1.0f);
    EXPECT_EQ(out[4].c, -1.0f);
    EXPECT_EQ(out[5].c, -1.0f);
}

TEST_F(PortalTest, OrthographicCameraKeepsOnlyIncomingPlanes) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    Portal p;
    square(p, 10);
    p.link(a, 1, b, 1);
    look_from(0, 1);
    PlaneEq out[6];
    int32_t n = -1;
    ASSERT_TRUE(p.clip_planes(a, &view, nullptr, 0, out, n));
    EXPECT_EQ(n, 0);
    const PlaneEq in[2] = {{0, 0, -1, 0}, {0, 0, 1, 100}};
    ASSERT_TRUE(p.clip_planes(a, &view, in, 2, out, n));
    ASSERT_EQ(n, 1) << "only the plane a whole edge lies outside of";
    EXPECT_EQ(out[0].c, -1.0f);
    EXPECT_TRUE(p.inside_planes(in, 0));
    EXPECT_TRUE(p.inside_planes(in, 2));
    const PlaneEq away = {-1, 0, 0, 0}; // x <= 0: the portal at x = 10 is wholly outside
    EXPECT_FALSE(p.inside_planes(&away, 1));
}

TEST_F(PortalTest, TraversalFollowsPortalsInOrderReached) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    Sector* c = sector(30, 50);
    Sector* unreached = sector(-50, -30);
    Portal ab, bc;
    square(ab, 10, 3);
    square(bc, 30, 3);
    ab.link(a, 1, b, 1);
    bc.link(b, 1, c, 1);
    view.sector_cache = 1;
    scene.update_visible_sectors(&view);
    EXPECT_EQ(view.cached_sector, a);
    ASSERT_EQ(scene.visible_count, 3);
    EXPECT_EQ(scene.visible[0], a);
    EXPECT_EQ(scene.visible[1], b);
    EXPECT_EQ(scene.visible[2], c);
    EXPECT_EQ(index_of(unreached), -1);
    EXPECT_EQ(a->clip_plane_count, 0);
    EXPECT_EQ(b->clip_plane_count, 4);
    EXPECT_EQ(c->clip_plane_count, 4);
    EXPECT_EQ(ab.direction, 0) << "opened from its back sector";
    EXPECT_TRUE(ab.clip_done && bc.clip_done);

    // Out of every sector: the tree walk decides, no sector is cached.
    look_from(500);
    scene.update_visible_sectors(&view);
    EXPECT_EQ(view.cached_sector, nullptr);
}

TEST_F(PortalTest, TwoPortalsIntoOneSectorStallAndDrawItUnclipped) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    Portal low, high;
    square(low, 10, 1.5f, 0, -2.5f);
    square(high, 10, 1.5f, 0, 2.5f);
    low.link(a, 1, b, 1);
    high.link(a, 1, b, 1);
    view.sector_cache = 1;
    scene.update_visible_sectors(&view);
    ASSERT_EQ(scene.visible_count, 2);
    EXPECT_EQ(b->incoming, 2);
    EXPECT_EQ(b->clip_ready, 1);
    EXPECT_EQ(b->clip_plane_count, 0) << "drawn without portal clipping";

    // A portal outside the camera sector's planes is dropped: the sector comes in through
    // the other one alone and is clipped by it.
    const PlaneEq upper_only = {0, 0, 1, 0}; // z >= 0
    view.add_clip_plane(upper_only);
    scene.update_visible_sectors(&view);
    ASSERT_EQ(scene.visible_count, 2);
    EXPECT_EQ(b->incoming, 1);
    EXPECT_EQ(low.opened, 0);
    EXPECT_EQ(b->clip_plane_count, 4);
    view.clear_clip_planes();
}

TEST_F(PortalTest, RemovingLeavesNoDanglingEntries) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    auto* p = new Portal;
    square(*p, 10);
    p->link(a, 1, b, 1);
    b->remove_portal(p);
    EXPECT_EQ(a->get_portal_count(), 0);
    EXPECT_EQ(b->get_portal_count(), 0);
    EXPECT_EQ(p->front, nullptr);
    a->remove_portal(p); // again: nothing left to do
    delete p;            // its creator still owns it

    // A portal outliving its sectors forgets them; one deleted first leaves their lists.
    Portal kept;
    square(kept, 10);
    kept.link(a, 1, b, 1);
    {
        Portal gone;
        square(gone, 10);
        gone.link(a, 1, b, 1);
    }
    EXPECT_EQ(a->get_portal_count(), 1);
    scene.remove_sector(a);
    EXPECT_EQ(kept.back, nullptr);
    EXPECT_EQ(kept.front, b);
}

TEST_F(PortalTest, SecondViewLooksThroughThePortal) {
    Sector* a = sector(-10, 10);
    Sector* b = sector(10, 30);
    Portal p;
    square(p, 10);
    p.link(a, 1, b, 1);
    View3D second;
    EXPECT_FALSE(p.setup_view(b, &view, &second));
    ASSERT_TRUE(p.setup_view(a, &view, &second));
    EXPECT_EQ(second.scene, &scene);
    EXPECT_EQ(second.width, view.width);
    EXPECT_EQ(second.camera.target.x, view.camera.target.x);
    ASSERT_EQ(second.get_clip_plane_count(), 4);
    EXPECT_NE(second.test_box({{19, -1, -1}, {21, 1, 1}}), 0);
    EXPECT_EQ(second.test_box({{19, 14, -1}, {21, 16, 1}}), 0) << "beside the opening";
    look_from(0, 1);
    ASSERT_TRUE(p.setup_view(a, &view, &second));
    EXPECT_EQ(second.get_clip_plane_count(), 0);
}
