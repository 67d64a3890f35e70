#pragma once
// One sound of the sound-effect bank with the play requests gathered for it this frame.
#include <cstdint>

class SoundEffectEntry {
public:
    static constexpr int32_t MAX_REQUESTS = 4;
    struct Request {
        int32_t volume; // percent
        int32_t pan;
    };

    const uint8_t* image = nullptr; // WAV image in the in-memory first archive; null for the second
    int32_t image_bytes = 0;
    int16_t member = 0; // 1-based within its own archive
    int16_t request_count = 0;
    Request requests[MAX_REQUESTS] = {};

    // Keeps the four loudest requests; on equal volumes the later one is dropped.
    void add_request(int32_t volume, int32_t pan);
    // The request with the highest volume, the earlier on ties; 0 with at most one.
    int32_t loudest_request() const;
    void remove_request(int32_t index);
    void clear() { request_count = 0; }
};
