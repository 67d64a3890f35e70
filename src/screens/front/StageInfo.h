#pragma once
// One block of the credits script (RESOURCE\CREDITS.RES): what a stage of the roll shows and
// when it starts. The script is a series of blocks
//     StageInfo { keyword argument ... }
// whose keywords take a word, a decimal integer or the rest of their line.
#include <cstdint>
#include <string>
#include <vector>

class FileTxt;

struct StageInfo {
    static constexpr int32_t MAX_TEXT = 400; // a caption or scroller text, in characters
    static constexpr int32_t MAX_STAGES = 1000;

    int16_t index = 0; // from 1, its place in the file
    std::string top_image;
    std::string bot_image;
    std::string image_text1, image_text2;
    int16_t image_offset = 0;
    std::string model_name;
    std::string anim_code;
    int16_t action = 0; // into the action-name table; 0 is "idle"
    float camera_z = 0.0f;
    std::string scroller_image;
    int16_t scroller_image_offset = 0;
    std::string scroller_text;
    int16_t scroller_text_width = 400, scroller_text_height = 600, scroller_text_offset = 0;
    uint32_t start_time = 0; // ms after the roll starts

    // Reads every block of the text into `out` (emptied first). Returns an empty string when
    // the text is sound, else what is wrong with it; the blocks are then dropped.
    static std::string parse(FileTxt& text, std::vector<StageInfo>& out);
    // The script file: its blocks, or none (and one message naming the file) when it is
    // missing, too long or damaged.
    static std::vector<StageInfo> load(const char* path);
};
