/*
 * Splits script text into tokens with a four-state machine that looks at one character at a time,
 * plus one ahead for comments. Characters gather in a local buffer until close pools them and
 * hands them to add_token, then empties the buffer for the next token.
 */
#include "scene/particle/Tokenizer.h"

#include "core/ErrorReport.h"

namespace {
enum State { WHITE = 1, WORD = 2, QUOTED = 3, COMMENT = 4 };

bool is_white(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_delimiter(unsigned char c) {
    return c == '(' || c == ')' || c == ',' || c == '"' || c == '{' || c == '}' || c == '/' || c == ':';
}
} // namespace

void Tokenizer::tokenize(const char* text) {
    if (!text) return;
    // The extra byte is for the terminator; max_word_length must not exceed BUFFER_SIZE.
    char buffer[BUFFER_SIZE + 1];
    int32_t length = 0;
    int32_t line = 1;
    int state = WHITE;
    bool reported = false; // the current word's overflow has been shown

    auto close = [&] {
        buffer[length] = '\0';
        add_token(store_text(buffer, length), line);
        length = 0;
        reported = false;
    };
    // A delimiter is a one-character token; a double quote opens a quoted text instead.
    auto take_delimiter = [&](char c) {
        buffer[length++] = c;
        if (c == '"') {
            state = QUOTED;
        } else {
            close();
            // The state is WORD with an empty buffer, so a space or another delimiter straight
            // after this one closes an empty token.
            state = WORD;
        }
    };

    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (state) {
        case WHITE:
            if (is_white(c)) break;
            if (c == '/' && p[1] == '/') {
                state = COMMENT;
            } else if (c == '"') {
                buffer[length++] = char(c);
                state = QUOTED;
            } else if (rules.split_leading_delimiters && is_delimiter(c)) {
                take_delimiter(char(c));
            } else {
                buffer[length++] = char(c);
                state = WORD;
            }
            break;
        case WORD:
            if (is_white(c)) {
                close();
                state = WHITE;
            } else if (is_delimiter(c)) {
                if (c == '/' && p[1] == '/') {
                    close();
                    state = COMMENT;
                } else {
                    close();
                    take_delimiter(char(c));
                }
            } else if (length < rules.max_word_length) {
                buffer[length++] = char(c);
            } else if (!reported) {
                // Once per word: the rest of it is dropped, as in a quoted text.
                reported = true;
                buffer[length] = '\0';
                error_report.show("Tokenize Error");
                error_report.show("Length:%d MaxLength:%d", length, BUFFER_SIZE);
                error_report.show("OriginalText:%s", text);
                error_report.show("Token String:%s", buffer);
            }
            break;
        case QUOTED:
            // Both quotes stay in the token; characters past the buffer's size are dropped without
            // a report.
            if (length < BUFFER_SIZE) buffer[length++] = char(c);
            // A line end also closes the text, so a forgotten quote cannot swallow the following
            // lines.
            if (c == '"' || c == '\r' || c == '\n') {
                close();
                state = WHITE;
            }
            break;
        case COMMENT:
            if (c == '\n') {
                length = 0;
                state = WHITE;
            }
            break;
        }
        // Counted after the switch, so a token closed by a newline carries the line it stood on.
        if (c == '\n') ++line;
    }
    // Text may end without white space; the last token is still handed over.
    if (state == WORD || state == QUOTED) close();
}
