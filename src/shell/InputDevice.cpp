/*
 * Turns raw mouse and keyboard records into a live state and a ring of queued events, and answers
 * questions about the event that is current. `poll` merges the records of both streams by
 * sequence, updates pointer, wheel and buttons at once, and queues presses and releases with a
 * snapshot of pointer and modifiers. `fetch_event` adds the controller events, takes one event off
 * the ring and copies it into the `event_` fields and the button records. The press, release and
 * click tests read those copies, so they depend on the last fetch and not on the last poll. `init`
 * has to come first, as `poll` does nothing before it or while suspended.
 */
#include "shell/InputDevice.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "platform/InputStream.h"
#include "platform/JoystickDevice.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/KeyChar.h"
#include "shell/MouseCursor.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace {
// `poll` acquires the streams anew on each call, so a result of no effect has to count as success
// like a fresh acquisition.
bool acquired(int32_t result) {
    return result == INPUT_OK || result == INPUT_NO_EFFECT;
}

// The upper limit is tested last, so crossed limits yield `hi`: clamp(5, 10, 3) goes to 10 and
// then to 3. `std::clamp` would be undefined there, and the diamond insets in `move_axis` can
// cross.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// Where a test looks: a rectangle with inclusive edges, a triangle, or anywhere.
struct Rect {
    int32_t x1, y1, x2, y2;
    bool contains(int32_t x, int32_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

struct Triangle {
    int32_t ax, ay, bx, by, cx, cy;
    bool contains(int32_t x, int32_t y) const { return point_in_triangle(ax, ay, bx, by, cx, cy, x, y); }
};

struct Anywhere {
    bool contains(int32_t, int32_t) const { return true; }
};

// Tries the left button (0) then the right (1) as `button` allows; 1 or 2 for the first that
// passes, 0 when neither does.
template <class Test> int32_t which_button(int32_t button, Test test) {
    if ((button == BUTTON_LEFT || button == BUTTON_EITHER) && test(0)) return 1;
    if ((button == BUTTON_RIGHT || button == BUTTON_EITHER) && test(1)) return 2;
    return 0;
}

// Takes a button index, 0 or 1, not the 1 or 2 that `which_button` returns.
const ButtonRecord& record_of(const InputDevice& d, int b) {
    return b == 0 ? d.left_button : d.right_button;
}

// A press event of the button whose click count passes `count_ok`, pressed inside `shape`.
template <class Shape, class CountOk>
int32_t press_test(const InputDevice& d, const Shape& shape, int32_t button, CountOk count_ok) {
    // `fetch_event` clears this flag when the queue is empty but leaves `event_kind` as it was.
    // Without the check an old press would pass again, and so would the initial kind 0, which
    // equals EVENT_LEFT_PRESS.
    if (!d.event_is_mouse) return 0;
    return which_button(button, [&](int b) {
        const ButtonRecord& r = record_of(d, b);
        return d.event_kind == (b == 0 ? EVENT_LEFT_PRESS : EVENT_RIGHT_PRESS) && count_ok(r.clicks) &&
               shape.contains(r.press_x, r.press_y);
    });
}

// `press_test` returns 1 or 2, so one is taken off to get back to the record's index. A third
// quick press inside the shape gives 3.
template <class Shape> int32_t press_count(const InputDevice& d, const Shape& shape, int32_t button) {
    const int32_t b = press_test(d, shape, button, [](int32_t c) { return c > 0; });
    return b ? record_of(d, b - 1).clicks : 0;
}

// A release event of the button, released inside `shape`; with `click` also a single press
// held no longer than a click lasts.
template <class Shape>
int32_t release_test(const InputDevice& d, const Shape& shape, int32_t button, bool click) {
    // Needed for the same reason as in `press_test`; `clear_clicks` also uses this flag to drop
    // the current mouse event.
    if (!d.event_is_mouse) return 0;
    return which_button(button, [&](int b) {
        const ButtonRecord& r = record_of(d, b);
        if (d.event_kind != (b == 0 ? EVENT_LEFT_RELEASE : EVENT_RIGHT_RELEASE)) return false;
        if (!shape.contains(r.release_x, r.release_y)) return false;
        // Exactly one press is required, so the release that ends a double click does not count,
        // nor does one after the other button was pressed, which sets `clicks` to 0. A hold of 200
        // ms still passes and 201 does not; the unsigned difference stays right when the clock
        // wraps.
        return !click || (r.clicks == 1 && r.release_time - r.press_time <= InputDevice::CLICK_MS);
    });
}

bool one_click(int32_t c) {
    return c == 1;
}
bool two_clicks(int32_t c) {
    return c == 2;
}
} // namespace

// A point is inside when the cross product with each of the three edges is not negative. For the
// corners (0,0), (10,0), (0,10) the point (2,2) gives 20, 60 and 20 and is inside, while (8,8)
// gives -60 at the second edge and is outside.
int32_t point_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t px,
                          int32_t py) {
    // The parameters are 64 bits wide so that the products of two coordinate differences do not
    // overflow.
    auto edge = [&](int64_t xi, int64_t yi, int64_t xj, int64_t yj) {
        return (xi - px) * (yj - yi) - (yi - py) * (xj - xi) >= 0;
    };
    return edge(ax, ay, bx, by) && edge(bx, by, cx, cy) && edge(cx, cy, ax, ay);
}

