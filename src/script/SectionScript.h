#pragma once
// A simple text script of section lines: "[NAME]values" lines, other lines ignored, "~"
// ends the text. Derived classes take each section line.
#include <cstdint>

class SectionScript {
public:
    static constexpr int32_t LINE_SIZE = 265; // a line and its zero byte

    SectionScript() = default;
    SectionScript(const SectionScript&) = delete;
    SectionScript& operator=(const SectionScript&) = delete;
    virtual ~SectionScript() { reset(); }

    virtual void set_name(const char*) {}
    // name: between "[" and the line's last "]"; rest: after it; length: its characters + 1.
    virtual void on_section(const char* name, const char* rest, int32_t length) = 0;

    // Reads the named script of the section-script pack.
    void load(const char* name);
    void parse(const char* text, int32_t size);
    void reset() {}

    // Copies up to a zero byte, a line end or the limit; returns the characters copied + 1.
    static int32_t read_line(char* out, const char* text, int32_t limit);
    // The word after any white space, cut to fit the buffer; returns where it stopped.
    static int32_t read_word(const char* text, int32_t length, char* out, int32_t out_size);
};
