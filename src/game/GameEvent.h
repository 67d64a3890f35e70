#pragma once
// One entry of `game_event_sys`: a message or a marked person that calls for the player's
// attention. Exactly one of the two numbers is set.
#include <cstdint>

struct GameEvent {
    int16_t message; // in `message_array`, 0 for a person
    int16_t unit;    // in `unit_array`, 0 for a message

    // The site of its restaurant: the message's, or that of the firm on whose floor the person
    // stands; 0 when the message has gone or the person is in no restaurant.
    int32_t get_site() const;
    // The city of that site, 0 without one.
    int32_t get_city() const;
};
static_assert(sizeof(GameEvent) == 4, "an entry is stored as its 4 bytes");