// After an explicit `deinit` the stream pointers are null, so this second call does not release
// them again.
InputDevice::~InputDevice() {
    deinit();
}

// ---------------------------------------------------------------- life cycle

void InputDevice::init(void*, SDL_Window* win) {
    // Set first because `to_mode` scales by this window's size and `is_windowed` reads its flags.
    window = win;
    int x = 0, y = 0;
    if (input_pointer_position(window, x, y)) {
        mouse_x = to_mode(0, x);
        mouse_y = to_mode(1, y);
    }
    mouse_z = (cur_display_mode.wheel_min + cur_display_mode.wheel_max) / 2;

    mouse_dev = InputStream::create(InputStream::MOUSE, MOUSE_BUFFER);
    if (!mouse_dev) error_report.fatal("Failed creating mouse interface from DirectInput");
    mouse_dev->acquire();
    keyboard_dev = InputStream::create(InputStream::KEYBOARD, KEYBOARD_BUFFER);
    if (!keyboard_dev) error_report.fatal("Failed creating keyboard interface from DirectInput");
    keyboard_dev->acquire();

    resync_locks();

    // `enumerate_controller` looks for slots without a device, so the slots are cleared before it
    // runs.
    for (int i = 0; i < CONTROLLER_SLOTS; ++i)
        controller[i].clear();
    const int32_t attached = JoystickDevice::attached_count();
    for (int32_t n = 0; n < attached; ++n)
        if (!enumerate_controller(n)) break;
    // Each state gets a pointer to the controller in the same slot; it has to be set after the
    // state is reset, which would overwrite it.
    for (int i = 0; i < CONTROLLER_SLOTS; ++i) {
        controller_state[i] = ControllerState();
        controller_state[i].controller = &controller[i];
        controller[i].index = i;
    }

    // Copies the limits from `cur_display_mode`, which must be filled in before `init`. In full
    // screen it also pulls the starting pointer inside them.
    reset_bounds();
    origin_x = origin_y = 0;
    queue_write = queue_read = 0;

    // A device that reports no granularity gets the standard notch, so `wheel_step` does not stay
    // 0.
    wheel_step = mouse_dev->wheel_granularity();
    if (wheel_step == 0) wheel_step = INPUT_WHEEL_NOTCH;

    last_poll_time = Misc::get_time();
    drag_value[0] = drag_value[1] = 0;
    suspended = 0;
    // Set last, once both streams exist: `poll`, `suspend` and `resume` use the streams without a
    // null check and rely on this flag.
    initialised = 1;
}

// Clears `initialised` before the streams go away, so that `poll`, `suspend` and `resume` leave
// the null pointers alone. Each device is unacquired before it is released or cleared.
void InputDevice::deinit() {
    initialised = 0;
    for (Controller& c : controller) {
        if (c.device) c.device->unacquire();
        c.clear();
    }
    if (keyboard_dev) {
        keyboard_dev->unacquire();
        keyboard_dev->release();
        keyboard_dev = nullptr;
    }
    if (mouse_dev) {
        mouse_dev->unacquire();
        mouse_dev->release();
        mouse_dev = nullptr;
    }
    window = nullptr;
}

