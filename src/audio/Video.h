#pragma once
// The full-screen video player, global `video_player`. Only what the frame display uses of
// it stands here: no stream opens yet.
#include <cstdint>

class Texture;

// Stream states `Video::update` answers; the last two mean the video has ended.
enum : int32_t { VIDEO_STATE_ENDED = 3, VIDEO_STATE_STOPPED = 4 };

class Video {
public:
    uint8_t stream_open = 0;
    int32_t width = 0; // of the picture
    int32_t height = 0;
    Texture* texture = nullptr; // the picture, null while there is none

    bool is_open() const { return stream_open != 0; }
    // Reads what is due at `time_ms` into the stream; returns the stream state.
    int32_t update(uint32_t time_ms);
    void close();
};

extern Video video_player;
