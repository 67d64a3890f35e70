#pragma once
// The developer editors' text prompt and colour choice. The game has no text-entry box for its
// editors: in a run every prompt answers nothing, so a command that asks ends at its question.
// Tests queue the answers (a text, or nothing for a cancel) to reach the steps after an answer.
// The commands' status texts go to the editor's own log, which nothing prints.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The answer to a prompt with that title and default text; nothing when none comes.
std::optional<std::string> editor_prompt(const char* title, const char* default_text);
// The 0-based entry chosen from the names under that title: in a run the first one, the
// answer the editors' choosers always took; nothing for an empty list or a scripted cancel.
std::optional<int32_t> editor_choose(const char* title, const std::vector<std::string>& names);
// A colour chosen starting from `current` (0xAARRGGBB); nothing when none comes.
std::optional<uint32_t> editor_choose_colour(uint32_t current);

// The status text of a command.
void editor_status(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests: the next answers in order (nothing: a cancel), the questions asked and the status texts.
void editor_prompt_script(const std::vector<std::optional<std::string>>& answers);
void editor_colour_script(const std::vector<std::optional<uint32_t>>& answers);
// The chooser's next answers (an entry, nothing a cancel); unscripted it takes the first.
void editor_chooser_script(const std::vector<std::optional<int32_t>>& answers);
const std::vector<std::string>& editor_prompt_titles();
// The chooser titles asked, each followed by the names offered.
const std::vector<std::pair<std::string, std::vector<std::string>>>& editor_chooser_log();
const std::vector<std::string>& editor_status_log();
void editor_prompt_reset();