// The flag is set even before `init`, but `init` resets it. Repeated calls do nothing, so
// suspensions do not nest: one `resume` ends them.
void InputDevice::suspend() {
    if (suspended) return;
    suspended = 1;
    if (!initialised) return;
    for (Controller& c : controller)
        if (c.device) c.device->unacquire();
    mouse_dev->unacquire();
    keyboard_dev->unacquire();
}

void InputDevice::resume() {
    if (!suspended) return;
    suspended = 0;
    if (!initialised) return;
    mouse_dev->acquire();
    keyboard_dev->acquire();
    for (Controller& c : controller)
        if (c.device) c.device->acquire();
    // Lock keys can be toggled while the keyboard is given up. Reading them is left to the next
    // `poll`, which does it after acquiring the streams and before handling new records.
    resync_pending = 1;
}

// Without a window this is true, so the full-screen clamping in `reset_bounds` is skipped then.
// SDL's desktop full screen contains the same flag bit and counts as full screen too.
bool InputDevice::is_windowed() const {
    return !window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
}

// ---------------------------------------------------------------- polling

int32_t InputDevice::poll() {
    if (!initialised || suspended) return 0;
    InputStream::gather();
    const bool read_mouse = acquired(mouse_dev->acquire());
    const bool read_keyboard = acquired(keyboard_dev->acquire());
    if (resync_pending) {
        resync_locks();
        resync_pending = 0;
    }

    int32_t result = 0;
    bool moved = false;
    // A second pass picks up what did not fit into the first or arrived during it. Stopping at two
    // bounds the work of one call, even under steady input.
    for (int pass = 0; pass < 2; ++pass) {
        InputRecord mouse_recs[MOUSE_BUFFER];
        InputRecord key_recs[KEYBOARD_BUFFER];
        // The counts go in as the buffer capacities and come back as the number of records read.
        int32_t mouse_count = MOUSE_BUFFER, key_count = KEYBOARD_BUFFER;
        if (!read_mouse || mouse_dev->read(mouse_recs, mouse_count) != INPUT_OK) mouse_count = 0;
        if (!read_keyboard || keyboard_dev->read(key_recs, key_count) != INPUT_OK) key_count = 0;
        if (mouse_count == 0 && key_count == 0) break;

        // Merge the two lists back into the order in which things happened.
        int32_t m = 0, k = 0;
        while (m < mouse_count || k < key_count) {
            // Order matters because a button event stores the modifiers and pointer of its moment:
            // with Shift pressed just before a click, the key has to be processed first.
            bool take_key = k < key_count;
            if (m < mouse_count && k < key_count)
                take_key = int32_t(mouse_recs[m].sequence - key_recs[k].sequence) > 0;
            if (take_key) {
                const InputRecord& r = key_recs[k++];
                if (process_key(int32_t(r.offset), r.data, r.time)) result = 1;
            } else {
                process_mouse_record(mouse_recs[m++], moved, result);
            }
        }
        last_poll_time = Misc::get_time();
    }
    // Drawn once after all records, not once per motion.
    if (moved) draw_cursor();
    return result;
}

