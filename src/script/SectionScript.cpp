/*
 * Splits a text into lines and passes each bracketed one to the derived class, which gives the
 * values their meaning. Loading fetches the text by name, parses it, and only then sets the name,
 * so section handlers run before set_name().
 */
#include "script/SectionScript.h"

#include "script/ScriptRes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

void SectionScript::load(const char* name) {
    int32_t size = 0;
    const char* text = script_res.get_firm_script(name, &size);
    parse(text, size);
    std::string base = name;
    const size_t slash = base.find_last_of('\\');
    // Folder and extension are cut off: "A\B.TXT" becomes "B".
    if (slash != std::string::npos) base.erase(0, slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    set_name(base.c_str());
}

void SectionScript::parse(const char* text, int32_t size) {
    reset();
    if (!text || size <= 0) return;
    char line[LINE_SIZE];
    int32_t position = 0;
    while (position < size) {
        // The step includes the line end. After "\r\n" the "\n" yields an empty line, which is
        // ignored.
        position += read_line(line, text + position, std::min(size - position, LINE_SIZE - 1));
        if (line[0] == '~') return;
        if (line[0] != '[') continue;
        // A "[" line without "]" names nothing.
        char* close = std::strrchr(line, ']');
        if (!close) continue;
        *close = '\0';
        const char* rest = close + 1;
        // For "[NAME]5 6" the rest is "5 6" and the length 4.
        on_section(line + 1, rest, int32_t(std::strlen(rest)) + 1);
    }
}

int32_t SectionScript::read_line(char* out, const char* text, int32_t limit) {
    int32_t n = 0;
    while (n < limit && text[n] != '\0' && text[n] != '\r' && text[n] != '\n') {
        out[n] = text[n];
        ++n;
    }
    out[n] = '\0';
    return n + 1;
}

// The returned offset lets a caller go on to the next word. From "  abc d" with a buffer of 3 it
// writes "ab" and returns 5.
int32_t SectionScript::read_word(const char* text, int32_t length, char* out, int32_t out_size) {
    int32_t i = 0;
    while (i < length && is_white(text[i]))
        ++i;
    int32_t n = 0;
    while (i < length && !is_white(text[i])) {
        // The rest of a word that does not fit is passed over, never written.
        if (n < out_size - 1) out[n++] = text[i];
        ++i;
    }
    if (out_size > 0) out[n] = '\0';
    return i;
}
