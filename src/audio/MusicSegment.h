#pragma once
// One piece of music, an Ogg Vorbis or PCM WAV file, played on the player's output. Loading
// (`download`) opens its decoder, so that a file that cannot be read fails there.
#include <cstdint>
#include <string>
#include <utility>

class MusicPlayer;
class PcmDecoder;

class MusicSegment {
public:
    MusicPlayer* player = nullptr;
    std::string path; // as the file system names it
    int32_t repeats = 0;
    uint8_t downloaded = 0;

    MusicSegment(MusicPlayer* owner, std::string file_path) : player(owner), path(std::move(file_path)) {}
    virtual ~MusicSegment();
    MusicSegment(const MusicSegment&) = delete;
    MusicSegment& operator=(const MusicSegment&) = delete;

    // Replaces what the output plays; refused unless loaded.
    int32_t play();
    int32_t stop();
    bool is_playing() const;
    // Any count above 0 plays the piece round until it is stopped.
    int32_t set_repeats(int32_t count);
    int32_t download();
    int32_t unload();

private:
    PcmDecoder* decoder = nullptr;
};