void InputDevice::process_mouse_record(const InputRecord& r, bool& moved, int32_t& result) {
    // In a window a button says where the pointer is, also when no motion came before it (the
    // pointer rested there since the window opened): the press counts there.
    const bool button = r.offset == INPUT_MOUSE_LEFT || r.offset == INPUT_MOUSE_RIGHT || r.offset == INPUT_MOUSE_MIDDLE;
    // The single `|` is deliberate: `||` would skip the y axis whenever x had moved, and the press
    // would be queued with a stale y.
    if (button && is_windowed() && (follow_pointer(0, r.x) | follow_pointer(1, r.y))) moved = true;
    switch (r.offset) {
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y: {
        const int32_t before_x = mouse_x, before_y = mouse_y;
        move_axis(r.offset == INPUT_MOUSE_X ? 0 : 1, r);
        // In full screen a motion record counts as movement even when the bounds stop the pointer;
        // in a window the position must really change.
        if (!is_windowed() || mouse_x != before_x || mouse_y != before_y) moved = true;
        break;
    }
    case INPUT_MOUSE_WHEEL:
        // `delta_z` keeps just the latest record, while `total_z` sums the motion even when
        // `mouse_z` is already at its limit.
        delta_z = int32_t(r.data);
        total_z += delta_z;
        mouse_z = clamp(mouse_z + delta_z, wheel_min, wheel_max);
        moved = true;
        break;
    case INPUT_MOUSE_LEFT:
        if (r.data & 0x80) {
            // The live flag changes here, at poll time; `left_held` follows when `fetch_event`
            // reaches the queued event.
            left_down = 1;
            queue_event(EVENT_LEFT_PRESS, r.time, 0, 0, 0);
        } else {
            left_down = 0;
            queue_event(EVENT_LEFT_RELEASE, r.time, 0, 0, 0);
            reset_bounds(); // letting the left button go ends any drag confinement
        }
        result = 1;
        break;
    case INPUT_MOUSE_RIGHT:
        right_down = (r.data & 0x80) ? 2 : 0;
        queue_event(right_down ? EVENT_RIGHT_PRESS : EVENT_RIGHT_RELEASE, r.time, 0, 0, 0);
        result = 1;
        break;
    case INPUT_MOUSE_MIDDLE:
        middle_down = (r.data & 0x80) ? 4 : 0;
        // The middle button has no event kind, so it shows up in `middle_down` and in the result
        // of `poll`, not in the queue.
        result = 1;
        break;
    default:
        break;
    }
}

// One axis record: axis 0 is x, 1 is y.
void InputDevice::move_axis(int32_t axis, const InputRecord& r) {
    // In a window the record's pointer position is used instead of its relative motion, and
    // neither the mouse speed nor the bounds apply.
    if (is_windowed()) {
        follow_pointer(axis, axis == 0 ? r.x : r.y);
        return;
    }
    int32_t& pos = axis == 0 ? mouse_x : mouse_y;
    int32_t& delta = axis == 0 ? delta_x : delta_y;
    int32_t& total = axis == 0 ? total_x : total_y;

    const int32_t raw = int32_t(r.data);
    // The product is cut to a whole number and then kept at one pixel or more in the direction of
    // the motion: at speed 0 a raw 3 gives 1 and a raw -3 gives -1.
    int32_t d = raw * game_option.mouse_speed;
    if (raw < 0 && d > -1) d = -1; // a motion never vanishes, whatever the speed
    if (raw > 0 && d < 1) d = 1;
    delta = d;
    // Summed before clamping, so the total keeps growing while the pointer rests against a bound.
    total += d;
    pos += d;
    if (bound_mode == 0) {
        pos = axis == 0 ? clamp(pos, bound_x1, bound_x2) : clamp(pos, bound_y1, bound_y2);
    } else if (axis == 0) {
        // The range narrows by one pixel at both ends for each pixel the other axis is off centre.
        // With bounds 0 to 100 on both axes and `mouse_y` at 20, the inset is 30 and x stays
        // within 30 to 70.
        const int32_t inset = std::abs(mouse_y - (bound_y1 + bound_y2) / 2);
        pos = clamp(pos, bound_x1 + inset, bound_x2 - inset);
    } else {
        const int32_t inset = std::abs(mouse_x - (bound_x1 + bound_x2) / 2);
        pos = clamp(pos, bound_y1 + inset, bound_y2 - inset);
    }
}

// A window coordinate on one axis (0 x, 1 y), scaled from the client area to the mode.
int32_t InputDevice::to_mode(int32_t axis, int32_t client_coord) const {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    const int32_t client = axis == 0 ? w : h;
    const int32_t size = axis == 0 ? cur_display_mode.width : cur_display_mode.height;
    // With a client width of 1280 and a mode width of 640, coordinate 300 becomes 150. The product
    // is formed in 64 bits, and a missing window or one without size yields 0 instead of a
    // division by zero.
    return client > 0 ? int32_t(int64_t(client_coord) * size / client) : 0;
}

// In a window the pointer follows the system pointer; true when it moved.
bool InputDevice::follow_pointer(int32_t axis, int32_t client_coord) {
    // Works on one axis, so a diagonal move takes two calls. Motion is derived from the change in
    // position, which keeps `delta` and `total` in mode pixels as in full screen.
    int32_t& pos = axis == 0 ? mouse_x : mouse_y;
    const int32_t now = to_mode(axis, client_coord);
    if (now == pos) return false;
    int32_t& delta = axis == 0 ? delta_x : delta_y;
    delta = now - pos;
    (axis == 0 ? total_x : total_y) += delta;
    pos = now;
    return true;
}

