#pragma once
// The opinion rules, global `opinion_res`: each opinion a customer can form, with its class,
// its type and its levels (seriousness, text, condition). The game loads them from the
// compiled "RESOURCE\OPINION.RES"; the developer command "OPINION" compiles that file from
// its text source.
#include "food/OpinCond.h"

#include <cstdint>
#include <string>
#include <vector>

class File;

enum : int32_t {
    OPINION_CLASS_COUNT = 4,
    OPINION_TYPE_COUNT = 13,
    OPINION_TEXT_LEN = 150,
    OPINION_LINE_MAX = 1023, // characters of one logical line of the text source
    OPINION_INFO_BYTES = 9,
    OPINION_LEVEL_BYTES = 157,
};

// One level of an opinion.
struct OpinionLevel {
    int8_t seriousness = 0; // 1-10
    char text[OPINION_TEXT_LEN + 1] = {};
    ConditionList condition; // postfix order

    int32_t element_count() const { return int32_t(condition.size()); }
};

// One opinion id; its levels in ascending seriousness.
struct OpinionInfo {
    int16_t id = 0;
    uint8_t class_id = 0; // 1-4
    uint8_t type_id = 0;  // 1-13
    std::vector<OpinionLevel> levels;

    int32_t level_count() const { return int32_t(levels.size()); }
};

class OpinRes {
public:
    ~OpinRes() { deinit(); }

    // Loads "RESOURCE\OPINION.RES"; a missing or damaged file stops the program with a message.
    void init();
    void deinit();

    int16_t opinion_count() const { return int16_t(opinions.size()); }
    // Opinion id 1 to opinion_count().
    OpinionInfo* get(int32_t id);

    // The compiled layout. `read_file` takes the whole open file; `read_bytes` refuses a
    // damaged image, putting the reason in `why`, and leaves the rules empty then.
    bool read_file(File& file, std::string* why = nullptr);
    bool read_bytes(const uint8_t* data, size_t size, std::string* why = nullptr);
    int write_file(File& file) const;
    std::vector<uint8_t> write_bytes() const;

    // "<program> OPINION <inFileName> <outFileName>": 0 when the text compiled, 1 after a message.
    int32_t run_tool(int32_t argc, char** argv);
    int32_t compile_file(const char* in_name, const char* out_name);
    // Compiles a text source held in memory (`name` is its file name in messages) into the
    // compiled layout; the rules are empty again afterwards. 0 on success, 1 after a message.
    int32_t compile_text(const std::string& source, const char* name, std::vector<uint8_t>& out);

    // Parses the text source (`length` counts its terminating zero), adding to the rules.
    int32_t parse_text(char* text, int32_t length);
    // Reads one logical line from `*text` into `line` (OPINION_LINE_MAX + 1 bytes); both
    // `*text` and `*remaining` move past what was consumed. 1 after a message.
    static int32_t read_line(char** text, int32_t* remaining, char* line);

    static int32_t compile_condition(const char* text, ConditionList& out);

    static int32_t get_class_id(const char* name);
    static int32_t get_type_id(const char* name);

private:
    int32_t check_opinions();

    std::vector<OpinionInfo> opinions;
};

extern OpinRes opinion_res;
