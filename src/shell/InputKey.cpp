// The keyboard side of the input device: modifier, lock and arrow state, key events and
// the repeat count of the held key.
#include "core/Misc.h"
#include "platform/InputStream.h"
#include "platform/ScanCodes.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"

// Turns raw key reports into state bits and queued events. Modifier and lock keys only change
// `key_mods`; Insert and the remaining keys go through push_key_down or push_key_up, and
// process_key returns 1 when it queued something, else 0. Bit 0x80 of `data` marks a press. Locks
// are tracked by flipping a bit per press, so resync_locks reloads them from input_lock_keys and
// drops the held bits along with them.
int32_t InputDevice::process_key(int32_t scan, uint32_t data, uint32_t time) {
    const bool pressed = data & 0x80;
    auto hold = [&](uint16_t bit) {
        key_mods = pressed ? uint16_t(key_mods | bit) : uint16_t(key_mods & ~bit);
    };
    // Acts on the press alone; flipping on the release too would undo the change.
    auto toggle = [&](uint16_t bit) {
        if (pressed) key_mods ^= bit;
    };

    int32_t queued = 0;
    switch (scan) {
    case KEY_LEFT_CTRL:
        hold(KEY_MOD_LEFT_CTRL);
        break;
    case KEY_LEFT_SHIFT:
        hold(KEY_MOD_LEFT_SHIFT);
        break;
    case KEY_RIGHT_SHIFT:
        hold(KEY_MOD_RIGHT_SHIFT);
        break;
    case KEY_LEFT_ALT:
        hold(KEY_MOD_LEFT_ALT);
        break;
    case KEY_RIGHT_CTRL:
        hold(KEY_MOD_RIGHT_CTRL);
        break;
    case KEY_RIGHT_ALT:
        hold(KEY_MOD_RIGHT_ALT);
        break;
    case KEY_CAPS_LOCK:
        toggle(KEY_MOD_CAPS_LOCK);
        break;
    case KEY_NUM_LOCK:
        toggle(KEY_MOD_NUM_LOCK);
        break;
    case KEY_SCROLL_LOCK:
        toggle(KEY_MOD_SCROLL_LOCK);
        break;
    case KEY_INSERT:
        if (pressed) {
            key_mods ^= KEY_MOD_INSERT; // the event already carries the new insert mode
            push_key_down(scan, time);
            queued = 1;
        }
        break;
    default:
        if (pressed)
            push_key_down(scan, time);
        else
            push_key_up(scan, time);
        queued = 1;
        break;
    }

    uint16_t arrow = 0;
    // A second pass, because arrow keys were already queued as ordinary events above and also need
    // their held bit kept.
    switch (scan) {
    case KEY_LEFT:
        arrow = ARROW_LEFT;
        break;
    case KEY_RIGHT:
        arrow = ARROW_RIGHT;
        break;
    case KEY_UP:
        arrow = ARROW_UP;
        break;
    case KEY_DOWN:
        arrow = ARROW_DOWN;
        break;
    default:
        break;
    }
    if (arrow) arrow_keys = pressed ? uint16_t(arrow_keys | arrow) : uint16_t(arrow_keys & ~arrow);
    return queued;
}

// Held Shift, Ctrl and Alt are forgotten until pressed again; insert mode starts on.
void InputDevice::resync_locks() {
    bool num = false, caps = false, scroll = false;
    input_lock_keys(num, caps, scroll);
    key_mods = KEY_MOD_INSERT;
    if (num) key_mods |= KEY_MOD_NUM_LOCK;
    if (caps) key_mods |= KEY_MOD_CAPS_LOCK;
    if (scroll) key_mods |= KEY_MOD_SCROLL_LOCK;
    arrow_keys = 0;
}

int32_t InputDevice::get_key_repeat_count() const {
    if (!repeat_key) return 0;
    // Unsigned subtraction stays right when the millisecond clock wraps. With a delay of 500 and a
    // rate of 50, 499 ms gives 1, 500 ms gives 2 and 620 ms gives 120 / 50 + 2 = 4. A rate of 0 is
    // taken as 1 to avoid dividing by zero.
    const uint32_t elapsed = Misc::get_time() - repeat_time;
    if (elapsed < repeat_delay) return 1;
    return int32_t((elapsed - repeat_delay) / (repeat_rate ? repeat_rate : 1) + 2);
}