// Stores the pointer, modifiers and controller state as they are now, since the event may be
// fetched frames later. `slot` indexes `controller_state` and must be below CONTROLLER_SLOTS;
// mouse and key events pass 0.
void InputDevice::queue_event(int32_t kind, uint32_t time, int32_t key, int32_t slot, int32_t control) {
    InputEvent e = {};
    e.kind = kind;
    e.time = time;
    e.mods = key_mods;
    e.x = mouse_x;
    e.y = mouse_y;
    e.key = key;
    e.slot = uint8_t(slot);
    e.control = uint8_t(control);
    e.state = controller_state[slot];
    push_event(e);
}

// Moves this frame's motion into the `last_` fields and starts the next frame at zero; without it
// an axis that stopped would keep reporting its old motion.
void InputDevice::end_frame() {
    last_delta_x = delta_x;
    last_delta_y = delta_y;
    last_delta_z = delta_z;
    delta_x = delta_y = delta_z = 0;
}

// Polls until a call brings no button or key change, then discards the queued events. The records
// still pass through the live state, so `left_down` and `right_down` stay right while the held
// flags are dropped.
void InputDevice::flush() {
    while (poll()) {
    }
    left_held = right_held = 0;
    queue_write = queue_read = 0;
}

// ---------------------------------------------------------------- the queue

void InputDevice::push_event(const InputEvent& e) {
    const int32_t next = (queue_write + 1) % QUEUE_SIZE;
    if (next == queue_read) return; // full: one slot stays free to tell full from empty
    queue[queue_write] = e;
    queue_write = next;
}

void InputDevice::push_key_down(int32_t scan, uint32_t time) {
    queue_event(EVENT_KEY_PRESS, time, scan, 0, 0);
}

void InputDevice::push_key_up(int32_t scan, uint32_t time) {
    queue_event(EVENT_KEY_RELEASE, time, scan, 0, 0);
}

void InputDevice::push_controller_down(int32_t slot, int32_t control, uint32_t time) {
    queue_event(EVENT_CONTROL_PRESS, time, 0, slot, control);
}

void InputDevice::push_controller_up(int32_t slot, int32_t control, uint32_t time) {
    queue_event(EVENT_CONTROL_RELEASE, time, 0, slot, control);
}

