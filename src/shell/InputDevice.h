#pragma once
// The mouse, the keyboard and up to four game controllers as one object, `input_device`.
//
// It keeps a live state (pointer position and wheel, held buttons, the motion of this
// frame, modifier and lock keys, held arrows, the controllers) and a queue of discrete
// events (button and key presses and releases) from which exactly one becomes the frame's
// current event. Screens and views test that event with the area tests below, so the
// interface reacts to at most one click or key per frame, and a click is judged where the
// button went down or up, not where the pointer is when the test runs.
//
// Positions are pixels of the current display mode: in full screen the pointer moves by
// the mouse's relative motion (times the game's mouse speed) inside the bounds; in a
// window it follows the system pointer, scaled from the client area to the display mode.
#include "shell/Controller.h"
#include "shell/ControllerState.h"

#include <cstdint>

class InputStream;
struct InputRecord;
struct SDL_Window;

enum EventKind : int32_t {
    EVENT_LEFT_PRESS = 0,
    EVENT_RIGHT_PRESS = 1,
    EVENT_KEY_PRESS = 2,
    EVENT_CONTROL_PRESS = 3,
    EVENT_LEFT_RELEASE = 4,
    EVENT_RIGHT_RELEASE = 5,
    EVENT_KEY_RELEASE = 6,
    EVENT_CONTROL_RELEASE = 7,
};

// Mouse-button arguments of the tests.
enum : int32_t { BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_EITHER = 2 };

// The last press and release of one mouse button that became current.
struct ButtonRecord {
    int32_t press_x, press_y;
    int32_t release_x, release_y;
    int32_t clicks; // 1 single, 2 double ...; 0 after the other button was pressed
    uint32_t press_time, release_time;
};

struct InputEvent {
    int32_t kind;  // EventKind
    uint32_t time; // ms
    uint16_t mods; // `key_mods` when queued
    int32_t x, y;  // pointer position when queued
    int32_t key;   // scan code of key events, else 0
    uint8_t slot;  // controller events: slot and logical button, else 0
    uint8_t control;
    ControllerState state; // the state of controller `slot` (slot 0 for mouse and key events)
};

class InputDevice {
public:
    static constexpr int QUEUE_SIZE = 20;
    static constexpr int CONTROLLER_SLOTS = 4;
    static constexpr int MOUSE_BUFFER = 200;
    static constexpr int KEYBOARD_BUFFER = 16;
    static constexpr uint32_t DOUBLE_CLICK_MS = 300;
    static constexpr int32_t DOUBLE_CLICK_DISTANCE = 5;
    static constexpr uint32_t CLICK_MS = 200;

    uint8_t initialised = 0;
    uint8_t suspended = 0;
    uint8_t resync_pending = 0;   // the next poll re-reads the lock keys first
    SDL_Window* window = nullptr; // the window whose client area pointer positions refer to
    InputStream* mouse_dev = nullptr;
    InputStream* keyboard_dev = nullptr;
    int32_t mouse_x = 0, mouse_y = 0; // relative to the origin
    int32_t mouse_z = 0;              // wheel position, between `wheel_min` and `wheel_max`
    int32_t left_down = 0, right_down = 0, middle_down = 0; // 1, 2 and 4 while held
    int32_t delta_x = 0, delta_y = 0, delta_z = 0;          // latest motion of each axis this frame
    int32_t last_delta_x = 0, last_delta_y = 0, last_delta_z = 0;
    int32_t total_x = 0, total_y = 0, total_z = 0; // running sums, never reset
    uint16_t key_mods = 0;                         // KeyModBits
    uint16_t arrow_keys = 0;                       // ArrowKeyBits
    ControllerState controller_state[CONTROLLER_SLOTS];
    Controller controller[CONTROLLER_SLOTS];
    int32_t bound_x1 = 0, bound_y1 = 0, bound_x2 = 0, bound_y2 = 0; // full-screen pointer bounds (inclusive)
    int32_t wheel_min = 0, wheel_max = 0;
    int32_t bound_mode = 0; // 0 rectangle, 1 diamond
    uint32_t repeat_delay = 500;
    uint32_t repeat_rate = 100;
    int32_t wheel_step = 0;
    int32_t origin_x = 0, origin_y = 0; // the cursor is drawn at mouse + origin
    uint16_t event_mods = 0;
    uint8_t event_is_mouse = 0;
    uint8_t event_is_controller = 0;
    int32_t event_kind = 0;
    ButtonRecord left_button = {};
    ButtonRecord right_button = {};
    int32_t event_key = 0;
    int32_t event_char = 0;
    uint32_t event_time = 0;
    uint32_t last_poll_time = 0;
    uint8_t event_controller = 0;
    uint8_t event_button = 0;
    ControllerState event_controller_state;
    uint8_t left_held = 0, right_held = 0;
    uint32_t held_since[2] = {};
    int32_t drag_value[2] = {};
    int32_t repeat_key = 0, repeat_char = 0;
    uint32_t repeat_time = 0;
    InputEvent queue[QUEUE_SIZE] = {};
    int32_t queue_write = 0, queue_read = 0;

    InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
    ~InputDevice();

    // Life cycle. `instance` is kept for symmetry with the window layer and not used.
    void init(void* instance, SDL_Window* window);
    void deinit();
    void suspend();
    void resume();

    // Per frame: poll after the frame is drawn, then fetch the frame's event.
    int32_t poll();
    int32_t fetch_event();
    void end_frame();
    void flush();

    // Event posting.
    void push_event(const InputEvent& event);
    void push_key_down(int32_t scan, uint32_t time);
    void push_key_up(int32_t scan, uint32_t time);
    void push_controller_down(int32_t slot, int32_t control, uint32_t time);
    void push_controller_up(int32_t slot, int32_t control, uint32_t time);

    // Keyboard.
    int32_t process_key(int32_t scan, uint32_t data, uint32_t time);
    void resync_locks();
    int32_t get_key_repeat_count() const;

    // Controllers.
    int32_t enumerate_controller(int32_t number);
    int32_t poll_controllers();

    // Tests of the current event and state; rectangles are inclusive, `button` is BUTTON_*.
    int32_t is_mouse_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    int32_t is_mouse_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                 int32_t cy) const;
    int32_t is_button_down_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button) const;
    int32_t is_pressed_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button) const;
    int32_t is_pressed_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                                   int32_t button) const;
    int32_t is_double_pressed_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button) const;
    int32_t is_double_pressed_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                          int32_t cy, int32_t button) const;
    int32_t get_press_count_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button) const;
    int32_t get_press_count(int32_t button) const;
    int32_t get_press_count_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                        int32_t cy, int32_t button) const;
    int32_t is_released_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button) const;
    int32_t is_released(int32_t button) const;
    int32_t is_released_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                                    int32_t button) const;
    int32_t is_clicked_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button) const;
    int32_t is_clicked(int32_t button) const;
    int32_t is_clicked_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                                   int32_t button) const;
    int32_t is_held_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button,
                            uint32_t ms) const;
    int32_t is_button_down(int32_t button) const;
    int32_t get_wheel_step() const { return wheel_step; }

    // The cursor.
    void hide_cursor();
    void show_cursor();
    void set_cursor_exclusion(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void clear_cursor_exclusion();

    // Bounds and origin.
    void set_bounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mode);
    void reset_bounds();
    void set_origin(int32_t x, int32_t y, int32_t* saved);
    void restore_origin(const int32_t* saved);
    void shift_press_positions(int32_t dx, int32_t dy);

    void set_drag_value(int32_t button, int32_t value);
    int32_t get_drag_value(int32_t button) const;
    void clear_clicks();

    // True unless the window is full screen.
    bool is_windowed() const;

private:
    void process_mouse_record(const InputRecord& r, bool& moved, int32_t& result);
    void move_axis(int32_t axis, const InputRecord& r);
    int32_t to_mode(int32_t axis, int32_t client_coord) const;
    bool follow_pointer(int32_t axis, int32_t client_coord);
    void queue_event(int32_t kind, uint32_t time, int32_t key, int32_t slot, int32_t control);
    int32_t match_press(int32_t button, int32_t kind_left, int32_t kind_right) const;
    void draw_cursor();
};

// 1 when (px, py) lies inside or on the edge of the triangle; the corners go clockwise on
// screen (y growing downward), the other order contains no point.
int32_t point_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t px,
                          int32_t py);

extern InputDevice input_device;
