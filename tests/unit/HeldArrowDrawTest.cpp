// The arrow a person holds to be clicked, drawn on the offscreen device through the views' own
// refresh of unit actors: it shows in the colour a script gave it (green when the person may be
// spoken to, blue when busy), as the same marker standing on the floor does, not in the white of
// its bare model. The sample item tables and figures are the built game folder's.
#include "unit/SampleRoomDraw.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemTintedItem.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "shell/DisplayMode.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
class HeldArrowDraw : public SampleRoomDraw {
protected:
    Floor* floor = nullptr;
    Unit host;

    void SetUp() override {
        SampleRoomDraw::SetUp();
        floor = add_storey(14, 14, "arrow");
        ASSERT_NE(floor, nullptr);
        host.recno = 1;
        ASSERT_TRUE(dress_as_person(host, *floor));
        host.x = float(6 * 16 + 8), host.y = float(6 * 16 + 8);
        host.dir = ByteAngle(0);
        host.set_action(UnitAction(UnitAction::IDLE, 0, 0, 0), 0);
        host.anim_action = -1;
        // In front of the host, a little above, the whole figure and what it holds in view.
        look_from(eye, {float(6 * 16 + 8), float(6 * 16 + 8), 40.0f}, 1.5707964f, 0.3f, 260.0f);
    }
    void TearDown() override {
        host.release_all_held_items(-10, true);
        SampleRoomDraw::TearDown();
    }
    std::vector<uint32_t> picture(const std::vector<Actor*>& hidden = {}) {
        view.update_unit_actors(&host);
        render_hiding(hidden);
        return read_back_picture();
    }
};
} // namespace

TEST_F(HeldArrowDraw, TheHeldArrowShowsInTheColourItWasGiven) {
    struct Case {
        const char* name;
        uint8_t blue, green, red, alpha;
    };
    // The script's two colours (half see-through) and a full one.
    const Case cases[] = {{"green", 0, 255, 0, 128}, {"blue", 255, 0, 0, 128}, {"red", 0, 0, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.release_all_held_items(-10, true);
        ASSERT_NE(host.hold_item(Unit::ARROW_ITEM_TYPE, 'r', 0), 0) << "the sample arrow may be held";
        int32_t arrow = 0;
        char hand = 0;
        ASSERT_TRUE(host.find_held_item(Unit::ARROW_ITEM_TYPE, arrow, hand));
        ASSERT_NE(item_array.get(arrow)->as_tinted_item(), nullptr);
        host.set_arrow_colour(c.blue, c.green, c.red, c.alpha);
        for (int i = 0; i < 12; ++i) {
            sys.game_time_ms += 20, sys.frame_time_ms += 20;
            picture();
        }
        Actor* arrow_actor = BaseView::get_actor(item_array.get(arrow)->actor_id);
        ASSERT_NE(arrow_actor, nullptr) << "the views made the arrow's actor";

        // The arrow's own pixels: those that change when it is left out.
        const std::vector<uint32_t> with = picture();
        const std::vector<uint32_t> without = picture({arrow_actor});
        int32_t shown = 0, in_colour = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            if (with[i] == without[i]) continue;
            ++shown;
            const int32_t r = (with[i] >> 16) & 0xFF, g = (with[i] >> 8) & 0xFF, b = with[i] & 0xFF;
            const int32_t want = c.red ? r : c.green ? g : b;
            const int32_t other = std::max({c.red ? 0 : r, c.green ? 0 : g, c.blue ? 0 : b});
            in_colour += want > other + 40;
        }
        ASSERT_GT(shown, 30) << "the arrow is drawn";
        EXPECT_GT(in_colour * 10, shown * 9) << in_colour << " of " << shown << " pixels in its colour";
    }
}
