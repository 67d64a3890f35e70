#pragma once
// The mouse and the keyboard as buffered devices over SDL's event queue.
//
// The game reads its devices as lists of records, each one change of one axis, button or
// key, stamped with the time it happened and with a sequence number that counts across
// both devices, so that mouse and keyboard records can be merged back into the order in
// which things happened. Records are taken from SDL's queue only as there is room for
// them, so a slow reader loses nothing; SDL's own key repeats, text input, joystick and
// touch events are dropped, since the game makes its own repeats and polls its controllers.
//
// A stream delivers records only while acquired; what happens while it is not (the window
// lost the focus) is thrown away, and acquiring starts from an empty buffer.
#include <cstdint>
#include <vector>

struct SDL_Window;

struct InputRecord {
    uint32_t offset;   // mouse: an INPUT_MOUSE_* value; keyboard: the scan code
    uint32_t data;     // axes: the signed motion; buttons and keys: 0x80 set while down
    uint32_t time;     // when it happened, in the `Misc::get_time` clock
    uint32_t sequence; // one count across mouse and keyboard
    // Mouse axes and buttons: the pointer's window position after the motion, or where it was
    // when the button went down or up (a press may come with no motion before it).
    int32_t x, y;
};

// Offsets of mouse records.
enum : uint32_t {
    INPUT_MOUSE_X = 0,
    INPUT_MOUSE_Y = 4,
    INPUT_MOUSE_WHEEL = 8,
    INPUT_MOUSE_LEFT = 12,
    INPUT_MOUSE_RIGHT = 13,
    INPUT_MOUSE_MIDDLE = 14,
};

// Results of the stream operations.
enum : int32_t {
    INPUT_OK = 0,
    INPUT_NO_EFFECT = 1, // already acquired or already unacquired
    INPUT_NOT_ACQUIRED = -1,
};

// Wheel motion of one notch; what the mouse reports as its wheel granularity.
constexpr int32_t INPUT_WHEEL_NOTCH = 120;

class InputStream {
public:
    enum Kind : uint8_t { MOUSE, KEYBOARD };

    // One stream of each kind exists at a time; creating a second of a kind replaces the
    // first's place in the intake (the first then reads nothing).
    static InputStream* create(Kind kind, int32_t buffer_size);
    void release();

    // Lets the system deliver what happened since the last call (the window layer does
    // the same whenever it looks for messages).
    static void gather();

    int32_t acquire();
    int32_t unacquire();
    bool is_acquired() const { return acquired; }
    // Takes up to `count` records, oldest first; `count` becomes the number taken.
    int32_t read(InputRecord* records, int32_t& count);
    int32_t wheel_granularity() const { return kind == MOUSE ? INPUT_WHEEL_NOTCH : 0; }

private:
    friend struct InputIntake;
    InputStream(Kind kind, int32_t buffer_size);
    ~InputStream();

    Kind kind;
    bool acquired = false;
    std::vector<InputRecord> ring;
    int32_t head = 0;
    int32_t count = 0;

    int32_t room() const { return int32_t(ring.size()) - count; }
    void append(InputRecord r);
};

// The lock keys as the system keeps them.
void input_lock_keys(bool& num_lock, bool& caps_lock, bool& scroll_lock);
// The pointer's position relative to the window's client area, also before a window (not full
// screen) has heard of the mouse (the pointer may rest over it without moving); false when it
// is unknown.
bool input_pointer_position(SDL_Window* window, int& x, int& y);
