/*
 * Exercises the buffered mouse and keyboard streams by pushing synthetic SDL events and reading
 * them back as InputRecords. The fixture creates and acquires one stream of each kind for each
 * test; both draw on SDL's one event queue, so the tests also check that reading one device does
 * not lose or reorder the other's input. Records carry a sequence number shared by the two
 * streams, which is how order across devices is checked. Pushes must come after acquire, since
 * input from before it is dropped.
 */
#include "platform/InputStream.h"

#include "core/Misc.h"
#include "platform/ScanCodes.h"
#include "platform/SdlInputPush.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
// The count passed to read() is capacity on the way in and records delivered on the way out, so
// the vector is cut to it. The spare element keeps data() pointing at real storage even when most
// is 0.
std::vector<InputRecord> read_all(InputStream* s, int32_t most) {
    std::vector<InputRecord> out(size_t(most) + 1);
    int32_t n = most;
    EXPECT_EQ(s->read(out.data(), n), INPUT_OK);
    out.resize(size_t(n));
    return out;
}

class InputStreamTest : public testing::Test {
protected:
    void SetUp() override {
        // The sizes 200 and 16 are the same limits the tests pass to read_all.
        mouse = InputStream::create(InputStream::MOUSE, 200);
        keyboard = InputStream::create(InputStream::KEYBOARD, 16);
        // SDL's queue outlives a test, so leftovers are flushed before acquiring.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pushed_pointer_x = pushed_pointer_y = 0;
        ASSERT_EQ(mouse->acquire(), INPUT_OK);
        ASSERT_EQ(keyboard->acquire(), INPUT_OK);
    }
    void TearDown() override {
        keyboard->release();
        mouse->release();
    }
    InputStream* mouse = nullptr;
    InputStream* keyboard = nullptr;
};
} // namespace

TEST_F(InputStreamTest, RecordsKeepTheOrderOfEventsAcrossBothDevices) {
    const uint32_t before = Misc::get_time();
    push_key(SDL_SCANCODE_A, true);
    push_motion(10, 20, 3, -2);
    push_key(SDL_SCANCODE_A, true, 1); // SDL's own repeat: the game makes its own
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    SDL_PushEvent(&text);
    SDL_Event axis = {};
    axis.type = SDL_JOYAXISMOTION;
    SDL_PushEvent(&axis);
    push_button(SDL_BUTTON_LEFT, true);
    push_key(SDL_SCANCODE_F24, true); // no game code: dropped
    push_wheel(1, false);
    push_button(SDL_BUTTON_X1, true); // the game has no use for it
    push_key(SDL_SCANCODE_A, false);

    // The keyboard is drained first although mouse events lie between its two; those must still be
    // there for the mouse read.
    const std::vector<InputRecord> keys = read_all(keyboard, 16);
    const std::vector<InputRecord> moves = read_all(mouse, 200);
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(moves.size(), 4u);
    // 0x1E is the scan code of A; data is 0x80 for a press and 0 for a release.
    EXPECT_EQ(keys[0].offset, 0x1Eu);
    EXPECT_EQ(keys[0].data, 0x80u);
    EXPECT_EQ(keys[1].offset, 0x1Eu);
    EXPECT_EQ(keys[1].data, 0u);

    // One motion event becomes two records, X then Y, each with its signed delta in data and the
    // pointer position in x and y.
    EXPECT_EQ(moves[0].offset, INPUT_MOUSE_X);
    EXPECT_EQ(int32_t(moves[0].data), 3);
    EXPECT_EQ(moves[0].x, 10);
    EXPECT_EQ(moves[0].y, 20);
    EXPECT_EQ(moves[1].offset, INPUT_MOUSE_Y);
    EXPECT_EQ(int32_t(moves[1].data), -2);
    EXPECT_EQ(moves[1].y, 20);
    EXPECT_EQ(moves[2].offset, INPUT_MOUSE_LEFT);
    EXPECT_EQ(moves[2].data, 0x80u);
    EXPECT_EQ(moves[3].offset, INPUT_MOUSE_WHEEL);
    EXPECT_EQ(int32_t(moves[3].data), INPUT_WHEEL_NOTCH);

    // One sequence across both devices, in the order things happened.
    const uint32_t order[] = {keys[0].sequence,  moves[0].sequence, moves[1].sequence,
                              moves[2].sequence, moves[3].sequence, keys[1].sequence};
    // Subtracting unsigned and testing the sign survives counter wrap: 0xFFFFFFFF - 0 reads as -1,
    // still "earlier".
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(int32_t(order[i - 1] - order[i]), 0) << i;

    // Time stamps are in the game's clock.
    for (const InputRecord& r : keys) {
        // A stamp may fall up to 5 before the time taken at the start, but never after the
        // present.
        EXPECT_LE(int32_t(before - r.time), 5);
        EXPECT_LE(int32_t(r.time - Misc::get_time()), 0);
    }
}

