#pragma once
// The section names of the CPU profiler, in registration order: the index of a name is the
// order in which it was added. Each name is kept to 50 characters.
#include <cstdint>
#include <vector>

class ProfileNames {
public:
    static constexpr int32_t NAME_LENGTH = 50;
    static constexpr int32_t GROW_STEP = 16;

    uint8_t registered = 0;
    int32_t count = 0;
    int32_t capacity = 0;

    ProfileNames() = default;
    virtual ~ProfileNames() = default;

    // Appends the text (the id is not used); returns the new count.
    int32_t add(int32_t id, const char* text);
    // An empty text for an index outside 0 .. count - 1.
    const char* get(int32_t index) const;
    // The engine's names (ids 0-90), then the game's (ids 91-191).
    void register_all();
    void register_game_names();

private:
    std::vector<char> texts; // capacity x (NAME_LENGTH + 1)
};

// The engine's section names, ids 0-90 (0 is the whole frame); empty outside.
const char* get_engine_profile_name(int32_t id);
// The game's section names, ids 91-191; empty outside.
const char* get_profile_name(int32_t id);
