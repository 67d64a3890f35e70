#pragma once
// Dialogue texts as code and text pairs, read from an extracted-script file: records of
// three tokens (the id list, the line as a script writes it, the line to show instead),
// separated by line ends and "~".
#include <cstddef>
#include <cstdint>
#include <vector>

class DialogTextRes {
public:
    static constexpr int32_t MAX_STR_LEN = 400;

    struct Entry {
        const char* code = nullptr; // into the buffer, not terminated
        int16_t code_length = 0;
        const char* text = nullptr;
        int16_t text_length = 0;
    };

    uint8_t loaded = 0;
    std::vector<char> buffer; // the whole file and a zero byte
    int32_t size = 0;
    std::vector<Entry> entries;

    DialogTextRes() = default;
    DialogTextRes(const DialogTextRes&) = delete;
    DialogTextRes& operator=(const DialogTextRes&) = delete;
    ~DialogTextRes() { deinit(); }

    // Reads the file when it exists; non-zero when it was loaded.
    int load(const char* file_name);
    void deinit();
    // The 1-based entry whose code equals the text ignoring case; 0 when none.
    int32_t find_code(const char* text) const;
    const Entry* get_entry(int32_t i) const {
        return i >= 1 && i <= int32_t(entries.size()) ? &entries[size_t(i - 1)] : nullptr;
    }
    // Replaces the text (room for 400 characters and the zero) by its translation when the
    // texts are loaded and hold its code; otherwise leaves it as it is.
    void localize(char* text) const;

private:
    void load_file(const char* file_name);
    // Characters of the token at p before its separator, the zero byte or the end.
    int32_t token_length(const char* p) const;
    // p moved past separators, never beyond the end.
    const char* skip_separators(const char* p) const;
};

// The dialogue texts of every script.
extern DialogTextRes dialog_text_res;
