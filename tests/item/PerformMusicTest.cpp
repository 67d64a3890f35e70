// The music of hired performance groups, heard on the loopback device: of two groups playing on
// the restaurant's two stages only the one nearest the camera plays its tune, the music moves
// with the camera, and closing the restaurant silences it.
#include "../audio/AudioTestSupport.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cstring>

namespace {
// Plays two hired groups on two stages and listens to what reaches the loopback device. SetUp
// loads one tune, places the stages at different distances along x and gives both groups the same
// type, so the camera's position decides which of them is heard. The test moves the camera or
// changes the opening state, calls process_perform_groups() to let the firm choose again, and then
// checks the groups, the sound channel and the loudness.
class PerformMusic : public AudioTest {
protected:
    Firm firm;
    Floor floor;
    // Members of the fixture, not heap objects, so TearDown clears the item array without deleting
    // anything.
    ItemStage stages[2];
    PerformGroup* groups[2] = {};

    void SetUp() override {
        AudioTest::SetUp();
        sys.running = 1;
        sys.game_speed = 1;
        load_sounds("M_DUO,DUO.WAV,1,1.00,1.00,1.00,1000.0,100000.0,0.00,Y,N,,,0,0\n",
                    {{"DUO.WAV", wave("format 16 22050\ntone 440 200 0.8\n")}});
        enter_test_firm(firm, 1);
        firm.opening_state = 0;
        floor.recno = 1;
        floor.occupier_recno = 1;
        floor_array.floors = {&floor};
        PerformGroupType& duo = perform_group_res.types.emplace_back();
        duo.recno = 1;
        // The sound is found by name and used without a null test, so the sounds must be loaded
        // before this line.
        duo.music = sound_res.find("M_DUO")->number;
        base_view_init();
        // With the camera at 0 the stages are 100 and 900 away; at 1000 they are 900 and 100 away,
        // which swaps the nearest.
        const float at[2] = {100, 900};
        for (int k = 0; k < 2; ++k) {
            stages[k].recno = int16_t(k + 1);
            stages[k].floor = 1;
            stages[k].actor_id = base_view_actors->add(nullptr);
            BaseView::get_actor(stages[k].actor_id)->set_position_xyz(at[k], 0, 0);
        }
        item_array.items = {&stages[0], &stages[1]};
        for (int k = 0; k < 2; ++k) {
            groups[k] = perform_group_array.get(firm.hire_perform_group(1));
            ASSERT_NE(groups[k], nullptr);
            groups[k]->set_stage(k + 1);
            // Written directly to cover the whole day, without the fitting to the opening hours
            // that set_show_window() does.
            groups[k]->show_start = 0, groups[k]->show_end = 1440;
        }
    }
    void TearDown() override {
        // The groups are cleared while the view and the stages' actors still exist; the audio base
        // is shut down last, as it was started first.
        perform_group_array.clear();
        item_array.items.clear();
        base_view_deinit();
        perform_group_res.deinit();
        floor_array.floors.clear();
        forget_test_firms();
        city_view.camera_position[0] = 0;
        AudioTest::TearDown();
    }
};
} // namespace

TEST_F(PerformMusic, OnlyTheGroupNearestTheCameraIsHeard) {
    // Listens for a tenth of a second, as RATE / 10 samples.
    EXPECT_LT(loopback.peak(LoopbackDevice::RATE / 10), 50) << "silence before the show";
    city_view.camera_position[0] = 0;
    firm.process_perform_groups();
    EXPECT_TRUE(groups[0]->is_music_playing());
    EXPECT_FALSE(groups[1]->is_music_playing());
    EXPECT_EQ(firm.nearest_perform_group, groups[0]->recno);
    EXPECT_EQ(sound_man.get_channel(groups[0]->music_channel).owner, BaseView::get_actor(stages[0].actor_id))
        << "the tune follows the stage";
    EXPECT_GT(loopback.peak(LoopbackDevice::RATE / 10), 1000);

    city_view.camera_position[0] = 1000; // the camera moves to the other stage
    firm.process_perform_groups();
    EXPECT_FALSE(groups[0]->is_music_playing());
    EXPECT_TRUE(groups[1]->is_music_playing());
    EXPECT_EQ(firm.nearest_perform_group, groups[1]->recno);

    // The camera has not moved, so the silence comes from the closing alone, and the nearest group
    // goes back to 0.
    firm.opening_state = 2; // closed: the music stops
    firm.process_perform_groups();
    EXPECT_FALSE(groups[1]->is_music_playing());
    EXPECT_EQ(firm.nearest_perform_group, 0);
    // Takes a twentieth of a second and ignores it, so that the end of the stopped tune does not
    // count in the measurement below.
    loopback.peak(LoopbackDevice::RATE / 20);
    EXPECT_LT(loopback.peak(LoopbackDevice::RATE / 10), 50) << "nothing is heard any more";
}
