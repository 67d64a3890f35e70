#pragma once
// A whole text file (or part of an open file, or a memory block) in memory, handed out
// as lines and tokens. Separators are blank, ',', ':', tab and '='; a line ends with a
// carriage return and an optional line feed after it (a line feed alone is an ordinary
// character); the text ends at the first 0x1A, which is appended after the bytes read.
#include "core/File.h"

class FileTxt : public File {
public:
    static constexpr char END_MARK = 0x1A;
    static constexpr int TOKEN_SIZE = 256;

    char* read_pos = nullptr; // next character to read
    char* text = nullptr;     // the bytes read, then the end mark
    char token[TOKEN_SIZE] = {};
    int32_t text_size = 0;

    FileTxt() = default;
    ~FileTxt() override;

    // A missing file stops the program ("Error opening file %s.").
    int file_open(const char* name);
    int file_open_from_file(File* file, int32_t n);
    int file_open_mem(const void* block, int32_t n);

    void rewind() { read_pos = text; }
    char* next_line();
    char get_char(int consume);
    char* find_text(const char* text);
    char* get_token(int consume = 1);
    char* get_line_rest(int consume = 1);
    float get_float();
    char* read_line(char* buffer, int32_t n);
    int32_t read_line_mb(char* buffer, int32_t n);
    int32_t count_lines(int32_t* offset_inout);
    bool peek_token(char** out);
    bool has_token();
    bool skip_token();
    bool match_token(const char* text);

    static bool is_separator(char ch) {
        return ch == ' ' || ch == ',' || ch == ':' || ch == '\t' || ch == '=';
    }

private:
    char* take_text(int32_t n);
    char* copy_item(int consume, bool whole_line);
};
