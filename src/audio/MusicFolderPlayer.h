#pragma once
// Background music on the older sound layer: a numbered track from the audio CD of the
// game-disc drive, or the wave file of the folder "MUSIC\". Called once per frame, it keeps
// a track playing while the music switch is on.
#include <cstdint>

class MusicFolderPlayer {
public:
    enum : int32_t { MODE_MUSIC_STREAM = 1, MODE_CD = 2, MODE_CD_FIRST = 4 };
    static constexpr int32_t TRACK_COUNT = 10;
    static constexpr char FOLDER[] = "MUSIC\\";
    static const char* const track_names[TRACK_COUNT + 1];

    uint8_t enabled = 0;
    int32_t track = 0;  // 1 to 10, 0 = none
    int32_t handle = 0; // 1 for CD play, a stream key or a music number; 0 = nothing
    int32_t mode = 0;

    MusicFolderPlayer() = default;
    ~MusicFolderPlayer() { deinit(); }
    MusicFolderPlayer(const MusicFolderPlayer&) = delete;
    MusicFolderPlayer& operator=(const MusicFolderPlayer&) = delete;

    void init();
    void deinit();
    bool play(int32_t track_number, int32_t play_mode);
    int32_t stop();
    bool is_playing(int32_t track_number);
    void set_volume(int32_t percent);
    int32_t track_count() const { return TRACK_COUNT; }
    int32_t next_track(int32_t current) const;
    void process();
};
