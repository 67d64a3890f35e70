// The interior view: which place it shows, its modes, its scene tests and the escape handling.
#include "core/CallLog.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

namespace {

bool logged_starting(const char* prefix) {
    for (const std::string& line : call_log.lines())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

class PlaceViewTest : public ::testing::Test {
protected:
    Place* place = nullptr;
    int16_t place_no = 0;
    void SetUp() override {
        call_log.start();
        place = new Place;
        place_no = int16_t(floor_array.add(place));
    }
    void TearDown() override {
        place_view.set_place(0);
        floor_array.del(place_no);
        call_log.stop();
        call_log.clear();
    }
};

TEST_F(PlaceViewTest, SetPlaceShowsTheFloorInThePlainMode) {
    place_view.mode = 3;
    place_view.set_place(place_no);
    EXPECT_EQ(place_view.mode, 0);
    EXPECT_EQ(place_view.place_id, place_no);
    EXPECT_EQ(place_view.get_place(), place);
}

TEST_F(PlaceViewTest, PlacingThePlayerUnitReplacesTheEarlierOne) {
    place_view.set_place(place_no);
    place->player_unit_id = 7;
    call_log.clear();
    place_view.place_player_unit(3, 10, 12, 2, "Mara");
    EXPECT_TRUE(call_log.contains("PlaceView::del_unit(7)"));
    EXPECT_TRUE(call_log.contains("PlaceView::clone_unit(3, 10, 12, 2, Mara)"));
}

TEST_F(PlaceViewTest, PlacingThePlayerUnitWithoutAPlaceMakesNothing) {
    place_view.set_place(0);
    EXPECT_EQ(place_view.place_player_unit(3, 10, 12, 2, "Mara"), 0);
    EXPECT_FALSE(logged_starting("PlaceView::clone_unit"));
}

} // namespace
