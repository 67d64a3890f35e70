#pragma once
// The textures a screen holds while it is shown: taken by name when the screen opens or first
// draws, and released once the screen has stayed hidden for longer than its delay, so that
// reopening a screen soon after closing it costs nothing. A texture a screen cannot do without
// is fatal when missing, naming it, rather than a screen drawn from nothing.
#include <cstdint>

class Texture;

class ScreenTextureHold {
public:
    static constexpr int SLOTS = 5;
    static constexpr uint32_t DEFAULT_DELAY = 10000; // ms
    // How the time since the close is compared with the delay.
    enum Bound : uint8_t { AFTER, AT_LEAST };

    Texture* textures[SLOTS] = {};
    uint32_t close_time = 0; // frame-clock ms of the last close; 0 none pending
    uint32_t lifetime = 0;   // the texture cache's lifetime the textures were taken in

    ScreenTextureHold() = default;
    ScreenTextureHold(const ScreenTextureHold&) = delete;
    ScreenTextureHold& operator=(const ScreenTextureHold&) = delete;
    ~ScreenTextureHold() = default; // textures go with the texture manager at exit

    // The texture of that slot (0 based), taken when not held yet.
    Texture* take(int slot, const char* name);
    Texture* get(int slot);
    void release(int slot);
    void release_all();
    // Records the close at the frame-clock time `now` (a time of 0 counts as 1).
    void closed(uint32_t now);
    // While hidden: releases everything once the delay has passed since the close; true then.
    bool update(bool visible, uint32_t now, uint32_t delay = DEFAULT_DELAY, Bound bound = AFTER);

private:
    void forget_stale();
};

// The texture of that name with one reference for the caller; null only while no device runs
// (nothing can be drawn then). A texture the data set lacks ends the program, naming it.
Texture* take_screen_texture(const char* name);