// Returns 1 with one event made current, or 0 when none is left. Controllers are read first, so
// their fresh presses can be fetched in the same call, behind whatever was queued earlier.
int32_t InputDevice::fetch_event() {
    poll_controllers();
    while (queue_read != queue_write) {
        const InputEvent& e = queue[queue_read];
        queue_read = (queue_read + 1) % QUEUE_SIZE;
        event_mods = e.mods;
        event_kind = e.kind;
        event_time = e.time;
        auto take_controller_fields = [&] {
            event_controller = e.slot;
            event_button = e.control;
            event_controller_state = e.state;
        };
        switch (e.kind) {
        case EVENT_LEFT_PRESS:
        case EVENT_RIGHT_PRESS: {
            const int b = e.kind == EVENT_LEFT_PRESS ? 0 : 1;
            // A press of one button resets the other's count, so left, right, left in quick
            // succession is not a double click.
            ButtonRecord& r = b == 0 ? left_button : right_button;
            (b == 0 ? right_button : left_button).clicks = 0;
            // Compares with the previous press of this button, not the first of the series:
            // presses in place at 1000, 1200 and 1400 ms count 1, 2, 3, and one at 1700 starts
            // again at 1 because 300 is no longer below the limit.
            if (e.time - r.press_time < DOUBLE_CLICK_MS &&
                std::abs(e.x - r.press_x) < DOUBLE_CLICK_DISTANCE &&
                std::abs(e.y - r.press_y) < DOUBLE_CLICK_DISTANCE)
                ++r.clicks;
            else
                r.clicks = 1;
            // Overwritten after the comparison above, which needs the time and place of the
            // previous press.
            r.press_time = e.time;
            r.press_x = e.x;
            r.press_y = e.y;
            event_key = event_char = 0;
            event_is_mouse = 1;
            event_is_controller = 0;
            take_controller_fields();
            (b == 0 ? left_held : right_held) = 1;
            held_since[b] = e.time;
            return 1;
        }
        case EVENT_KEY_PRESS:
            event_key = e.key;
            // Uses the modifiers stored with the event, so a Shift released before the fetch still
            // gives the shifted character.
            event_char = key_to_char(e.key, e.mods, 0, KEY_RULES_TYPED);
            event_is_mouse = event_is_controller = 0;
            take_controller_fields();
            // Each key press takes over the repeat from the key pressed before it.
            repeat_key = event_key;
            repeat_char = event_char;
            repeat_time = e.time;
            return 1;
        case EVENT_CONTROL_PRESS:
        case EVENT_CONTROL_RELEASE:
            event_is_mouse = 0;
            event_key = event_char = 0;
            event_is_controller = 1;
            take_controller_fields();
            return 1;
        case EVENT_LEFT_RELEASE:
        case EVENT_RIGHT_RELEASE: {
            const int b = e.kind == EVENT_LEFT_RELEASE ? 0 : 1;
            ButtonRecord& r = b == 0 ? left_button : right_button;
            r.release_time = e.time;
            r.release_x = e.x;
            r.release_y = e.y;
            event_key = event_char = 0;
            event_is_mouse = 1;
            event_is_controller = 0;
            take_controller_fields();
            (b == 0 ? left_held : right_held) = 0;
            // A drag value lasts as long as its own button is held; releasing one button leaves
            // the other's value alone.
            if (!left_held) drag_value[0] = 0;
            if (!right_held) drag_value[1] = 0;
            return 1;
        }
        case EVENT_KEY_RELEASE:
            // A release never stays current: it only ends the key's repeat.
            event_is_controller = 0;
            take_controller_fields();
            repeat_key = repeat_char = 0;
            break;
        default:
            break;
        }
    }
    // `event_kind`, `event_time` and `event_mods` keep their old values here, so a reader has to
    // check the flags or the key first.
    event_key = event_char = 0;
    event_is_mouse = event_is_controller = 0;
    return 0;
}

// ---------------------------------------------------------------- tests

int32_t InputDevice::is_mouse_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return Rect{x1, y1, x2, y2}.contains(mouse_x, mouse_y);
}

int32_t InputDevice::is_mouse_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                          int32_t cy) const {
    return point_in_triangle(ax, ay, bx, by, cx, cy, mouse_x, mouse_y);
}

// Reads the flags that `poll` sets, so it can be true before the press has been fetched;
// `is_button_down` reads the fetched state instead.
int32_t InputDevice::is_button_down_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                            int32_t button) const {
    if (!is_mouse_in_area(x1, y1, x2, y2)) return 0;
    return which_button(button, [&](int b) { return (b == 0 ? left_down : right_down) != 0; });
}

// Gives 1 for left and 2 for right, and holds only while that press is the current event. The
// second press of a double click does not pass.
int32_t InputDevice::is_pressed_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        int32_t button) const {
    return press_test(*this, Rect{x1, y1, x2, y2}, button, one_click);
}

int32_t InputDevice::is_pressed_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                            int32_t cy, int32_t button) const {
    return press_test(*this, Triangle{ax, ay, bx, by, cx, cy}, button, one_click);
}

// The result is cut down to 1, so it does not tell which button it was. A third quick press has a
// count of 3 and fails.
int32_t InputDevice::is_double_pressed_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                               int32_t button) const {
    return press_test(*this, Rect{x1, y1, x2, y2}, button, two_clicks) ? 1 : 0;
}

int32_t InputDevice::is_double_pressed_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                                   int32_t cy, int32_t button) const {
    return press_test(*this, Triangle{ax, ay, bx, by, cx, cy}, button, two_clicks) ? 1 : 0;
}

int32_t InputDevice::get_press_count_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                             int32_t button) const {
    return press_count(*this, Rect{x1, y1, x2, y2}, button);
}

int32_t InputDevice::get_press_count(int32_t button) const {
    return press_count(*this, Anywhere{}, button);
}

int32_t InputDevice::get_press_count_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                                 int32_t cy, int32_t button) const {
    return press_count(*this, Triangle{ax, ay, bx, by, cx, cy}, button);
}

