#include "city/EditorPrompt.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

namespace {
std::deque<std::optional<std::string>> prompt_answers;
std::deque<std::optional<uint32_t>> colour_answers;
std::vector<std::string> prompt_titles;
std::vector<std::string> status_log;
} // namespace

std::optional<std::string> editor_prompt(const char* title, const char* default_text) {
    (void)default_text;
    prompt_titles.emplace_back(title ? title : "");
    if (prompt_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = prompt_answers.front();
    prompt_answers.pop_front();
    return answer;
}

std::optional<uint32_t> editor_choose_colour(uint32_t current) {
    (void)current;
    if (colour_answers.empty()) return std::nullopt;
    std::optional<uint32_t> answer = colour_answers.front();
    colour_answers.pop_front();
    return answer;
}

void editor_status(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    status_log.emplace_back(text);
}

void editor_prompt_script(const std::vector<std::optional<std::string>>& answers) {
    prompt_answers.assign(answers.begin(), answers.end());
}

void editor_colour_script(const std::vector<std::optional<uint32_t>>& answers) {
    colour_answers.assign(answers.begin(), answers.end());
}

const std::vector<std::string>& editor_prompt_titles() {
    return prompt_titles;
}

const std::vector<std::string>& editor_status_log() {
    return status_log;
}

void editor_prompt_reset() {
    prompt_answers.clear();
    colour_answers.clear();
    prompt_titles.clear();
    status_log.clear();
}
