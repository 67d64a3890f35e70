/*
 * Answers the editors' questions from queues filled beforehand and records what was asked. Each
 * script function replaces its queue, and each question takes at most one entry from the front. An
 * entry without a value is a cancel; an empty queue acts as a cancel too, except for the chooser,
 * which then takes entry 0. The queues and logs last for the whole run unless editor_prompt_reset
 * empties them.
 */
#include "city/EditorPrompt.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

namespace {
// Made on first use: only the shell's global list constructs objects at start-up.
struct EditorPromptQueues {
    std::deque<std::optional<std::string>> prompt_answers;
    std::deque<std::optional<uint32_t>> colour_answers;
    std::deque<std::optional<int32_t>> chooser_answers;
    std::vector<std::pair<std::string, std::vector<std::string>>> chooser_log;
    std::vector<std::string> prompt_titles;
    std::vector<std::string> status_log;
};
EditorPromptQueues& queues() {
    static EditorPromptQueues q;
    return q;
}
} // namespace

std::optional<std::string> editor_prompt(const char* title, const char* default_text) {
    (void)default_text;
    // Logged before the queue is checked, so unanswered questions appear in the log as well.
    queues().prompt_titles.emplace_back(title ? title : "");
    if (queues().prompt_answers.empty()) return std::nullopt;
    // Copied out first, because pop_front destroys the entry.
    std::optional<std::string> answer = queues().prompt_answers.front();
    queues().prompt_answers.pop_front();
    return answer;
}

std::optional<int32_t> editor_choose(const char* title, const std::vector<std::string>& names) {
    queues().chooser_log.emplace_back(title ? title : "", names);
    // Returns before the queue is touched, so a scripted answer stays for the next question.
    if (names.empty()) return std::nullopt;
    if (queues().chooser_answers.empty()) return 0;
    const std::optional<int32_t> answer = queues().chooser_answers.front();
    queues().chooser_answers.pop_front();
    // An entry outside the list is no choice.
    if (answer && (*answer < 0 || *answer >= int32_t(names.size()))) return std::nullopt;
    return answer;
}

std::optional<uint32_t> editor_choose_colour(uint32_t current) {
    (void)current;
    if (queues().colour_answers.empty()) return std::nullopt;
    std::optional<uint32_t> answer = queues().colour_answers.front();
    queues().colour_answers.pop_front();
    return answer;
}

void editor_status(const char* format, ...) {
    // Longer texts are cut to 511 characters and the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    queues().status_log.emplace_back(text);
}

void editor_prompt_script(const std::vector<std::optional<std::string>>& answers) {
    queues().prompt_answers.assign(answers.begin(), answers.end());
}

void editor_colour_script(const std::vector<std::optional<uint32_t>>& answers) {
    queues().colour_answers.assign(answers.begin(), answers.end());
}

void editor_chooser_script(const std::vector<std::optional<int32_t>>& answers) {
    queues().chooser_answers.assign(answers.begin(), answers.end());
}

// Refers to the live log: later questions add to it and a reset empties it, so a caller needing a
// snapshot must copy it.
const std::vector<std::pair<std::string, std::vector<std::string>>>& editor_chooser_log() {
    return queues().chooser_log;
}

const std::vector<std::string>& editor_prompt_titles() {
    return queues().prompt_titles;
}

const std::vector<std::string>& editor_status_log() {
    return queues().status_log;
}

void editor_prompt_reset() {
    queues().prompt_answers.clear();
    queues().colour_answers.clear();
    queues().chooser_answers.clear();
    queues().chooser_log.clear();
    queues().prompt_titles.clear();
    queues().status_log.clear();
}