// Judges the place of the release alone; the press may have begun outside the area.
int32_t InputDevice::is_released_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                         int32_t button) const {
    return release_test(*this, Rect{x1, y1, x2, y2}, button, false);
}

int32_t InputDevice::is_released(int32_t button) const {
    return release_test(*this, Anywhere{}, button, false);
}

int32_t InputDevice::is_released_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                             int32_t cy, int32_t button) const {
    return release_test(*this, Triangle{ax, ay, bx, by, cx, cy}, button, false);
}

// The press needs to be short and single, but as with a plain release its position is not tested.
int32_t InputDevice::is_clicked_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        int32_t button) const {
    return release_test(*this, Rect{x1, y1, x2, y2}, button, true);
}

int32_t InputDevice::is_clicked(int32_t button) const {
    return release_test(*this, Anywhere{}, button, true);
}

int32_t InputDevice::is_clicked_in_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
                                            int32_t cy, int32_t button) const {
    return release_test(*this, Triangle{ax, ay, bx, by, cx, cy}, button, true);
}

// Independent of the current event: the button must be held, and both the press and the live
// pointer must lie in the area. Pressing the other button or calling `clear_clicks` sets the count
// to 0 and ends the hold.
int32_t InputDevice::is_held_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t button,
                                     uint32_t ms) const {
    const Rect area{x1, y1, x2, y2};
    // Compared with `press_time`, which comes from the input record, so both must run on the same
    // clock.
    const uint32_t now = Misc::get_time();
    return which_button(button, [&](int b) {
        const ButtonRecord& r = record_of(*this, b);
        return (b == 0 ? left_held : right_held) && r.clicks >= 1 && area.contains(r.press_x, r.press_y) &&
               area.contains(mouse_x, mouse_y) && now - r.press_time >= ms;
    });
}

// BUTTON_EITHER is not supported here and gives 0.
int32_t InputDevice::is_button_down(int32_t button) const {
    if (button == BUTTON_LEFT) return left_held;
    if (button == BUTTON_RIGHT) return right_held;
    return 0;
}

// ---------------------------------------------------------------- cursor, bounds, origin

void InputDevice::draw_cursor() {
    // `mouse_x` and `mouse_y` are relative to the origin, so it is added back to get the place on
    // screen.
    mouse_cursor.draw_at(mouse_x + origin_x, mouse_y + origin_y);
}

void InputDevice::hide_cursor() {
    mouse_cursor.hidden = 1;
    draw_cursor();
}

void InputDevice::show_cursor() {
    mouse_cursor.hidden = 0;
    draw_cursor();
}

void InputDevice::set_cursor_exclusion(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    mouse_cursor.set_exclusion(x1, y1, x2, y2);
}

void InputDevice::clear_cursor_exclusion() {
    mouse_cursor.clear_exclusion();
}

// In a window this stops after copying the limits, because the pointer there follows the system
// pointer; `bound_mode` also keeps its value.
void InputDevice::reset_bounds() {
    bound_x1 = cur_display_mode.mouse_x1;
    bound_y1 = cur_display_mode.mouse_y1;
    bound_x2 = cur_display_mode.mouse_x2;
    bound_y2 = cur_display_mode.mouse_y2;
    wheel_min = cur_display_mode.wheel_min;
    wheel_max = cur_display_mode.wheel_max;
    if (is_windowed()) return;
    bound_mode = 0;
    mouse_x = clamp(mouse_x, bound_x1, bound_x2);
    mouse_y = clamp(mouse_y, bound_y1, bound_y2);
    mouse_z = clamp(mouse_z, wheel_min, wheel_max);
}

