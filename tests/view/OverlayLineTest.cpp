// Guide lines of the views as the player sees them: a line's colour and alpha are its
// vertices', so a translucent line lets what lies under it show through.
#include "mesh/PlaneDrawFixture.h"

#include "view/BaseView.h"

#include <gtest/gtest.h>

namespace {
class OverlayLine : public PlaneDrawFixture {
protected:
    BaseView base{"test"};

    // The middle of a horizontal line across the picture, drawn over black.
    uint32_t line_over_black(const uint8_t rgba[4]) {
        Plane* plane = Plane::make_new(4, 1);
        plane->create(0, 0, 0, 0);
        base.draw_line({-0.9f, 0, 0.5f}, {0.9f, 0, 0.5f}, rgba, plane);
        clear();
        begin();
        plane->draw(&view, 2);
        end();
        Plane::free_plane(plane);
        return at(0, 0);
    }
};
} // namespace

TEST_F(OverlayLine, ALineBlendsByItsVertexAlpha) {
    struct Case {
        uint8_t alpha;
        int red; // over black
    } cases[] = {{255, 255}, {128, 128}};
    for (const Case& c : cases) {
        const uint8_t red[4] = {255, 0, 0, c.alpha};
        expect_rgb(line_over_black(red), c.red, 0, 0, 8);
    }
}