// Under a clock that stands in for the system's (a test's, moved by its frames), an event is
// stamped with that clock's time when it is taken in, however long it waited in SDL's queue.
TEST_F(InputStreamTest, AStandInClockStampsEventsWhenTakenIn) {
    Misc::time_source = [] { return uint32_t(500000); };
    push_key(SDL_SCANCODE_A, true);
    push_button(SDL_BUTTON_LEFT, true);
    // A wait taken off the clock would show up as a stamp below 500000.
    SDL_Delay(40);
    const std::vector<InputRecord> keys = read_all(keyboard, 16);
    const std::vector<InputRecord> moves = read_all(mouse, 200);
    // Reset before the ASSERTs, which return early on failure and would leave the fixed clock in
    // place for later tests.
    Misc::time_source = nullptr;
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(keys[0].time, 500000u);
    EXPECT_EQ(moves[0].time, 500000u);
}

TEST_F(InputStreamTest, AFullBufferLeavesEventsQueuedInsteadOfLosingThem) {
    // Twenty events against room for 16: even i presses, odd i releases, over the consecutive
    // scancodes A to T.
    for (int i = 0; i < 20; ++i)
        push_key(SDL_Scancode(SDL_SCANCODE_A + i), (i & 1) == 0);
    push_motion(1, 1, 1, 0);

    std::vector<InputRecord> first = read_all(keyboard, 16);
    EXPECT_EQ(first.size(), 16u);
    // Read while four key events are still waiting, so the motion has to get past them and yet
    // keep a later sequence number.
    const std::vector<InputRecord> moves = read_all(mouse, 200);
    std::vector<InputRecord> rest = read_all(keyboard, 16);
    ASSERT_EQ(rest.size(), 4u);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_GT(int32_t(moves[0].sequence - rest.back().sequence), 0); // it came after every key

    first.insert(first.end(), rest.begin(), rest.end());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[size_t(i)].offset, scan_code_from_sdl(SDL_SCANCODE_A + i));
        EXPECT_EQ(first[size_t(i)].data, (i & 1) == 0 ? 0x80u : 0u);
    }
}

TEST_F(InputStreamTest, NothingIsDeliveredWhileNotAcquired) {
    // B is queued while acquired but never read, C while unacquired; neither may appear after the
    // next acquire.
    push_key(SDL_SCANCODE_B, true);
    EXPECT_EQ(keyboard->unacquire(), INPUT_OK);
    EXPECT_EQ(keyboard->unacquire(), INPUT_NO_EFFECT);
    push_key(SDL_SCANCODE_C, true);
    InputRecord r[16];
    int32_t n = 16;
    EXPECT_EQ(keyboard->read(r, n), INPUT_NOT_ACQUIRED);
    // A failed read still writes the count, so a caller looping over n sees no records.
    EXPECT_EQ(n, 0);

    // Acquiring starts afresh: what came before is not the game's.
    EXPECT_EQ(keyboard->acquire(), INPUT_OK);
    EXPECT_EQ(keyboard->acquire(), INPUT_NO_EFFECT);
    EXPECT_TRUE(read_all(keyboard, 16).empty());
    push_key(SDL_SCANCODE_D, true);
    const std::vector<InputRecord> keys = read_all(keyboard, 16);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].offset, 0x20u);
}

TEST_F(InputStreamTest, WheelAndButtons) {
    push_wheel(-2, false);
    push_wheel(1, true); // a flipped wheel turns the other way
    push_wheel(0.5f, false);
    push_button(SDL_BUTTON_MIDDLE, true, 31, 47); // no motion before: the button tells where
    push_button(SDL_BUTTON_RIGHT, false, 32, 48);
    const std::vector<InputRecord> moves = read_all(mouse, 200);
    ASSERT_EQ(moves.size(), 5u);
    // At 120 a notch: -2 gives -240, a flipped 1 gives -120, and half a notch gives 60 rather than
    // being rounded away.
    EXPECT_EQ(int32_t(moves[0].data), -240);
    EXPECT_EQ(int32_t(moves[1].data), -120);
    EXPECT_EQ(int32_t(moves[2].data), 60);
    EXPECT_EQ(moves[3].offset, INPUT_MOUSE_MIDDLE);
    EXPECT_EQ(moves[3].data, 0x80u);
    EXPECT_EQ(moves[3].x, 31);
    EXPECT_EQ(moves[3].y, 47);
    EXPECT_EQ(moves[4].offset, INPUT_MOUSE_RIGHT);
    EXPECT_EQ(moves[4].data, 0u);
    EXPECT_EQ(moves[4].x, 32);
    EXPECT_EQ(moves[4].y, 48);
    EXPECT_EQ(mouse->wheel_granularity(), INPUT_WHEEL_NOTCH);
}
