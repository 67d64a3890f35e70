// A button's click sound on the loopback sound device: a click plays "I_BUTTON" at the
// listener (a sound at the origin), a button without a sound plays nothing.
#include "shell/PushInput.h"
#include "../audio/AudioTestSupport.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/Button.h"

namespace {
int32_t draws(Button*, uint8_t) {
    return 1;
}

class ButtonSound : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        load_sounds("I_BUTTON,CLICK.WAV,1,1.00,1.00,1.00,1000.0,100000.0,1.00,N,Y,,,0,0\n",
                    {{"CLICK.WAV", wave("format 16 22050\ntone 2400 12 0.8\n")}});
        select_display_mode(0);
        // Flushed here and in TearDown, so that a press left in the queue can't reach another
        // test.
        input_device.flush();
    }
    void TearDown() override {
        input_device.flush();
        AudioTest::TearDown();
    }
    static void click(int32_t x, int32_t y) { push_left_press(x, y, 100000); }
};
} // namespace

TEST_F(ButtonSound, AClickPlaysTheButtonSoundAtTheListener) {
    // Away from the origin, so a sound left at 0, 0, 0 would fail the position checks below.
    sound3d.listener->set_position(-100, 5, 7);
    Button b;
    ASSERT_EQ(b.init_custom(10, 10, 59, 39, draws, 0, 0, 1, 1, 1), 1);
    ASSERT_EQ(b.disp(1), 1);
    click(20, 20);
    ASSERT_EQ(b.detect(), 1);
    AlSource* s = sound_man.get_channel(1).source;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_state(), AL_STATE_PLAYING);
    EXPECT_EQ(s->get_queued(), 1);
    EXPECT_FLOAT_EQ(s->position[0], -100.0f);
    EXPECT_FLOAT_EQ(s->position[1], 5.0f);
    EXPECT_FLOAT_EQ(s->position[2], 7.0f);

    Button quiet;
    ASSERT_EQ(quiet.init_custom(100, 10, 149, 39, draws, 0, 0, 1, 1, 1), 1);
    // A button has a click sound unless told otherwise, as b shows, so it is cleared explicitly.
    quiet.set_sound("");
    ASSERT_EQ(quiet.disp(1), 1);
    click(110, 20);
    // The click must still register; otherwise the silence would prove nothing.
    ASSERT_EQ(quiet.detect(), 1);
    // Channel 1 may still be playing the first click, so a second sound is looked for on channel
    // 2, where having no source also counts as silence.
    const AlSource* other = sound_man.get_channel(2).source;
    EXPECT_TRUE(!other || other->get_state() != AL_STATE_PLAYING) << "nothing more was played";
}
