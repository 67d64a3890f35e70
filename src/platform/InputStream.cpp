#include "platform/InputStream.h"

#include "platform/PlatformWindow.h"

#include "core/Misc.h"
#include "platform/ScanCodes.h"

#include <SDL.h>

#include <cmath>

// The intake: moves SDL's input events into the streams' buffers.
struct InputIntake {
    static InputStream* streams[2];
    static uint32_t sequence;

    // The records one SDL event makes (at most two: a motion on both axes) and the stream
    // they go to; null when the game does not use the event.
    static InputStream* convert(const SDL_Event& ev, InputRecord* out, int& n);
    static void pull();
};

InputStream* InputIntake::streams[2] = {nullptr, nullptr};
uint32_t InputIntake::sequence = 0;

namespace {
// Input events sit between the window events and the clipboard event in SDL's numbering;
// the window layer leaves all of them in the queue for us.
constexpr uint32_t FIRST_INPUT_EVENT = SDL_KEYDOWN;
constexpr uint32_t LAST_INPUT_EVENT = SDL_CLIPBOARDUPDATE - 1;

InputRecord record(uint32_t offset, uint32_t data, uint32_t time, int32_t x = 0, int32_t y = 0) {
    return {offset, data, time, 0, x, y};
}

// SDL stamps events with its own millisecond count; the game compares times with its clock.
// A clock that stands in for the system's (a test's, which moves by frames) does not run with
// SDL's: there an event is stamped when it is taken in, since its age in real milliseconds
// would move it by however long the machine took to draw the frame before.
uint32_t game_time_of(uint32_t sdl_timestamp) {
    if (Misc::time_source) return Misc::get_time();
    const uint32_t age = SDL_GetTicks() - sdl_timestamp;
    return Misc::get_time() - (age > 0x7FFFFFFF ? 0 : age);
}
} // namespace

InputStream* InputIntake::convert(const SDL_Event& ev, InputRecord* out, int& n) {
    n = 0;
    const uint32_t time = game_time_of(ev.common.timestamp);
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (ev.key.repeat) return nullptr;
        const uint8_t scan = scan_code_from_sdl(ev.key.keysym.scancode);
        if (!scan) return nullptr;
        out[n++] = record(scan, ev.type == SDL_KEYDOWN ? 0x80 : 0, time);
        return streams[InputStream::KEYBOARD];
    }
    case SDL_MOUSEMOTION:
        if (ev.motion.xrel)
            out[n++] = record(INPUT_MOUSE_X, uint32_t(ev.motion.xrel), time, ev.motion.x, ev.motion.y);
        if (ev.motion.yrel)
            out[n++] = record(INPUT_MOUSE_Y, uint32_t(ev.motion.yrel), time, ev.motion.x, ev.motion.y);
        return n ? streams[InputStream::MOUSE] : nullptr;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint32_t offset;
        switch (ev.button.button) {
        case SDL_BUTTON_LEFT:
            offset = INPUT_MOUSE_LEFT;
            break;
        case SDL_BUTTON_RIGHT:
            offset = INPUT_MOUSE_RIGHT;
            break;
        case SDL_BUTTON_MIDDLE:
            offset = INPUT_MOUSE_MIDDLE;
            break;
        default:
            return nullptr;
        }
        out[n++] = record(offset, ev.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0, time, ev.button.x, ev.button.y);
        return streams[InputStream::MOUSE];
    }
    case SDL_MOUSEWHEEL: {
        float notches = ev.wheel.preciseY != 0.0f ? ev.wheel.preciseY : float(ev.wheel.y);
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const int32_t motion = int32_t(std::lround(notches * INPUT_WHEEL_NOTCH));
        if (!motion) return nullptr;
        out[n++] = record(INPUT_MOUSE_WHEEL, uint32_t(motion), time);
        return streams[InputStream::MOUSE];
    }
    default:
        return nullptr;
    }
}

void InputIntake::pull() {
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, FIRST_INPUT_EVENT, LAST_INPUT_EVENT) == 1) {
        InputRecord recs[2];
        int n = 0;
        InputStream* target = convert(ev, recs, n);
        const bool kept = target && target->acquired;
        // A full buffer leaves the event (and everything after it) where it is.
        if (kept && target->room() < n) break;
        SDL_PeepEvents(&ev, 1, SDL_GETEVENT, FIRST_INPUT_EVENT, LAST_INPUT_EVENT);
        if (!kept) continue;
        for (int i = 0; i < n; ++i) {
            recs[i].sequence = ++sequence;
            target->append(recs[i]);
        }
    }
}

InputStream::InputStream(Kind k, int32_t buffer_size)
    : kind(k), ring(size_t(buffer_size > 0 ? buffer_size : 1)) {}

InputStream::~InputStream() {
    if (InputIntake::streams[kind] == this) InputIntake::streams[kind] = nullptr;
}

InputStream* InputStream::create(Kind kind, int32_t buffer_size) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    InputStream* s = new InputStream(kind, buffer_size);
    InputIntake::streams[kind] = s;
    return s;
}

void InputStream::release() {
    delete this;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void InputStream::gather() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && !platform_display_detached()) SDL_PumpEvents();
}

int32_t InputStream::acquire() {
    if (acquired) return INPUT_NO_EFFECT;
    // What happened while the stream was not acquired is not the game's.
    InputIntake::pull();
    head = count = 0;
    acquired = true;
    return INPUT_OK;
}

int32_t InputStream::unacquire() {
    if (!acquired) return INPUT_NO_EFFECT;
    acquired = false;
    head = count = 0;
    return INPUT_OK;
}

void InputStream::append(InputRecord r) {
    ring[size_t((head + count) % int32_t(ring.size()))] = r;
    ++count;
}

int32_t InputStream::read(InputRecord* records, int32_t& n) {
    if (!acquired) {
        n = 0;
        return INPUT_NOT_ACQUIRED;
    }
    InputIntake::pull();
    int32_t taken = 0;
    while (taken < n && count > 0) {
        records[taken++] = ring[size_t(head)];
        head = (head + 1) % int32_t(ring.size());
        --count;
    }
    n = taken;
    return INPUT_OK;
}

void input_lock_keys(bool& num_lock, bool& caps_lock, bool& scroll_lock) {
    const SDL_Keymod mods = SDL_GetModState();
    num_lock = mods & KMOD_NUM;
    caps_lock = mods & KMOD_CAPS;
    scroll_lock = mods & KMOD_SCROLL;
}

bool input_pointer_position(SDL_Window* window, int& x, int& y) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    if (SDL_GetMouseFocus() == window && window) {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    // A window just made has not heard of the pointer yet: where the system has it, when that
    // is over the window. Full screen the game keeps a pointer of its own, moved by motion.
    if (!window || (SDL_GetWindowFlags(window) & (SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN)) != SDL_WINDOW_SHOWN)
        return false;
    int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &wx, &wy);
    SDL_GetWindowSize(window, &w, &h);
    if (gx < wx || gy < wy || gx >= wx + w || gy >= wy + h) return false;
    x = gx - wx;
    y = gy - wy;
    return true;
}
