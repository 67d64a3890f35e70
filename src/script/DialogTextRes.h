#pragma once
// Dialogue texts as code and text pairs, read from an extracted-script file.
#include <cstdint>

class DialogTextRes {
public:
    uint8_t loaded = 0;

    DialogTextRes() = default;
    DialogTextRes(const DialogTextRes&) = delete;
    DialogTextRes& operator=(const DialogTextRes&) = delete;
    ~DialogTextRes() { deinit(); }

    // Reads the file when it exists; `loaded` tells the result.
    void load(const char* file_name);
    void deinit();
};

// The dialogue texts of every script.
extern DialogTextRes dialog_text_res;
