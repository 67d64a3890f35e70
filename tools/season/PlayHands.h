#pragma once
// A player's hands on the whole program: frames stepped on a steady clock, mouse moves, clicks
// and keys pushed as the input device's events and heard by drawn frames, exactly as the
// window's events reach the game. Shared by the season tool (tools/mvseason.cpp), its
// benchmark and the whole-program tests, which start the program themselves.
#include <cstdint>
#include <string>

class Button;

namespace season {

class PlayHands {
public:
    // Program milliseconds each frame advances on the steady clock: at the top speed (x12) a
    // frame of 20 ms is a quarter of a game minute.
    uint32_t frame_ms = 20;

    // Misc::get_time answers the steady clock from now on, so that a fixed seed plays the same
    // game every run; `release_clock` gives the real clock back.
    void use_steady_clock();
    static void release_clock();

    // One frame of the loop with its tick due.
    void step() const;
    // Input is read only on frames that are drawn: steps until one is.
    void input_frame() const;
    void hover(int32_t x, int32_t y) const;
    // A press and a release, far apart in time from the last click (no double click).
    void click_at(int32_t x, int32_t y);
    void click(const Button& b);
    // A key pressed and released with the modifier bits `mods` held.
    void key(int32_t scan, uint16_t mods = 0);

private:
    uint32_t input_time = 100000;
    void mouse(int32_t kind, int32_t x, int32_t y, uint32_t at) const;
};

// The whole program started headless as the game starts it, up to its title's background city,
// over the game folder `data` (MORVANTA_DATA or the folder beside the tool when empty), with
// saves in `saves` and a window of `width` x `height`. The reason it could not, or empty.
std::string start_program(const std::string& data, const std::string& saves, int32_t width, int32_t height);
// The game and the system released as the game's own exit releases them.
void stop_program();

} // namespace season
