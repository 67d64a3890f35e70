// The kiosk of Baytown's stage on the whole program over the sample data: a free game begun from
// the title's sandbox row, the city map opened with the M key and the kiosk's cell clicked, which
// sends the city camera there; the drawn city shows the kiosk's facade in the bands of its atlas.
// Every input goes through the frame loop.
#include "PlayerInput.h"
#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "scene/View3D.h"
#include "shell/DisplayMode.h"
#include "screens/hud/MiniMap.h"
#include "view/CityView.h"

#include <cmath>
#include <cstring>

namespace {
class KioskRoad : public PlayerInput {
protected:
    static Decor* kiosk(City* city) {
        for (int32_t i = 1; i <= city->decor_ids.count; ++i)
            if (Decor* d = city->get_decor(i); d && d->model && !std::strcmp(d->model->name, "KIOSK02")) return d;
        return nullptr;
    }
};
} // namespace

TEST_F(KioskRoad, TheMapSendsTheCameraToTheKioskWhoseFacadeShowsItsBands) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    City* city = city_view.get_city();
    ASSERT_NE(city, nullptr);
    Decor* decor = kiosk(city);
    ASSERT_NE(decor, nullptr) << "the stage places the kiosk";
    const float x = decor->placed_position[0], y = decor->placed_position[1], z = decor->placed_position[2];

    // The middle of the map's cell of the kiosk (columns mirrored, a cell drawn as a square of
    // the map's cell size), the camera going to the clicked cell.
    key(0x32); // M
    ASSERT_EQ(mini_map.visible, 1);
    input_frame();
    const int32_t cell_x = int32_t(std::lround(x / 256.0f)), cell_y = int32_t(y / 256.0f);
    const int32_t k = mini_map.cell_pixels();
    const int32_t px = mini_map.panel_left + 47 + (city->width - 1 - cell_x) * k + k / 2,
                  py = 70 + cell_y * k + k / 2;
    click_at(px, py);
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.x, float(cell_x * 256));
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.y, float(cell_y * 256));
    key(0x32);
    ASSERT_EQ(mini_map.visible, 0);
    for (int32_t i = 0; i < 10; ++i)
        input_frame();

    // The front (towards -y) faces the camera as the game frames it. Its middle column shows
    // the base band (the door row's blue) low, the middle band (sand) in the middle and the top
    // band (the roof's red) high: each the atlas's colour under one light.
    const View3D* view = city_view.view3d;
    ASSERT_LT(view->eye[1], y - 80) << "the camera sees the kiosk's front";
    struct Band {
        const char* name;
        float height;
        uint32_t atlas;
    } bands[] = {{"base", 20, 0x2060A0}, {"middle", 100, 0xE0C070}, {"top", 188, 0xA03020}};
    auto seen_at = [&](float h) {
        int32_t sx = 0, sy = 0;
        float depth = 0;
        EXPECT_TRUE(city_view.view3d->project({x + 40, y - 80, z + h}, &sx, &sy, &depth));
        EXPECT_TRUE(sx >= 0 && sy >= 0 && sx < cur_display_mode.width && sy < cur_display_mode.height);
        return screen_pixel(sx, sy) & 0xFFFFFF;
    };
    double light[3][3] = {};
    for (int32_t b = 0; b < 3; ++b) {
        const uint32_t seen = seen_at(bands[b].height);
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t shift = 16 - 8 * c;
            light[b][c] = double(seen >> shift & 0xFF) / double(bands[b].atlas >> shift & 0xFF);
        }
        EXPECT_GT(light[b][0], 0.2) << bands[b].name << " " << std::hex << seen;
    }
    for (int32_t b : {0, 2})
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(light[b][c], light[1][c], 0.08) << bands[b].name << " channel " << c;
    // Nothing of the kiosk above its top.
    EXPECT_GT(pixel_gap(seen_at(240), seen_at(188)), 40);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