// A negative argument leaves that bound or the mode as it is, so a single side can be changed. The
// others are cut to the mouse area of the display mode.
void InputDevice::set_bounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mode) {
    wheel_min = cur_display_mode.wheel_min;
    wheel_max = cur_display_mode.wheel_max;
    if (x1 >= 0) bound_x1 = std::max(x1, cur_display_mode.mouse_x1);
    if (y1 >= 0) bound_y1 = std::max(y1, cur_display_mode.mouse_y1);
    if (x2 >= 0) bound_x2 = std::min(x2, cur_display_mode.mouse_x2);
    if (y2 >= 0) bound_y2 = std::min(y2, cur_display_mode.mouse_y2);
    if (mode >= 0) bound_mode = mode;

    const int32_t old_x = mouse_x, old_y = mouse_y;
    if (bound_mode == 0) {
        mouse_x = clamp(mouse_x, bound_x1, bound_x2);
        mouse_y = clamp(mouse_y, bound_y1, bound_y2);
        mouse_z = clamp(mouse_z, wheel_min, wheel_max);
    } else {
        // Project onto the diamond whose corners are the midpoints of the rectangle's sides.
        const int64_t w = bound_x2 - bound_x1, h = bound_y2 - bound_y1;
        // Both sizes are divisors below, so neither may be 0.
        if (w > 0 && h > 0) {
            // `u` and `v` are twice the distance from the centre, which avoids halves. `p` and `q`
            // run across the diamond's sides, so limiting both to `m` keeps the point inside. With
            // bounds 0 to 100 the corner (0,0) gives p = -20000, cut to -10000, and q = 0, and
            // lands on (25,25).
            const int64_t u = 2 * int64_t(mouse_x) - bound_x1 - bound_x2;
            const int64_t v = 2 * int64_t(mouse_y) - bound_y1 - bound_y2;
            const int64_t m = w * h;
            const int64_t p = std::clamp(u * h + v * w, -m, m);
            const int64_t q = std::clamp(v * w - u * h, -m, m);
            mouse_x = int32_t((bound_x1 + bound_x2 + ((p - q) / h) / 2) / 2);
            mouse_y = int32_t((bound_y1 + bound_y2 + ((p + q) / w) / 2) / 2);
        } else {
            // A diamond without width or height is a line (or nothing): keep to the rectangle.
            mouse_x = clamp(mouse_x, bound_x1, bound_x2);
            mouse_y = clamp(mouse_y, bound_y1, bound_y2);
        }
        // The diamond mode does not keep the wheel position: each call puts it back in the middle.
        mouse_z = (wheel_min + wheel_max) / 2;
    }
    if (mouse_x != old_x || mouse_y != old_y) draw_cursor();
}

// Keeps recorded presses and releases in the same coordinates as the pointer, so area tests still
// match after the origin moves.
void InputDevice::shift_press_positions(int32_t dx, int32_t dy) {
    for (ButtonRecord* r : {&left_button, &right_button}) {
        r->press_x -= dx;
        r->press_y -= dy;
        r->release_x -= dx;
        r->release_y -= dy;
    }
}

// Moves the coordinate system without moving the cursor on screen: with the origin at 0 and the
// pointer at 150, a new origin of 100 makes the pointer 50, still drawn at 150. `saved` needs room
// for two values, and nested changes must be restored in reverse order.
void InputDevice::set_origin(int32_t x, int32_t y, int32_t* saved) {
    saved[0] = origin_x;
    saved[1] = origin_y;
    const int32_t dx = x - origin_x, dy = y - origin_y;
    mouse_x -= dx;
    mouse_y -= dy;
    shift_press_positions(dx, dy);
    origin_x = x;
    origin_y = y;
}

void InputDevice::restore_origin(const int32_t* saved) {
    const int32_t dx = origin_x - saved[0], dy = origin_y - saved[1];
    mouse_x += dx;
    mouse_y += dy;
    // Negated because `shift_press_positions` subtracts, while the pointer above is moved by
    // adding.
    shift_press_positions(-dx, -dy);
    origin_x = saved[0];
    origin_y = saved[1];
}

void InputDevice::set_drag_value(int32_t button, int32_t value) {
    // The button number doubles as the index into two values, so BUTTON_EITHER, which is 2, is
    // ignored.
    if (button == BUTTON_LEFT || button == BUTTON_RIGHT) drag_value[button] = value;
}

// Yields 0 unless the button is held, whatever value is stored.
int32_t InputDevice::get_drag_value(int32_t button) const {
    if (button == BUTTON_LEFT) return left_held ? drag_value[0] : 0;
    if (button == BUTTON_RIGHT) return right_held ? drag_value[1] : 0;
    return 0;
}

// Makes the current mouse event invisible to the press and release tests. With the counts at 0,
// the release of a button that is still down cannot become a click either.
void InputDevice::clear_clicks() {
    event_is_mouse = 0;
    left_button.clicks = right_button.clicks = 0;
}
