/*
 * Gathers the play requests of one sound in a fixed array, giving up the quietest when it is full.
 */
#include "audio/SoundEffectEntry.h"

#include <utility>

void SoundEffectEntry::add_request(int32_t volume, int32_t pan) {
    if (request_count < MAX_REQUESTS) {
        requests[request_count++] = {volume, pan};
        return;
    }
    Request carried = {volume, pan};
    // Each step keeps the louder of the pair: 80, 60, 70, 50 offered 65 becomes 80, 65, 70, 60.
    for (Request& r : requests)
        if (r.volume < carried.volume) std::swap(r, carried);
}

int32_t SoundEffectEntry::loudest_request() const {
    int32_t best = 0;
    for (int32_t i = 1; i < request_count; i++)
        if (requests[i].volume > requests[best].volume) best = i;
    return best;
}

void SoundEffectEntry::remove_request(int32_t index) {
    if (index < 0 || index >= request_count) return;
    for (int32_t i = index; i + 1 < request_count; i++)
        requests[i] = requests[i + 1];
    request_count--;
}
