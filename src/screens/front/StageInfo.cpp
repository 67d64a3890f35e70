/*
 * Turns the credits script into a list of stages. load checks that the file exists, can be opened
 * and is not too long, then parse reads it word by word into one record per stage. A fault travels
 * as text: parse returns an empty string on success, and otherwise empties the list and says what
 * is wrong. load shows that text and returns the empty list, so a caller gets either the whole
 * script or nothing.
 */
#include "screens/front/StageInfo.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Misc.h"
#include "tables/AnimationRes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

namespace {
// A script longer than this is no credits script.
constexpr int32_t MAX_SCRIPT_BYTES = 1 << 20;

// The leading decimal digits, 0 when none; held at INT32_MAX.
int32_t stage_info_number(const char* word) {
    // Wide enough that ten times the held maximum plus a digit cannot overflow. "12a" gives 12;
    // "-5" and a null word give 0.
    int64_t v = 0;
    for (const char* p = word; p && *p >= '0' && *p <= '9'; ++p)
        v = std::min<int64_t>(v * 10 + (*p - '0'), INT32_MAX);
    return int32_t(v);
}

int16_t stage_info_short(const char* word) {
    // Larger numbers are held at the top of the range instead of wrapping: 40000 becomes 32767.
    return int16_t(std::min<int32_t>(stage_info_number(word), INT16_MAX));
}

// A line more of a caption: "\n" before it unless it is the first; the marker line stands for
// an empty line. The text is cut at its length limit.
void stage_info_append(std::string& text, const char* line, const char* empty_marker) {
    if (!text.empty()) text += '\n';
    // The marker adds no text of its own, only the line break above: "A", the marker and "B" give
    // "A", an empty line and "B".
    if (strcasecmp(line, empty_marker) != 0) text += line;
    if (text.size() > size_t(StageInfo::MAX_TEXT)) text.resize(StageInfo::MAX_TEXT);
}

bool stage_info_is(const char* word, const char* keyword) {
    return strcasecmp(word, keyword) == 0;
}
} // namespace

std::string StageInfo::parse(FileTxt& f, std::vector<StageInfo>& out) {
    out.clear();
    StageInfo loose; // a block before the first stage fills this and is dropped
    while (const char* top = f.get_token()) {
        if (stage_info_is(top, "StageInfo")) {
            // Tested before adding, so exactly MAX_STAGES stages are still accepted.
            if (int32_t(out.size()) == MAX_STAGES) {
                out.clear();
                return "it holds more than " + std::to_string(MAX_STAGES) + " stages";
            }
            out.emplace_back();
            // Taken after the record is added, so stages count from 1.
            out.back().index = int16_t(out.size());
        }
        // Fetched anew for each block, because adding a stage may move the records. A block under
        // another word writes into the latest stage, or into `loose` before there is one.
        StageInfo& s = out.empty() ? loose : out.back();
        // Null for the first stage. The pointer holds for the whole block, since no stage is added
        // inside it.
        const StageInfo* previous = out.size() >= 2 && &s == &out.back() ? &out[out.size() - 2] : nullptr;
        f.get_token(); // the opening brace
        for (;;) {
            const char* k = f.get_token();
            if (!k) {
                // 0 stands for a block before the first stage, as real stages start at 1. It is
                // read before the list is cleared, because `s` may refer into that list.
                const int32_t n = out.empty() ? 0 : s.index;
                out.clear();
                return n ? "stage " + std::to_string(n) + " has no closing \"}\""
                         : std::string("a block before the first stage has no closing \"}\"");
            }
            if (stage_info_is(k, "}")) break;
            // Each argument is read only once its keyword is known: an unknown word is skipped
            // alone and whatever follows it is read as the next keyword.
            auto word = [&]() -> std::string {
                const char* w = f.get_token();
                return w ? w : "";
            };
            // Captions take the rest of the line, spaces included, where `word` takes a single
            // token. Repeated caption keywords add lines, while a repeated word or number replaces
            // the earlier value.
            auto line = [&]() -> std::string {
                const char* w = f.get_line_rest();
                return w ? w : "";
            };
            if (stage_info_is(k, "top_image"))
                s.top_image = word();
            else if (stage_info_is(k, "bot_image"))
                s.bot_image = word();
            else if (stage_info_is(k, "model_name"))
                s.model_name = word();
            else if (stage_info_is(k, "anim_code"))
                s.anim_code = word();
            else if (stage_info_is(k, "scroller_image"))
                s.scroller_image = word();
            else if (stage_info_is(k, "image_text1"))
                stage_info_append(s.image_text1, line().c_str(), "empty_line");
            else if (stage_info_is(k, "image_text2"))
                stage_info_append(s.image_text2, line().c_str(), "empty_line");
            else if (stage_info_is(k, "scroller_text"))
                stage_info_append(s.scroller_text, line().c_str(), "<empty_line>");
            else if (stage_info_is(k, "image_offset"))
                s.image_offset = stage_info_short(word().c_str());
            else if (stage_info_is(k, "scroller_image_offset"))
                s.scroller_image_offset = stage_info_short(word().c_str());
            else if (stage_info_is(k, "scroller_text_width"))
                s.scroller_text_width = stage_info_short(word().c_str());
            else if (stage_info_is(k, "scroller_text_height"))
                s.scroller_text_height = stage_info_short(word().c_str());
            else if (stage_info_is(k, "scroller_text_offset"))
                s.scroller_text_offset = stage_info_short(word().c_str());
            else if (stage_info_is(k, "camera_z"))
                s.camera_z = float(stage_info_number(word().c_str()));
            else if (stage_info_is(k, "action_name")) {
                const int32_t a = find_action_name(word().c_str());
                // An unknown action name leaves the stage's action as it was.
                if (a >= 0) s.action = int16_t(a);
            } else if (stage_info_is(k, "start_time"))
                s.start_time = uint32_t(stage_info_number(word().c_str()));
            else if (stage_info_is(k, "delay_time")) {
                const uint32_t d = uint32_t(stage_info_number(word().c_str()));
                // Counts from the start of the stage before: 1000 there and a delay of 500 give
                // 1500. The first stage has none before it, so the delay is added to its own start
                // time.
                s.start_time = previous ? previous->start_time + d : s.start_time + d;
            }
        }
    }
    return {};
}

std::vector<StageInfo> StageInfo::load(const char* path) {
    std::vector<StageInfo> infos;
    std::string fault;
    FileTxt f;
    if (!misc.is_file_exist(path)) {
        fault = "the file is missing";
    } else {
        // A separate handle checks the size before the text reader opens the file; it is closed
        // again before that. A file of exactly 1048576 bytes still passes.
        File probe;
        if (!probe.file_open(path, 0, 0))
            fault = "the file cannot be read";
        else if (probe.file_size() > MAX_SCRIPT_BYTES)
            fault = "it is longer than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
        probe.file_close();
        if (fault.empty() && !f.file_open(path)) fault = "the file cannot be read";
    }
    // Parsing runs only on a file that passed every check, and its result becomes the fault to
    // report.
    if (fault.empty()) fault = parse(f, infos);
    if (!fault.empty()) error_report.show("%s: %s; the credits show nothing.", path, fault.c_str());
    return infos;
}
